// Shared fixtures of the main window's logic tests: a view that records what it was asked and answers the
// dialogs as a test says, and a launcher that records the programs it would start.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "migrate/tallyrun/forms/tr_main_commands.h"
#include "migrate/testing/files.h"
#include "migrate/testing/isolated_test.h"

namespace tallyrun::testing {

using migrate::testing::readFile;
using migrate::testing::writeFile;

class RecordingMainView final : public trMainView {
  public:
    void refresh() override { ++refreshes; }
    void setFormEnabled(bool enabled) override { formEnabled = enabled; }
    bool showAddDrawings(trDwgListDialog& dialog) override {
        return addDrawings ? addDrawings(dialog) : false;
    }
    bool showOptions(trOptionsValues& values) override { return options ? options(values) : false; }
    void showStartFolder() override { ++startFolderShown; }
    trLostChoice showLostDrawings(const std::string& notfound) override {
        lostShown.push_back(notfound);
        return lostChoice;
    }
    void showProperties(const std::string& path) override { properties.push_back(path); }
    void startRun(const std::string& projectPath) override { runs.push_back(projectPath); }
    void unload() override { ++unloads; }

    int refreshes = 0;
    bool formEnabled = true;
    std::function<bool(trDwgListDialog&)> addDrawings;
    std::function<bool(trOptionsValues&)> options;
    int startFolderShown = 0;
    std::vector<std::string> lostShown;
    trLostChoice lostChoice;
    std::vector<std::string> properties;
    std::vector<std::string> runs;
    int unloads = 0;
};

class RecordingLauncher final : public trProgramLauncher {
  public:
    platform::ProcessId start(const std::vector<std::string>& command, std::string&) override {
        started.push_back(command);
        return nextPid++;
    }
    bool alive(platform::ProcessId pid) override { return pid < nextPid && pid != ended; }
    void raise(platform::ProcessId pid) override { raised.push_back(pid); }
    void close(platform::ProcessId pid) override { closed.push_back(pid); }

    std::vector<std::vector<std::string>> started;
    std::vector<platform::ProcessId> raised;
    std::vector<platform::ProcessId> closed;
    platform::ProcessId nextPid = 1000;
    platform::ProcessId ended = 0;
};

/// A project folder with drawings and a script, the current folder during the test.
class FormsTest : public migrate::testing::IsolatedTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes an empty drawing file (or any file) in the folder; its full path.
    std::string file(const std::string& name, const std::string& content = "VEXA DRAWING 1\n");
    /// Writes a project file with the script "s.scr" and `rows` ("name", "status") in the folder; its path.
    std::string projectFile(const std::string& name,
                            const std::vector<std::pair<std::string, std::string>>& rows, bool logOn = false);
    /// Makes "edit-prog" (an executable in the folder, put on PATH) the desktop's default application for
    /// plain text through the MIME defaults.
    void installTextEditor();
    /// The texts of the message boxes asked so far.
    std::vector<std::string> messageTexts() const;

    std::string folder;  // the test's folder, ending in '/'
    std::string previousFolder;
};

}  // namespace tallyrun::testing
