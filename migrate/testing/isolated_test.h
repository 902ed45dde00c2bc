// A test fixture for code that reaches the machine's registry, network tables and message boxes: each test
// gets them fresh in a temporary folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "migrate/platform/scripted_ui.h"
#include "migrate/platform/ui_services.h"
#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace migrate::testing {

/// A test with its own folder `tmp`, its own registry store inside it, empty network tables (or those it
/// writes into `mounts` and `shares`) and scripted message boxes `ui`.
class IsolatedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (auto& [name, before] : saved_) {
            const char* value = std::getenv(name);
            before = value ? std::optional<std::string>(value) : std::nullopt;
        }
        ::setenv("MIGRATE_REGISTRY", (tmp / "registry").c_str(), 1);
        ::setenv("MIGRATE_MOUNTS", mounts.c_str(), 1);
        ::setenv("MIGRATE_SHARES", shares.c_str(), 1);
        writeFile(mounts, "");
        writeFile(shares, "");
        platform::setUi(&ui);
    }
    // Later tests of the same program see the machine as it was, not this test's removed folder.
    void TearDown() override {
        platform::setUi(nullptr);
        for (const auto& [name, before] : saved_) {
            if (before)
                ::setenv(name, before->c_str(), 1);
            else
                ::unsetenv(name);
        }
    }

    TempFolder tmp;
    const std::string mounts = tmp / "mounts";
    const std::string shares = tmp / "smb.conf";
    platform::ScriptedUi ui;

  private:
    std::pair<const char*, std::optional<std::string>> saved_[3] = {
        {"MIGRATE_REGISTRY", {}}, {"MIGRATE_MOUNTS", {}}, {"MIGRATE_SHARES", {}}};
};

}  // namespace migrate::testing
