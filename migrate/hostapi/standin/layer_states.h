// The host's named layer states on a drawing: save with a property mask, restore, delete, list; and the
// host's rule for symbol names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "migrate/hostapi/standin/drawing.h"
#include "migrate/hostapi/vexa_error_status.h"

namespace vexa {

/// The host's symbol name rule (see VxDbSymbolUtilities::Services::validateSymbolName).
Vexa::ErrorStatus checkSymbolName(std::string_view name, bool allowVerticalBar);

/// Records every layer's properties as a state with `mask` (which properties a restore applies), replacing
/// a state of the same name; makes the states dictionary when the drawing has none. The symbol name errors.
Vexa::ErrorStatus saveLayerState(Drawing& drawing, const std::string& name, unsigned mask);
/// Applies a state's masked properties to the layers it names that still exist; a linetype or plot style
/// that no longer exists leaves that property as it is. eKeyNotFound.
Vexa::ErrorStatus restoreLayerState(Drawing& drawing, const std::string& name);
/// eKeyNotFound when there is no such state.
Vexa::ErrorStatus deleteLayerState(Drawing& drawing, const std::string& name);
/// Renames a state, keeping its handle and what it recorded. eKeyNotFound, eDuplicateKey (another state has
/// the new name), or the symbol name errors.
Vexa::ErrorStatus renameLayerState(Drawing& drawing, const std::string& oldName, const std::string& newName);
/// The states in the dictionary's sorted order (by name, not case-sensitive).
std::vector<const LayerState*> sortedLayerStates(const Drawing& drawing);

}  // namespace vexa
