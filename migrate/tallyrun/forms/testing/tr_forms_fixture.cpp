// The forms tests' folder, project files and message record.
#include "migrate/tallyrun/forms/testing/tr_forms_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "migrate/tallyrun/qzt_net.h"

namespace tallyrun::testing {

// The base SetUp runs first because tmp is used from here on. HOME and the XDG variables point
// into tmp, so desktop lookups read only the files a test writes under "config", "data", "shared"
// or "xdg".
void FormsTest::SetUp() {
    IsolatedTest::SetUp();
    qztNet::refreshTables();
    folder = tmp.path() + "/";
    // The current folder is saved before switching, so TearDown can restore it.
    previousFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(tmp.path());
    ::setenv("HOME", tmp.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (tmp / "shared").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (tmp / "xdg").c_str(), 1);
    // This is the empty script that every projectFile names as its ScriptFile.
    writeFile(tmp / "s.scr", "");
}

// The restore runs in reverse order of SetUp: the folder is put back before the base teardown.
void FormsTest::TearDown() {
    std::filesystem::current_path(previousFolder);
    IsolatedTest::TearDown();
}

std::string FormsTest::file(const std::string& name, const std::string& content) {
    const std::string path = folder + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    writeFile(path, content);
    return path;
}

// Lines end in CRLF, and logging on is written as -1; each row becomes name, TAB, folder, TAB,
// status, so {"a.dwg", "Done"} gives "a.dwg\t<folder>\tDone\r\n".
std::string FormsTest::projectFile(const std::string& name,
                                   const std::vector<std::pair<std::string, std::string>>& rows, bool logOn) {
    std::string text = "[General]\r\nComplete=0\r\nScriptFile=" + folder +
                       "s.scr\r\nTimeOut=30\r\nScrLogON=" + (logOn ? "-1" : "0") +
                       "\r\nScrLogFile=" + folder + "Plan.log\r\nUseUNC=0\r\n\r\n[FileList]\r\n";
    for (const auto& [drawing, status] : rows) text += drawing + "\t" + folder + "\t" + status + "\r\n";
    return file(name, text);
}

// PATH is replaced by the folder's bin alone, so "edit-prog" is the only program that can be found
// there.
void FormsTest::installTextEditor() {
    file("config/mimeapps.list", "[Default Applications]\ntext/plain=edit.desktop;\n");
    file("data/applications/edit.desktop", "[Desktop Entry]\nType=Application\nExec=edit-prog --new %F\n");
    file("bin/edit-prog", "#!/bin/sh\n");
    ::chmod((folder + "bin/edit-prog").c_str(), 0755);
    ::setenv("PATH", (folder + "bin").c_str(), 1);
}

// The texts are returned in the order the boxes were asked, including those answered by a queued
// answer.
std::vector<std::string> FormsTest::messageTexts() const {
    std::vector<std::string> texts;
    for (const auto& q : ui.messages()) texts.push_back(q.text);
    return texts;
}

}  // namespace tallyrun::testing
