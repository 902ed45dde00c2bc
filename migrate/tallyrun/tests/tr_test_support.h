// Shared fixture of the runner's tests: a private registry store and network tables read afresh, and the
// test support they use.
#pragma once

#include "migrate/tallyrun/qzt_net.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/files.h"
#include "migrate/testing/isolated_test.h"
#include "migrate/testing/program_run.h"
#include "migrate/testing/temp_folder.h"

namespace tallyrun::testing {

using migrate::testing::builtProgram;
using migrate::testing::ProgramRun;
using migrate::testing::readFile;
using migrate::testing::runProgram;
using migrate::testing::TempFolder;
using migrate::testing::writeFile;

/// A test with its own folder, registry store, network tables (read afresh for each test) and scripted
/// message boxes.
class IsolatedTest : public migrate::testing::IsolatedTest {
  protected:
    void SetUp() override {
        migrate::testing::IsolatedTest::SetUp();
        qztNet::refreshTables();
    }
};

}  // namespace tallyrun::testing
