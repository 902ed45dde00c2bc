// The per-layer pass of a conversion: save a layer manager state from the layers' properties, delete a
// state's entries, or apply a state's entries to the layers.
#pragma once

#include <string>

#include "migrate/hostapi/vxdb.h"
#include "migrate/lsconvert/layer_lists.h"
#include "migrate/lsconvert/state_lists.h"

namespace lsconvert {

/// Save appends an entry from the layer's properties, Delete removes the state's entries (or the whole
/// "ZEP" data, see deleteStep), Apply sets the layer's properties from the entry.
enum class LayerPass { Save, Delete, Apply };

/// Runs one step of state number `state` on every layer that is not erased, in table order, each opened for
/// write. Save and Delete change the working copy `lists` only (it is written back at the end of the
/// command). Stops at the first layer whose open or step fails (later layers stay untouched) and returns
/// false; true when every layer was handled. `lman` is the list built at the start of the command.
bool forEveryLayer(VxDbDatabase* db, LayerLists& lists, const LmanStateList& lman, LayerPass pass,
                   const std::string& name, StateIndex state);

}  // namespace lsconvert
