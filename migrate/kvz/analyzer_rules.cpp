// The analyzer window's start, rules, Options dialog and Close button.
#include "migrate/kvz/analyzer.h"
#include "migrate/kvz/options_dlg.h"
#include "migrate/platform/ui_services.h"

namespace kvz {

namespace {

// Load and save failures of the rules file show this same text.
constexpr unsigned kExclamation = platform::MB_OK | platform::MB_ICONEXCLAMATION;
const char* const kRulesFileError = "Unable to Open KVZ Rules File.";

}  // namespace

Analyzer::Analyzer(AnalyzerView& view, SECEditCtrl& editor, std::string rulesPath)
    : view_(view), editor_(editor), rulesPath_(std::move(rulesPath)) {}

// The settings are taken before the rules load, so they apply even when start returns false.
bool Analyzer::start(const KvzSettings& settings) {
    commentPrefix_ = settings.commentPrefix;
    autoComment_ = settings.autoComment;
    disableFileButtons();
    view_.enableControl(Control::Stop, false);
    editor_.enable(false);
    const bool loaded = LoadRules();
    editor_.setFocus();
    // Runs also after a failure, as the window only ends once its start-up is through.
    CheckRulesEnabled(true);
    return loaded;
}

// Only the prefix and the auto-comment option are filled in here.
KvzSettings Analyzer::settings() const {
    KvzSettings s;
    s.commentPrefix = commentPrefix_;
    s.autoComment = autoComment_;
    return s;
}

// reportedRules_ is emptied only after a successful load, so a broken rule is reported again once
// per reload.
bool Analyzer::LoadRules() {
    if (!kvz::LoadRules(rulesPath_, rules_)) {
        platform::ui().messageBox(kRulesFileError, "KVZ Error", kExclamation);
        return false;
    }
    reportedRules_.clear();
    return true;
}

bool Analyzer::SaveRules() {
    if (kvz::SaveRules(rulesPath_, rules_)) return true;
    platform::ui().messageBox(kRulesFileError, "KVZ Error", kExclamation);
    return false;
}

// The message is shown whenever no rule is active. At start-up the Find and Recheck buttons are
// left alone, because no file is loaded yet. Later, they are switched on only when a source is
// loaded.
void Analyzer::CheckRulesEnabled(bool atStartup) {
    anyRuleEnabled_ = false;
    for (const auto& rule : rules_) anyRuleEnabled_ = anyRuleEnabled_ || rule.active();
    if (!anyRuleEnabled_) {
        platform::ui().messageBox(
            "All search rules have been disabled.\nUse the Options dialog to enable rules.", "KVZ Alert",
            kExclamation);
        if (!atStartup) {
            view_.enableControl(Control::Find, false);
            view_.enableControl(Control::Recheck, false);
        }
    } else if (!atStartup && sourceLoaded()) {
        view_.enableControl(Control::Find, true);
        view_.enableControl(Control::Recheck, true);
    }
}

// rulesChanged_ is set on every OK, even one with no edits, so Close then rewrites the rules file.
// An empty prefix falls back to "KVZ".
void Analyzer::onOptions() {
    COptionsDlg dialog(rules_, commentPrefix_, autoComment_, findingTitle_);
    if (!view_.runOptionsDialog(dialog)) return;
    dialog.onOK();
    rulesChanged_ = true;
    commentPrefix_ = dialog.commentPrefix().empty() ? "KVZ" : dialog.commentPrefix();
    CheckRulesEnabled(false);
    autoComment_ = dialog.autoComment();
    // Insert Comment needs a finding to put the comment above.
    if (sourceLoaded())
        view_.enableControl(Control::InsertComment,
                            !autoComment_ && !editor_.isReadOnly() && !findingTitle_.empty());
}

// A failed rules save shows its message but still lets the window close.
bool Analyzer::onCloseButton() {
    if (!askSaveChanges(true)) return false;
    if (rulesChanged_) SaveRules();
    return true;
}

// set::insert returns false for a rule index already present, which keeps this to one message per
// rule.
void Analyzer::reportBrokenRule(std::size_t rule, const std::string& error) {
    if (!reportedRules_.insert(rule).second) return;
    platform::ui().messageBox("The search rule \"" + rules_[rule].title + "\" cannot be used:\n" + error +
                                  "\nThe rule is passed over.",
                              "KVZ Error", kExclamation);
}

}  // namespace kvz
