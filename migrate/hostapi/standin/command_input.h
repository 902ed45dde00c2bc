// The host's command stream: items typed on standard input, read from script files, or handed over by the
// Morlang `command` function, in that order of precedence (pending items first, then the innermost script).
#pragma once

#include <deque>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace vexa {

/// One item of input.
struct InputItem {
    enum class Kind {
        Text,        // a word or quoted text; empty for a bare Enter
        Expression,  // a Morlang expression, possibly over several lines
        Cancel,      // "^C" or ESC: cancels the prompt
        End,         // no more input anywhere
    };
    Kind kind = Kind::End;
    std::string text;
};

/// Splits lines into items: a line that starts with "(" (after blanks) is one expression read to its closing
/// parenthesis; any other line gives its blank-separated words (double quotes keep blanks inside a word), and
/// an empty line gives one empty item (Enter). Lines starting with ";" are comments.
class CommandInput {
  public:
    /// Adds a source of lines on top of the stack; it is read until it ends, then the one below takes over.
    /// `name` names the source in messages (a script path, or "stdin").
    void pushStream(std::unique_ptr<std::istream> in, std::string name);
    /// Like pushStream for a stream owned elsewhere (standard input).
    void pushBorrowedStream(std::istream& in, std::string name);
    /// Puts items before everything else, in order (used by the `command` function).
    void pushItems(const std::vector<std::string>& items);
    std::size_t pendingCount() const { return pending_.size(); }

    /// The next item; Kind::End when every source has ended.
    InputItem next();
    /// True while a script file (not the bottom stream) is being read.
    bool inScript() const { return streams_.size() > 1; }

  private:
    struct Source {
        std::unique_ptr<std::istream> owned;
        std::istream* in = nullptr;
        std::string name;
    };
    bool readLine(std::string* line);

    std::deque<InputItem> pending_;
    std::vector<Source> streams_;
};

}  // namespace vexa
