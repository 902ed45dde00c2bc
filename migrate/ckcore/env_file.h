// What menu files and alias files share: the image, opening, saving, sources and listeners.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "migrate/ckcore/source_base.h"

namespace Halyard {

class EnvFile : public platform::ComObject<IHalyardEnvFile> {
  public:
    platform::HRESULT GetPath(char16_t** path) override;
    platform::HRESULT Open(const char16_t* path) override;
    platform::HRESULT OpenFromRegistry(const void* current) override;
    platform::HRESULT Save() override;
    platform::HRESULT SaveAs(const char16_t* path) override;
    std::int32_t IsUnchanged() override { return image_->modified ? 0 : 1; }
    platform::HRESULT GetSource(std::int32_t kind, IHalyardEnvSource** source) override;
    platform::HRESULT AddListener(IHalyardListSink* sink) override;

    /// Reads and parses `path`; on failure (E_FAIL with the system's reason) the file open before stays.
    Status open(const std::string& path);
    /// Finds the host's file of the earlier or the current release through the registry and opens it.
    Status openFromRegistry(bool current);
    Status save();
    Status saveAs(const std::string& path);
    const FileImage& image() const { return *image_; }

  protected:
    EnvFile() : image_(std::make_shared<FileImage>()) {}

    /// Marks the lines of a freshly read image.
    virtual void parse(FileImage& image) = 0;
    /// The path of the host's file: S_OK, 1 when not found, or a failure.
    virtual Status locate(bool current, std::string* path) = 0;
    /// Called before opening the current release's file found through the registry.
    virtual void beforeOpeningCurrent(const std::string& path) = 0;
    /// A new source of `kind` with one reference, or null for a kind the file does not have.
    virtual IHalyardEnvSource* createSource(std::int32_t kind) = 0;
    /// The status listeners' roots get with the new name after SaveAs.
    virtual std::int32_t renamedRootStatus() const = 0;

    std::shared_ptr<FileImage> image_;

  private:
    std::map<std::int32_t, platform::ComPtr<IHalyardEnvSource>> sources_;
    std::vector<platform::ComPtr<IHalyardListSink>> listeners_;
};

/// A non-empty string value of the user's registry store: S_OK, 1 when the key or value is missing, and
/// E_FAIL with the registry message when the store cannot be read.
Status readRegistryString(const std::string& key, const std::string& name, std::string* value);

/// The walk shared by menu and alias files: the release key (earlier: R15.0 under the local machine,
/// current: R16.0 under the current user), its "CurVer", the current user's "Profiles" of that product
/// and its default value. Gives the profile's key, 1 when a key or value is missing.
Status findProfileKey(bool current, std::string* profileKey);

}  // namespace Halyard
