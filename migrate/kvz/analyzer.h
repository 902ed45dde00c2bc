// The analyzer's main window logic (CAnalyzerDlg without its window): rules, source intake, the
// compatibility search and closing, over the editor control and a view of the window's controls.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "migrate/kvz/analyzer_view.h"
#include "migrate/kvz/editor/edit_ctrl.h"
#include "migrate/kvz/regexp_finder.h"
#include "migrate/kvz/search_rule.h"
#include "migrate/kvz/settings.h"
#include "migrate/kvz/source_files.h"

namespace kvz {

/// One entry of the file list: the text it shows and the real path it loads.
struct FileEntry {
    std::string listed;
    std::string path;
    bool operator==(const FileEntry&) const = default;
};

class Analyzer {
  public:
    /// `rulesPath` is the rules file, by default "rules.kvz" in the current folder.
    Analyzer(AnalyzerView& view, SECEditCtrl& editor, std::string rulesPath = kRulesFileName);

    /// The window's opening: takes the settings, disables the file buttons, Stop and the editor, loads the
    /// rules and checks that one is enabled. False when the rules file could not be opened (after its
    /// message): the window then ends as cancelled.
    bool start(const KvzSettings& settings);
    /// The settings to store when the window closes (the window adds its position).
    KvzSettings settings() const;

    // Rules and options.
    /// Reads the rules file; on failure shows "Unable to Open KVZ Rules File." and returns false.
    bool LoadRules();
    /// Writes the rules file; on failure shows the same message as LoadRules.
    bool SaveRules();
    void CheckRulesEnabled(bool atStartup);
    /// The Options button: runs the dialog and takes its result on OK.
    void onOptions();

    // Source intake.
    void onOpenFile();
    void onOpenFolder();
    /// The file list's selection changed to `index`.
    void onFileSelected(int index);
    void onNextFile();
    void onSave();
    void ScanFolder(const std::string& pattern);
    /// True when the file can be analysed; sets protectedSeen for a protected one.
    bool IsProtectedFile(const std::string& path);
    /// Loads `currentFile` into the editor and sets the window's state for it. False when the editor could
    /// not load it (after its message): nothing else has changed.
    bool LoadSourceFile();

    // The search.
    void FindIssue();
    void onRecheck();
    /// Stop button and Escape: the running search ends after its current line.
    void onStop() { searching_ = false; }
    void InsertIssueComment();

    // Closing.
    /// The Close button: asks about unsaved changes (Cancel counts as No) and writes the rules file when
    /// the Options dialog was confirmed. False only when saving the source failed: the window stays.
    bool onCloseButton();

    const RuleList& rules() const { return rules_; }
    const std::vector<FileEntry>& fileEntries() const { return files_; }
    const std::vector<ScannedFile>& scanResult() const { return scanResult_; }
    const std::string& currentFile() const { return currentFile_; }
    int currentIndex() const { return currentIndex_; }
    int fileCount() const { return static_cast<int>(files_.size()); }
    const std::string& lastFolder() const { return lastFolder_; }
    bool fileLoaded() const { return fileLoaded_; }
    bool protectedSeen() const { return protectedSeen_; }
    bool searching() const { return searching_; }
    const std::string& findingTitle() const { return findingTitle_; }
    int findingLine() const { return findingLine_; }
    const std::string& commentPrefix() const { return commentPrefix_; }
    bool autoComment() const { return autoComment_; }
    bool rulesChanged() const { return rulesChanged_; }
    bool anyRuleEnabled() const { return anyRuleEnabled_; }

  private:
    class SearchMatcher;

    /// Asks "Save changes to current file?" when the text is modified. False when the action is to be
    /// abandoned: Cancel (unless closing) or a save that failed.
    bool askSaveChanges(bool closing);
    bool saveCurrent();
    /// Fills the file list from candidate files, leaving out those that cannot be analysed.
    void fillFileList(const std::vector<FileEntry>& candidates);
    /// After a fill: loads the first entry, or shows the state without a file when none is left.
    void openFirstEntry();
    void selectEntry(int index);
    /// Selects entry `index` and loads it. When the load fails, the current file, the selection, the
    /// editor and its modified flag stay as they were, and false is returned.
    bool switchToEntry(int index);
    void disableFileButtons();
    void enableNextFile();
    void forgetFinding();
    /// Shows the one message for the protected files left out, when there were any.
    void reportProtected();
    /// Reports a rule that the matcher cannot use, once per rule.
    void reportBrokenRule(std::size_t rule, const std::string& error);
    bool sourceLoaded() const { return fileLoaded_ && !currentFile_.empty(); }

    AnalyzerView& view_;
    SECEditCtrl& editor_;
    std::string rulesPath_;
    RuleList rules_;
    bool rulesChanged_ = false;
    bool anyRuleEnabled_ = true;
    std::set<std::size_t> reportedRules_;
    CRegExpFinder matcher_;

    std::vector<FileEntry> files_;
    std::vector<ScannedFile> scanResult_;
    std::string currentFile_;
    int currentIndex_ = 0;
    std::string lastFolder_;
    bool fileLoaded_ = false;
    bool protectedSeen_ = false;

    bool searching_ = false;
    std::string findingTitle_;
    int findingLine_ = 0;
    std::string commentPrefix_ = "KVZ";
    bool autoComment_ = false;
};

}  // namespace kvz
