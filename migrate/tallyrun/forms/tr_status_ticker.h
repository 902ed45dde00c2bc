// The logic of StatusForm, the shared please-wait window: its text, its Cancel button and the timer's dots.
#pragma once

#include "migrate/tallyrun/tr_status_window.h"

namespace tallyrun {

/// The longest status text before the dots are cut back.
inline constexpr std::size_t kStatusMaxLength = 400;

class trStatusTicker : public StatusWindow {
  public:
    StatusText statusGet() const override { return status_; }
    void statusSet(const StatusText& status) override { status_ = status; }

    /// The timer's tick. With a text: the window shows, and every fourth tick appends " ." to the text, a
    /// text longer than 400 characters being cut back first to the part before its first " . .". With no
    /// text: the count starts again. Returns whether the window is to be shown.
    bool tick();
    /// Cancel, and the close box: the text is emptied, so the window hides at the next tick.
    void cancel() { status_.text.clear(); }
    const std::string& text() const { return status_.text; }
    bool cancelVisible() const { return status_.cancelVisible; }

  private:
    StatusText status_;
    int ticks_ = 0;
};

}  // namespace tallyrun
