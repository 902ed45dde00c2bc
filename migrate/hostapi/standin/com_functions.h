// Morlang functions over component objects: creating one by its programmatic name, calling its methods by
// name, releasing it.
//
//   (create-object "trCatch2_dll.trCatch_dll_cls")   -> the object, or nil with the reason printed
//   (invoke-method obj "PostEvent" "open" "/p/a.dwg") -> the method's result
//   (release-object obj)                               -> T
//
// Methods are called through the interfaces the host knows by name (the event channel's class).
#pragma once

namespace vexa {

class Host;

void installComFunctions(Host& host);

}  // namespace vexa
