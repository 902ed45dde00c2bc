// A menu file: the menu and toolbar sources over one image, the registry walk to the host's menu file
// and the one-time backup of the current release's vexa.mnu.
#pragma once

#include "migrate/ckcore/env_file.h"

namespace Halyard {

class MnuFile final : public EnvFile {
  public:
    /// A new, empty menu file with one reference.
    static MnuFile* create() { return new MnuFile(); }

    /// "Backup of vexa.mnu" beside `path` when its name is vexa.mnu (without regard to case), else empty.
    static std::string backupPathFor(const std::string& path);

  protected:
    void parse(FileImage& image) override;
    Status locate(bool current, std::string* path) override;
    void beforeOpeningCurrent(const std::string& path) override;
    IHalyardEnvSource* createSource(std::int32_t kind) override;
    std::int32_t renamedRootStatus() const override { return HALYARD_STATUS_MENU_ROOT; }

  private:
    MnuFile() = default;
};

}  // namespace Halyard
