// The logic of the Options dialog: rule check list sorted by title, comment prefix, automatic comments.
#pragma once

#include <string>
#include <vector>

#include "migrate/kvz/search_rule.h"

namespace kvz {

/// A window shows `entries()`, lets the user change them through the setters and calls onOK() for OK;
/// Cancel (and Escape) just closes it, which changes nothing.
class COptionsDlg {
  public:
    struct Entry {
        std::string title;
        bool checked = false;
        std::size_t rule = 0;  // index in the RuleList
    };

    /// One entry per rule (kept lines skipped), sorted by title without regard to case, checked when the
    /// rule is enabled. The first entry whose title equals `findingTitle` exactly is selected.
    COptionsDlg(RuleList& rules, std::string commentPrefix, bool autoComment,
                const std::string& findingTitle);

    const std::vector<Entry>& entries() const { return entries_; }
    void setChecked(std::size_t entry, bool checked) { entries_.at(entry).checked = checked; }
    /// The selected entry, which also gets the caret and is scrolled to the top; -1 when none.
    int selectedEntry() const { return selected_; }
    const std::string& commentPrefix() const { return prefix_; }
    void setCommentPrefix(std::string prefix) { prefix_ = std::move(prefix); }
    bool autoComment() const { return autoComment_; }
    void setAutoComment(bool on) { autoComment_ = on; }

    /// OK: every rule listed becomes disabled when unchecked and enabled when checked.
    void onOK();

  private:
    RuleList& rules_;
    std::vector<Entry> entries_;
    int selected_ = -1;
    std::string prefix_;
    bool autoComment_;
};

}  // namespace kvz
