// The event channel component registered before a run's first host: from the library beside the runner when
// missing or when its registered library is gone, and a host that cannot create it ending its drawing with a
// status that says so.
#include "migrate/tallyrun/tr_channel_registration.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "migrate/platform/com_registration.h"
#include "migrate/tallyrun/catch/trcatch_dll.h"
#include "migrate/tallyrun/tests/tr_run_fixture.h"
#include "migrate/testing/built_files.h"

namespace tallyrun {
namespace {

using testing::EngineRun;
namespace fs = std::filesystem;

std::string registeredLibrary() {
    platform::CLSID clsid{};
    std::string library;
    if (platform::failed(platform::clsidFromProgId(trcatch::kTrCatchProgId, &clsid)) ||
        platform::failed(platform::inprocServerPath(clsid, &library)))
        return {};
    return library;
}

class ChannelRegistration : public EngineRun {
  protected:
    const std::string library = migrate::testing::binDir() + "/" + kChannelLibraryName;
};

TEST_F(ChannelRegistration, MissingOrStaleRegistrationIsMadeFromTheLibraryGiven) {
    ASSERT_TRUE(platform::succeeded(platform::registerServer(library, true)));
    ASSERT_EQ(registeredLibrary(), "");
    std::string error;
    EXPECT_TRUE(trEnsureChannelRegistered(&error, library)) << error;
    EXPECT_EQ(fs::canonical(registeredLibrary()), fs::canonical(library));

    // A registration whose library has gone is made again.
    platform::registerClass(trcatch::kTrCatchClsid, trcatch::kTrCatchProgId, "moved",
                            host.folder() + "gone.so");
    EXPECT_TRUE(trEnsureChannelRegistered(&error, library)) << error;
    EXPECT_EQ(fs::canonical(registeredLibrary()), fs::canonical(library));

    // One that is fine is left as it is.
    const std::string copy = host.folder() + "libtrCatch2.so";
    fs::copy_file(library, copy);
    ASSERT_TRUE(platform::succeeded(platform::registerServer(copy, false)));
    EXPECT_TRUE(trEnsureChannelRegistered(&error, library));
    EXPECT_EQ(registeredLibrary(), copy);
}

TEST_F(ChannelRegistration, LibraryThatIsNotThereIsToldAndTheRunDoesNotStart) {
    ASSERT_TRUE(platform::succeeded(platform::registerServer(library, true)));
    std::string error;
    EXPECT_FALSE(trEnsureChannelRegistered(&error, host.folder() + "nowhere/libtrCatch2.so"));
    EXPECT_EQ(error,
              "The event channel component trCatch2_dll.trCatch_dll_cls is not registered and could not be "
              "registered from " +
                  host.folder() + "nowhere/libtrCatch2.so: the library is not there");
}

TEST_F(ChannelRegistration, HostThatCannotCreateTheComponentTimesOutWithAStatusThatSaysSo) {
    // Registered with a file that is there but is no library: the host cannot create the component.
    const std::string broken = host.write("broken.so", "not a library");
    platform::registerClass(trcatch::kTrCatchClsid, trcatch::kTrCatchProgId, "broken", broken);
    run(project("-LAYER NEW Walls\n\nSAVE\n", {"A.dwg"}, 20));
    EXPECT_EQ(statuses()["A.dwg"],
              "*error* - Timeout reached. Vexa reported nothing: its event channel component "
              "trCatch2_dll.trCatch_dll_cls could not be created or its start-up script did not run.");
    EXPECT_EQ(testing::readFile(folder + "A.dwg").find("Walls"), std::string::npos)
        << "the script did not run";
    expectNothingLeft();
}

}  // namespace
}  // namespace tallyrun
