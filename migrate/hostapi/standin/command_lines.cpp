// The host's command line: typed characters become lines for the command loop.
#include "migrate/hostapi/standin/command_lines.h"

namespace vexa {

// Enter, as CR or LF, moves the typed text to the ready lines even when nothing was typed, so a
// bare Enter yields an empty line; backspace on empty typing does nothing, and a NUL byte is
// dropped.
void CommandLines::type(char c) {
    switch (c) {
        case '\r':
        case '\n':
            lines_.push_back(typing_);
            typing_.clear();
            break;
        case 8:
            if (!typing_.empty()) typing_.pop_back();
            break;
        // ESC throws away the partial line and queues the separate line "^C", so whatever was
        // typed before it never reaches the reader.
        case 27:
            typing_.clear();
            lines_.push_back("^C");
            break;
        case 0:
            break;
        default:
            typing_ += c;
    }
}

void CommandLines::addLine(std::string line) {
    lines_.push_back(std::move(line));
}

// Runs the pump until a line is ready or end() was called, so a reader blocks here while window
// messages keep running; EOF comes only once the stream has ended and every queued line is read.
CommandLines::int_type CommandLines::underflow() {
    while (lines_.empty() && !ended_) pump_();
    if (lines_.empty()) return traits_type::eof();
    // The line gets back its '\n' and is kept in current_, because the get area points into this
    // string until the next underflow; moving the front line out first would leave it dangling.
    current_ = lines_.front() + '\n';
    lines_.pop_front();
    setg(current_.data(), current_.data(), current_.data() + current_.size());
    return traits_type::to_int_type(current_[0]);
}

}  // namespace vexa
