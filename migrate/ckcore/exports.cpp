// The library's two exports: the factories of menu files (ordinal 1) and alias files (ordinal 2).
#include "migrate/ckcore/halyard.h"
#include "migrate/ckcore/mnu_file.h"
#include "migrate/ckcore/pgp_file.h"

namespace Halyard {
namespace {

// Wraps the new object in a ComPtr and hands the caller the IHalyardEnvFile interface through
// QueryInterface. `*file` is set to null before any of this happens. A failing QueryInterface is
// reported as the internal error.
template <class File>
platform::HRESULT createFile(IHalyardEnvFile** file) {
    if (!file) return platform::E_POINTER;
    *file = nullptr;
    return guarded([&] {
        auto object = platform::ComPtr<File>::adopt(File::create());
        if (platform::failed(object->QueryInterface(IHalyardEnvFile::iid, reinterpret_cast<void**>(file))))
            return Status::fail(platform::E_FAIL, msg::kInternalError).report();
        return platform::S_OK;
    });
}

}  // namespace
}  // namespace Halyard

platform::HRESULT HalyardCreateMnuFile(IHalyardEnvFile** file) {
    return Halyard::createFile<Halyard::MnuFile>(file);
}

platform::HRESULT HalyardCreatePgpFile(IHalyardEnvFile** file) {
    return Halyard::createFile<Halyard::PgpFile>(file);
}
