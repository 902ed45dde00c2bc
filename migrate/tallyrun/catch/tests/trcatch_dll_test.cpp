// Tests of the trCatch2 component: registered with migrate-regsvr, created by programmatic name, posting
// from another process to a reader here.
#include "migrate/tallyrun/catch/trcatch_dll.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "migrate/platform/clock.h"
#include "migrate/platform/com_registration.h"
#include "migrate/platform/process.h"
#include "migrate/platform/scripted_ui.h"
#include "migrate/tallyrun/catch/channel_cleanup.h"
#include "migrate/tallyrun/catch/trcatch2.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/program_run.h"
#include "migrate/testing/temp_folder.h"

namespace trcatch {
namespace {

using migrate::testing::builtProgram;
using migrate::testing::outputInto;
using migrate::testing::RunningProgram;
using platform::ComPtr;

class TrCatchComponent : public ::testing::Test {
  protected:
    void SetUp() override {
        // The registry and TMPDIR are pointed into the test's own folder. TMPDIR's earlier value
        // is saved so TearDown can restore or unset it.
        setenv("MIGRATE_REGISTRY", (folder_ / "registry").c_str(), 1);
        if (const char* tmp = getenv("TMPDIR")) savedTmpDir_ = tmp;
        setenv("TMPDIR", folder_.path().c_str(), 1);
        platform::setUi(&ui_);
    }
    void TearDown() override {
        platform::setUi(nullptr);
        platform::setClock(nullptr);
        // The component posts under this process's id, so that channel is removed as well as every
        // probe's channel in hosts_.
        removeHostChannel(getpid());
        for (pid_t host : hosts_) removeHostChannel(host);
        if (savedTmpDir_)
            setenv("TMPDIR", savedTmpDir_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    void registerComponent() {
        // Registers the built library with migrate-regsvr. A non-zero exit prints the tool's
        // output and error text.
        const auto run =
            migrate::testing::runProgram(builtProgram("migrate-regsvr"), {builtProgram("libtrCatch2.so")});
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    }
    ComPtr<_trCatch_dll_cls> create() {
        ComPtr<_trCatch_dll_cls> object;
        // The object is created by programmatic name. On failure the platform's error text is
        // shown with the result.
        platform::HRESULT hr = platform::createInstance(kTrCatchProgId, _trCatch_dll_cls::iid, object.put());
        EXPECT_EQ(hr, platform::S_OK) << platform::takeErrorText();
        return object;
    }
    // Converts a returned UTF-16 string to ANSI and frees it, so each out-string is released
    // exactly once.
    static std::string take(char16_t* s) {
        std::string text = platform::toAnsi(platform::stringView(s));
        platform::freeString(s);
        return text;
    }

    /// Starts the probe with `args`, its output followed in a file of the test's folder.
    std::unique_ptr<RunningProgram> probe(const std::vector<std::string>& args) {
        // Each probe gets its own numbered output file, so several probes in one test never share
        // a file.
        return std::make_unique<RunningProgram>(builtProgram("trcatch_probe"), args,
                                                outputInto(folder_ / ("probe" + std::to_string(probes_++))));
    }

    migrate::testing::TempFolder folder_{"korvel-trcatch"};
    std::optional<std::string> savedTmpDir_;
    int probes_ = 0;
    std::vector<pid_t> hosts_;  // processes whose channel is removed afterwards
    platform::ScriptedUi ui_;
};

TEST_F(TrCatchComponent, HundredFiftyMessagesFromAnotherProcessArriveInOrderOnce) {
    registerComponent();
    const auto writer = probe({"post", "150"});
    const pid_t writerId = writer->pid();
    hosts_.push_back(writerId);
    // The probe prints a line after each post, and its first 100 posts fill the block.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(writer->nextOutputLine(), "posted " + std::to_string(i));
    // The block is full: the 101st waits for the reader, trying again every 100 ms at most.
    EXPECT_EQ(writer->nextOutputLine(500), "");

    trCatch2 reader("Tallyrun");
    std::vector<std::string> received;
    const auto readBlock = [&] {
        std::vector<std::string> types, texts;
        // last is -1 when nothing arrived, so the loop then adds nothing.
        const int last = reader.MessageGet(writerId, types, texts);
        for (int i = 0; i <= last; ++i) {
            EXPECT_EQ(types[i], "log");
            received.push_back(texts[i]);
        }
        return last;
    };
    // The first read takes indices 0 to 99.
    EXPECT_EQ(readBlock(), 99);
    // Emptied, the block takes the other fifty; they are read once the writer has said it posted them all.
    for (int i = 100; i < 150; ++i) EXPECT_EQ(writer->nextOutputLine(), "posted " + std::to_string(i));
    // 49 is the last index of the remaining fifty messages, 100 to 149.
    EXPECT_EQ(readBlock(), 49);
    ASSERT_EQ(received.size(), 150u);
    for (int i = 0; i < 150; ++i) EXPECT_EQ(received[i], "message " + std::to_string(i));
    EXPECT_EQ(writer->exitCode(), 0);
}

TEST_F(TrCatchComponent, ObjectNamesItsProcessAndScriptAndDeletesTheScript) {
    registerComponent();
    auto object = create();
    ASSERT_TRUE(object);
    char16_t* text = nullptr;
    // The object lives in this process, so its process id is this test's own pid, returned as
    // text.
    ASSERT_EQ(object->CurrentProcID(&text), platform::S_OK);
    EXPECT_EQ(take(text), std::to_string(getpid()));
    ASSERT_EQ(object->TmpScrFilename(&text), platform::S_OK);
    std::string script = take(text);
    // The script path is TMPDIR, then "Tallyrun", the pid and ".scr", which here lies in the
    // test's folder.
    EXPECT_EQ(script, folder_ / "Tallyrun" + std::to_string(getpid()) + ".scr");
    std::ofstream(script) << "(qzt-script-run)\n";

    // With RTLD_NOLOAD, dlopen only finds the library that createInstance already loaded and loads
    // nothing new.
    auto canUnloadNow = reinterpret_cast<platform::DllCanUnloadNowFn>(
        dlsym(dlopen(builtProgram("libtrCatch2.so").c_str(), RTLD_NOW | RTLD_NOLOAD), "DllCanUnloadNow"));
    ASSERT_NE(canUnloadNow, nullptr);
    // S_FALSE is returned while an object is alive. After the reset, S_OK follows and the script
    // written above has been deleted.
    EXPECT_EQ(canUnloadNow(), platform::S_FALSE);
    object.reset();
    EXPECT_EQ(canUnloadNow(), platform::S_OK);
    EXPECT_FALSE(std::filesystem::exists(script));
}

TEST_F(TrCatchComponent, PostEventCutsLongTextsTo255Characters) {
    registerComponent();
    auto object = create();
    // Both lengths exceed 255. The text of 256 checks the cut at one past the limit.
    std::u16string type(300, u't'), text(256, u'x');
    bool posted = false;
    ASSERT_EQ(object->PostEvent(type.c_str(), text.c_str(), &posted), platform::S_OK);
    EXPECT_TRUE(posted);
    trCatch2 reader;
    std::vector<std::string> types, texts;
    // The object posts under this process's id, so a reader using getpid() finds the message.
    ASSERT_EQ(reader.MessageGet(getpid(), types, texts), 0);
    EXPECT_EQ(types[0], std::string(255, 't'));
    EXPECT_EQ(texts[0], std::string(255, 'x'));
}

TEST_F(TrCatchComponent, PostEventGivesUpAfterThirtySecondsOfFullBlock) {
    registerComponent();
    auto object = create();
    trCatch2 reader;
    // One hundred messages fill the block, so the object's post has nowhere to go.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(reader.MessagePost(getpid(), "log", std::to_string(i)));
    platform::VirtualClock clock(0);
    platform::setClock(&clock);
    bool posted = true;
    // The call itself returns S_OK, and whether the message went in is reported through posted.
    ASSERT_EQ(object->PostEvent(u"done", u"", &posted), platform::S_OK);
    EXPECT_FALSE(posted);
    EXPECT_GE(clock.nowMs(), 30000);
    EXPECT_LE(clock.nowMs(), 30100);

    std::vector<std::string> types, texts;
    ASSERT_EQ(reader.MessageGet(getpid(), types, texts), 99);
    // The read emptied the block, so the same call now posts.
    ASSERT_EQ(object->PostEvent(u"done", u"", &posted), platform::S_OK);
    EXPECT_TRUE(posted);
}

TEST_F(TrCatchComponent, LaterDudeEndsTheProcessAtOnceWithCodeZero) {
    registerComponent();
    const auto host = probe({"laterdude"});
    EXPECT_EQ(host->nextOutputLine(), "ending");
    // An empty line means nothing more was printed before the default time-out.
    EXPECT_EQ(host->nextOutputLine(), "");
    EXPECT_EQ(host->exitCode(), 0);
}

TEST_F(TrCatchComponent, UnregisteredClassIsAClearError) {
    ComPtr<_trCatch_dll_cls> object;
    EXPECT_EQ(platform::createInstance(kTrCatchProgId, _trCatch_dll_cls::iid, object.put()),
              platform::REGDB_E_CLASSNOTREG);
    EXPECT_EQ(platform::takeErrorText(), "Class not registered: trCatch2_dll.trCatch_dll_cls");
    // Without registration the probe cannot create the object and exits with code 3.
    EXPECT_EQ(probe({"post", "1"})->exitCode(), 3);
}

}  // namespace
}  // namespace trcatch
