// The colour state of every line for one view: each line's state at its end, coloured on demand and
// coloured again from the first changed line until the state there is what it was before.
#pragma once

#include <vector>

#include "migrate/kvz/editor/colourer.h"
#include "migrate/kvz/editor/edit_document.h"

namespace kvz {

class LineColours : private DocumentWatcher {
  public:
    LineColours(EditDocument& document, const Colourer& colourer);
    ~LineColours() override;
    LineColours(const LineColours&) = delete;
    LineColours& operator=(const LineColours&) = delete;

    /// The colour runs of `line`, colouring the lines in front of it first where needed.
    const std::vector<ColourRun>& runs(int line);
    /// How many lines were coloured since the counter was last read (for tests and measurements).
    int takeColouredCount();

  private:
    void textChanged(const TextChange& change) override;
    void textReplaced() override;
    /// Makes the states of lines [0, line] valid.
    void colourUpTo(int line);

    EditDocument& document_;
    const Colourer& colourer_;
    std::vector<LineState> after_;  // the state at the end of each line
    int validTo_ = 0;               // lines below this one hold their right state
    int knownTo_ = 0;               // lines below this one hold a state once computed
    int settleFrom_ = 0;            // from this line on an unchanged state means the rest is right
    std::vector<ColourRun> runs_;
    int coloured_ = 0;
};

}  // namespace kvz
