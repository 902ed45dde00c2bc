// The marker run at the start of a pop-up item's label (`[->`, `[<-<-`, `[~`, ...), read and rewritten
// in the line's text by the same rules the scanner applies.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "migrate/ckcore/code_page.h"

namespace Halyard {

struct LabelMarkers {
    std::size_t open = 0;    // position of the label's `[`
    std::size_t runEnd = 0;  // position after the last marker
    int endHierCount = 0;    // `<-` markers
    bool beginHier = false;  // a `->` marker
};

/// Whether a pop-up label marker may begin with `c`; a label whose text begins otherwise has none.
inline bool mayBeginLabelMarker(char c) {
    return c == '-' || c == '<' || c == '~' || c == '!' || c == '/' || c == '^';
}

/// The length of the pop-up label marker at `p` of `s` (`--`, `->`, `<-`, `~`, `!c`, `/c`, `^icon^`) and the
/// marker in `marker`; 0 where the label text begins.
std::size_t labelMarkerAt(std::string_view s, std::size_t p, LeadBytes lead, std::string_view* marker);

/// The markers of the label of a pop-up item line (its content, without line end); nullopt when the line
/// has no label where the scanner would find one.
std::optional<LabelMarkers> findLabelMarkers(std::string_view content, LeadBytes leadBytes);

/// `content` with exactly `count` `<-` markers (placed first in the run), every other byte kept.
std::string withEndHierCount(std::string_view content, const LabelMarkers& markers, int count);
/// `content` with a `->` marker added at the start of the run.
std::string withBeginHier(std::string_view content, const LabelMarkers& markers);

}  // namespace Halyard
