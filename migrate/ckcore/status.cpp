// Hands a status across the library boundary.
#include "migrate/ckcore/status.h"

namespace Halyard {

HRESULT Status::report() const {
    if (failed()) platform::setErrorInfo(message);
    return code;
}

}  // namespace Halyard
