// Helpers shared by the tiles: measuring a tile and the failures they report.
#include "migrate/ck/tiles/tile.h"

#include "migrate/ck/ck_messages.h"

namespace Halyard {

int tileWidth(ITile* tile) {
    int width = 0;
    return tile && platform::succeeded(tile->AddWidth(&width)) ? width : 0;
}

int tileHeight(ITile* tile) {
    int height = 0;
    return tile && platform::succeeded(tile->AddHeight(&height)) ? height : 0;
}

HRESULT internalError() {
    return platform::failWith(platform::E_FAIL, msg::kInternalError);
}

HRESULT outOfMemory() {
    return platform::failWith(platform::E_OUTOFMEMORY, msg::kOutOfMemory);
}

}  // namespace Halyard
