// A fixture for the analyzer's window logic: a recording view, the editor control, scripted dialogs,
// and a temporary folder with its own rules file.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "migrate/kvz/analyzer.h"
#include "migrate/kvz/options_dlg.h"
#include "migrate/platform/scripted_ui.h"
#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace kvz::testing {

using migrate::testing::TempFolder;

/// Records what the logic shows; the Options dialog is answered by `options` (default: Cancel).
class RecordingView : public AnalyzerView {
  public:
    void enableControl(Control control, bool on) override { enabled[control] = on; }
    void setFindCaption(const std::string& caption) override { findCaption = caption; }
    void setTitleText(const std::string& text) override { title = text; }
    void setDescriptionText(const std::string& text) override { description = text; }
    void setProgress(int percent) override { progress.push_back(percent); }
    void setFileList(const std::vector<std::string>& entries) override { fileList = entries; }
    void selectFileEntry(int index) override { selected = index; }
    void focusStopButton() override { ++stopFocused; }
    bool runOptionsDialog(COptionsDlg& dialog) override { return options ? options(dialog) : false; }

    bool isEnabled(Control c) const {
        const auto found = enabled.find(c);
        return found != enabled.end() && found->second;
    }

    std::map<Control, bool> enabled;
    std::string findCaption, title, description;
    std::vector<int> progress;
    std::vector<std::string> fileList;
    int selected = -2;
    int stopFocused = 0;
    std::function<bool(COptionsDlg&)> options;
};

/// Forwards to a ScriptedUi, and lets a test act while the search lets window events run.
class HookedUi : public platform::UiServices {
  public:
    int messageBox(const std::string& t, const std::string& c, unsigned f) override {
        return script.messageBox(t, c, f);
    }
    std::vector<std::string> openFiles(const platform::FileDialogRequest& r) override {
        return script.openFiles(r);
    }
    std::optional<std::string> saveFile(const platform::FileDialogRequest& r) override {
        return script.saveFile(r);
    }
    std::optional<std::string> chooseFolder(const std::string& t, const std::string& i) override {
        return script.chooseFolder(t, i);
    }
    void showHelp(const std::string& f, const std::string& t) override { script.showHelp(f, t); }
    void setWaitCursor(bool on) override { script.setWaitCursor(on); }
    void processEvents() override {
        ++eventRounds;
        if (onEvents) onEvents();
    }
    void pauseMs(int ms) override { script.pauseMs(ms); }

    platform::ScriptedUi script;
    int eventRounds = 0;
    std::function<void()> onEvents;
};

class AnalyzerTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::setUi(&ui); }
    void TearDown() override { platform::setUi(nullptr); }

    /// Writes the rules file and starts the analyzer on it.
    bool start(const std::string& rulesText, const KvzSettings& settings = {}) {
        migrate::testing::writeFile(rulesPath(), rulesText);
        analyzer = std::make_unique<Analyzer>(view, editor, rulesPath());
        return analyzer->start(settings);
    }
    std::string rulesPath() const { return (dir / "rules.kvz"); }
    /// Writes a source file below the temporary folder and returns its path.
    std::string source(const std::string& name, const std::string& text) const {
        migrate::testing::writeFile((dir / name), text);
        return (dir / name);
    }
    /// Opens files through the Open File flow.
    void open(const std::vector<std::string>& paths) {
        ui.script.queueOpenFiles(paths);
        analyzer->onOpenFile();
    }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> out;
        for (const auto& q : ui.script.messages()) out.push_back(q.text);
        return out;
    }
    std::vector<std::string> lines() const { return editor.document().buffer().lines(); }
    /// Presses Recheck, then Find until the file is checked; the stops as "line:column:length:title".
    std::vector<std::string> walkStops() {
        std::vector<std::string> stops;
        analyzer->onRecheck();
        while (view.title != "File checking is complete.") {
            const auto sel = editor.selection();
            EXPECT_TRUE(sel.has_value());
            if (!sel || stops.size() > 100000) break;
            stops.push_back(std::to_string(sel->start.line) + ":" + std::to_string(sel->start.column) + ":" +
                            std::to_string(sel->end.column - sel->start.column) + ":" + view.title);
            analyzer->FindIssue();
        }
        return stops;
    }

    HookedUi ui;
    TempFolder dir;
    RecordingView view;
    SECEditCtrl editor;
    std::unique_ptr<Analyzer> analyzer;
};

}  // namespace kvz::testing
