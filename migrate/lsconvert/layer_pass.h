// The per-layer pass of a conversion: save a layer manager state from the layers' properties, delete a
// state's entries, or apply a state's entries to the layers.
#pragma once

#include <string>

#include "migrate/hostapi/vxdb.h"
#include "migrate/lsconvert/state_lists.h"

namespace lsconvert {

/// Save writes an entry from the layer's properties, Delete removes the state's entries (or the whole
/// "ZEP" data, see deleteStep), Apply sets the layer's properties from the entry. Retract removes every
/// complete entry of the state whatever the list holds: it takes back a Save pass that stopped part way.
enum class LayerPass { Save, Delete, Apply, Retract };

/// Runs one step on every layer that is not erased, in table order, each opened for write. Saved and
/// delete-edited lists are written back as the layer's "ZEP" extended data. Stops at the first layer whose
/// open or step fails (later layers stay untouched) and returns false; true when every layer was handled.
/// `lman` is the list built at the start of the command.
bool forEveryLayer(VxDbDatabase* db, const LmanStateList& lman, LayerPass pass, const std::string& name);

}  // namespace lsconvert
