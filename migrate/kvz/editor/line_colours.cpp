// The per-line colour state cache of a view.
#include "migrate/kvz/editor/line_colours.h"

#include <algorithm>

namespace kvz {

LineColours::LineColours(EditDocument& document, const Colourer& colourer)
    : document_(document), colourer_(colourer), after_(document.lineCount()) {
    document_.addWatcher(this);
}

LineColours::~LineColours() {
    document_.removeWatcher(this);
}

void LineColours::textReplaced() {
    after_.assign(document_.lineCount(), {});
    validTo_ = knownTo_ = settleFrom_ = 0;
}

void LineColours::textChanged(const TextChange& change) {
    const int start = change.start.line;
    const int delta = change.newEnd.line - change.oldEnd.line;
    const bool pending = validTo_ < knownTo_;  // an earlier change is not yet coloured through
    // The old state after the change's last line moves to the new last line.
    if (delta > 0) after_.insert(after_.begin() + start, delta, LineState{});
    if (delta < 0) after_.erase(after_.begin() + start, after_.begin() + start - delta);
    after_.resize(document_.lineCount());
    if (knownTo_ > change.oldEnd.line)
        knownTo_ += delta;
    else
        knownTo_ = std::min(knownTo_, start);
    if (settleFrom_ > change.oldEnd.line) settleFrom_ += delta;
    settleFrom_ = pending ? std::max(settleFrom_, change.newEnd.line) : change.newEnd.line;
    validTo_ = std::min(validTo_, start);
}

void LineColours::colourUpTo(int line) {
    line = std::min(line, document_.lineCount() - 1);
    if (validTo_ > line) return;
    for (int l = validTo_; l <= line; ++l) {
        const LineState before = l == 0 ? LineState{} : after_[l - 1];
        const LineState state = colourer_.colourLine(document_.line(l), before, runs_);
        ++coloured_;
        const bool settled = l >= settleFrom_ && l < knownTo_ && state == after_[l];
        after_[l] = state;
        validTo_ = l + 1;
        if (settled) {
            validTo_ = knownTo_;
            return;
        }
    }
    // Not settled: the states beyond were worked out from lines that have changed since.
    knownTo_ = validTo_;
}

const std::vector<ColourRun>& LineColours::runs(int line) {
    if (line > 0) colourUpTo(line - 1);
    const LineState before = line == 0 ? LineState{} : after_[line - 1];
    colourer_.colourLine(document_.line(line), before, runs_);
    return runs_;
}

int LineColours::takeColouredCount() {
    const int n = coloured_;
    coloured_ = 0;
    return n;
}

}  // namespace kvz
