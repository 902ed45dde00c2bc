// The logic of the Options dialog.
#include "migrate/kvz/options_dlg.h"

#include <algorithm>

#include "migrate/platform/text.h"

namespace kvz {

COptionsDlg::COptionsDlg(RuleList& rules, std::string commentPrefix, bool autoComment,
                         const std::string& findingTitle)
    : rules_(rules), prefix_(std::move(commentPrefix)), autoComment_(autoComment) {
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (!rules[i].kept) entries_.push_back({rules[i].title, rules[i].disabled == 0, i});
    // A sorted list box orders without regard to case; equal titles keep their file order.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return platform::icompare(a.title, b.title) < 0; });
    if (findingTitle.empty()) return;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].title == findingTitle) {
            selected_ = static_cast<int>(i);
            break;
        }
}

void COptionsDlg::onOK() {
    for (const auto& e : entries_) rules_[e.rule].disabled = e.checked ? 0 : 1;
}

}  // namespace kvz
