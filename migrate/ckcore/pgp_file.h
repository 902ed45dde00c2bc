// A command alias file: its lines read into a file image, with the host's aliases and the external
// commands as two sources.
#pragma once

#include "migrate/ckcore/env_file.h"

namespace Halyard {

class PgpFile final : public EnvFile {
  public:
    static PgpFile* create() { return new PgpFile(); }

  protected:
    /// Marks each line; every rejected line is shown in a warning box "PGP Porter" with its line number,
    /// where OK goes on and Cancel stops reading (lines after it stay unmarked).
    void parse(FileImage& image) override;
    /// The first vexa.pgp along the folders of the profile's "General" value "VEXA".
    Status locate(bool current, std::string* path) override;
    void beforeOpeningCurrent(const std::string&) override {}
    IHalyardEnvSource* createSource(std::int32_t kind) override;
    std::int32_t renamedRootStatus() const override { return HALYARD_STATUS_KEEP_ICON; }

  private:
    PgpFile() = default;
};

}  // namespace Halyard
