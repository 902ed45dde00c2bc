// A test fixture for code that reaches the machine's registry, network tables and message boxes: each test
// gets them fresh in a temporary folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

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
        ::setenv("MIGRATE_REGISTRY", (tmp / "registry").c_str(), 1);
        ::setenv("MIGRATE_MOUNTS", mounts.c_str(), 1);
        ::setenv("MIGRATE_SHARES", shares.c_str(), 1);
        writeFile(mounts, "");
        writeFile(shares, "");
        platform::setUi(&ui);
    }
    void TearDown() override { platform::setUi(nullptr); }

    TempFolder tmp;
    const std::string mounts = tmp / "mounts";
    const std::string shares = tmp / "smb.conf";
    platform::ScriptedUi ui;
};

}  // namespace migrate::testing
