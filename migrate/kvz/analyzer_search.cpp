// The analyzer window's compatibility search: Find, Recheck, Stop and the inserted issue comments.
#include <algorithm>

#include "migrate/kvz/analyzer.h"
#include "migrate/kvz/line_search.h"
#include "migrate/platform/ui_services.h"

namespace kvz {

/// The rules through the window's one matcher, reporting a rule it cannot use once.
class Analyzer::SearchMatcher final : public RuleMatcher {
  public:
    // Every rule goes through the single matcher_, with case ignored on every call. A Failed
    // result is still handed back to walkLine after the report.
    explicit SearchMatcher(Analyzer& analyzer) : analyzer_(analyzer) {}
    MatchResult matchRule(std::size_t rule, std::string_view text) override {
        analyzer_.matcher_.setIgnoreCase(true);
        MatchResult m = analyzer_.matcher_.Find(analyzer_.rules_[rule].pattern, text);
        if (m.kind == MatchResult::Failed) analyzer_.reportBrokenRule(rule, m.error);
        return m;
    }

  private:
    Analyzer& analyzer_;
};

namespace {

/// The progress after leaving 0-based `line` of a text whose last line is `lastLine`.
int progressAfter(int line, int lastLine) {
    if (lastLine <= 0) return 100;
    return static_cast<int>(std::clamp((static_cast<long>(line) + 1) * 100 / lastLine, 0L, 100L));
}

}  // namespace

// The search scans one line per loop pass, and processEvents lets Stop or Escape clear searching_
// between lines. It starts at the caret, which is moved to the end of any selection so that Find
// Next does not match the same hit again.
void Analyzer::FindIssue() {
    // F3 reaches here whatever the buttons show.
    if (searching_ || !sourceLoaded() || !anyRuleEnabled_) return;
    searching_ = true;
    view_.setTitleText("");
    view_.setDescriptionText("");
    view_.setFindCaption("&Find Next");
    const Control busy[] = {Control::Close, Control::Options,       Control::OpenFolder, Control::OpenFile,
                            Control::Help,  Control::InsertComment, Control::Save,       Control::NextFile,
                            Control::Find,  Control::Recheck,       Control::Print};
    for (const Control c : busy) view_.enableControl(c, false);
    view_.enableControl(Control::Stop, true);

    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < rules_.size(); ++i)
        if (rules_[i].active()) order.push_back(i);
    SearchMatcher matcher(*this);

    const int lastLine = editor_.lineCount() - 1;
    if (const auto selection = editor_.selection()) editor_.setCaret(selection->end);
    TextPosition at = editor_.caret();
    bool accepted = false;
    while (searching_) {
        if (at.line > lastLine) break;
        const std::string_view line = editor_.document().line(at.line);
        // Only the first line is walked from the caret column; every later line starts at column
        // 0.
        if (const auto hit = walkLine(line, static_cast<std::size_t>(at.column), order, matcher)) {
            const int column = static_cast<int>(hit->column);
            editor_.setSelection({at.line, column}, {at.line, column + static_cast<int>(hit->length)});
            editor_.makeLineVisible(at.line);
            editor_.setFocus();
            const SearchRule& rule = rules_[hit->rule];
            view_.setTitleText(rule.title);
            view_.setDescriptionText(resolveEscapes(rule.description));
            findingTitle_ = rule.title;
            findingLine_ = at.line;
            if (autoComment_)
                InsertIssueComment();
            else if (!editor_.isReadOnly())
                view_.enableControl(Control::InsertComment, true);
            accepted = true;
            break;
        }
        view_.setProgress(progressAfter(at.line, lastLine));
        at = {at.line + 1, 0};
        platform::ui().processEvents();
    }
    // When the loop ended without a hit and before passing the last line, Stop ended it.
    const bool completed = !accepted && at.line > lastLine;
    if (!accepted && !completed) editor_.makeLineVisible(at.line);  // stopped: show where
    searching_ = false;

    for (const Control c : {Control::Close, Control::Options, Control::OpenFolder, Control::OpenFile,
                            Control::Help, Control::Print})
        view_.enableControl(c, true);
    view_.enableControl(Control::Find, anyRuleEnabled_);
    view_.enableControl(Control::Recheck, anyRuleEnabled_);
    view_.enableControl(Control::Save, !editor_.isReadOnly());
    view_.enableControl(Control::InsertComment, accepted && !autoComment_ && !editor_.isReadOnly());
    view_.enableControl(Control::Stop, false);
    enableNextFile();

    // The caret is parked at the end of the last line. A further Find then walks only that tail
    // and reports completion again.
    if (completed) {
        findingTitle_.clear();
        view_.setDescriptionText("");
        view_.setTitleText("File checking is complete.");
        editor_.setCaret({lastLine, editor_.lineLength(lastLine)});
        editor_.makeLineVisible(lastLine);
        editor_.setFocus();
    }
}

// The selection has to go first, because FindIssue would otherwise start at its end instead of at
// the top.
void Analyzer::onRecheck() {
    if (searching_ || !sourceLoaded()) return;
    editor_.removeSelection();
    editor_.setCaret({0, 0});
    view_.setProgress(0);
    FindIssue();
}

void Analyzer::InsertIssueComment() {
    if (findingTitle_.empty() || editor_.isReadOnly()) return;
    auto selection = editor_.selection();
    const int firstVisible = editor_.firstVisibleLine();
    TextPosition caret = editor_.caret();

    editor_.beginGroup();
    editor_.setCaret({findingLine_, 0});
    editor_.insertText({findingLine_, 0}, ";;" + commentPrefix_ + " - " + findingTitle_ + "\n");
    editor_.endGroup();

    if (firstVisible >= findingLine_) editor_.setFirstVisibleLine(firstVisible + 1);
    if (caret.line >= findingLine_) {
        ++caret.line;
        if (selection) {
            ++selection->start.line;
            ++selection->end.line;
        }
    }
    // findingLine_ follows the finding down one line, so a second insert lands between the first
    // comment and the finding.
    ++findingLine_;
    if (selection)
        editor_.setSelection(selection->start, selection->end);
    else
        editor_.setCaret(caret);
    editor_.setFocus();
}

}  // namespace kvz
