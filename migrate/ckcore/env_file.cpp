// Opening, saving, sources and listeners of an environment file.
#include "migrate/ckcore/env_file.h"

#include "migrate/ckcore/file_save.h"
#include "migrate/platform/registry.h"

namespace Halyard {
namespace {

// Used for a null path, a source that cannot be made and a save with no path.
Status internalError() {
    return Status::fail(platform::E_FAIL, msg::kInternalError);
}

std::string narrow(const char16_t* s) {
    return platform::toAnsi(platform::stringView(s));
}

}  // namespace

// Tells a missing value from an unreadable store by the registry's lastError: a failed lookup with
// no error text counts as missing. So does a value that is not a string or is empty, and both give
// nothingDone with `value` untouched.
Status readRegistryString(const std::string& key, const std::string& name, std::string* value) {
    platform::Registry registry = platform::Registry::user();
    auto found = registry.getValue(key, name);
    if (!found && !registry.lastError().empty()) return Status::fail(platform::E_FAIL, msg::kRegistryError);
    if (!found || found->type != platform::RegType::String || found->text.empty())
        return Status::nothingDone();
    *value = found->text;
    return Status::ok();
}

// Any status other than S_OK from either read, nothingDone included, is passed back as it is, so
// profileKey is written only when both reads succeed. For example, CurVer "X" and default profile
// "P" for the current release give "HKEY_CURRENT_USER\Software\Korvel\Vexa\R16.0\X\Profiles\P".
Status findProfileKey(bool current, std::string* profileKey) {
    const std::string release = current ? "R16.0" : "R15.0";
    const std::string releaseKey = std::string(current ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE") +
                                   "\\Software\\Korvel\\Vexa\\" + release;
    std::string product, profile;
    Status s = readRegistryString(releaseKey, "CurVer", &product);
    if (s.code != platform::S_OK) return s;
    const std::string profiles =
        "HKEY_CURRENT_USER\\Software\\Korvel\\Vexa\\" + release + "\\" + product + "\\Profiles";
    s = readRegistryString(profiles, "", &profile);
    if (s.code != platform::S_OK) return s;
    *profileKey = profiles + "\\" + profile;
    return Status::ok();
}

// Reads and parses into a separate image first, so that a failed read leaves the image and its
// sources as they were.
Status EnvFile::open(const std::string& path) {
    FileImage fresh;
    Status read = fresh.read(path);
    if (read.failed()) return read;
    parse(fresh);
    *image_ = std::move(fresh);  // the sources keep the same image
    return Status::ok();
}

Status EnvFile::openFromRegistry(bool current) {
    std::string path;
    Status found = locate(current, &path);
    if (found.code != platform::S_OK) return found;
    if (current) beforeOpeningCurrent(path);
    return open(path);
}

// Fails with the internal error while no path is known. The modified flag is cleared only after a
// successful write.
Status EnvFile::save() {
    if (image_->path.empty()) return internalError();
    Status saved = saveImage(*image_, image_->path);
    if (!saved.failed()) image_->modified = false;
    return saved;
}

// The path and the modified flag change only after a successful write. Then each listener's root
// is renamed, with the new name passed as UTF-16.
Status EnvFile::saveAs(const std::string& path) {
    Status saved = saveImage(*image_, path);
    if (saved.failed()) return saved;  // the old path stays
    image_->path = path;
    image_->modified = false;
    std::u16string name = platform::toUtf16(path);
    for (const auto& listener : listeners_) listener->SetRoot(renamedRootStatus(), name.c_str());
    return saved;
}

platform::HRESULT EnvFile::GetPath(char16_t** path) {
    if (!path) return platform::E_POINTER;
    return guarded([&] {
        *path = platform::allocString(platform::toUtf16(image_->path));
        if (!*path) return Status::fail(platform::E_OUTOFMEMORY, msg::kOutOfMemory).report();
        return platform::S_OK;
    });
}

platform::HRESULT EnvFile::Open(const char16_t* path) {
    return guarded([&] { return path ? open(narrow(path)).report() : internalError().report(); });
}

// The pointer serves only as a flag: any non-null value selects the current release.
platform::HRESULT EnvFile::OpenFromRegistry(const void* current) {
    return guarded([&] { return openFromRegistry(current != nullptr).report(); });
}

platform::HRESULT EnvFile::Save() {
    return guarded([&] { return save().report(); });
}

platform::HRESULT EnvFile::SaveAs(const char16_t* path) {
    return guarded([&] { return path ? saveAs(narrow(path)).report() : internalError().report(); });
}

// Caches sources by kind, so repeated calls hand out the same object with one more reference each.
platform::HRESULT EnvFile::GetSource(std::int32_t kind, IHalyardEnvSource** source) {
    if (!source) return platform::E_POINTER;
    *source = nullptr;
    return guarded([&] {
        auto& cached = sources_[kind];
        if (!cached) cached = platform::ComPtr<IHalyardEnvSource>::adopt(createSource(kind));
        if (!cached) {
            // operator[] above inserted an empty entry, so it is erased here to let a later call
            // try again.
            sources_.erase(kind);
            return internalError().report();
        }
        cached->AddRef();
        *source = cached.get();
        return platform::S_OK;
    });
}

// AddRef before adopt gives the vector a reference of its own. A null sink is reported and not
// stored.
platform::HRESULT EnvFile::AddListener(IHalyardListSink* sink) {
    return guarded([&] {
        if (!sink) return internalError().report();
        sink->AddRef();
        listeners_.push_back(platform::ComPtr<IHalyardListSink>::adopt(sink));
        return platform::S_OK;
    });
}

}  // namespace Halyard
