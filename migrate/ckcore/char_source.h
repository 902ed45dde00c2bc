// What the menu parser reads from: characters in, parse events out.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "migrate/ckcore/menu_tokens.h"

namespace Halyard {

class CharSource {
  public:
    static constexpr int kEnd = -1;

    virtual ~CharSource() = default;
    /// The next character (0..255); kEnd at end of input or when reading fails, and on every call after.
    virtual int readChar() = 0;
    /// The next characters in one piece, the same ones readChar would give one by one; empty at end of
    /// input. The piece stays valid until the next read. A source that has its text at hand gives long
    /// pieces; by default each piece is one character.
    virtual std::string_view readSpan() {
        int c = readChar();
        if (c == kEnd) return {};
        oneChar_ = static_cast<char>(c);
        return {&oneChar_, 1};
    }
    /// Whether each piece readSpan gives from the start of a line is the whole line without its line end,
    /// and the line end comes as a piece "\n" of its own (an empty line is that piece alone).
    virtual bool givesWholeLines() const { return false; }
    /// For a source that gives whole lines: the text (without its line end) of the `n`th line after the one
    /// being read, or nullopt past the last line. Nothing is read.
    virtual std::optional<std::string_view> peekLine(std::size_t) const { return std::nullopt; }
    /// The number the first line read gets (the lines of a part of a file keep their numbers in the file).
    virtual int firstLineNumber() const { return 1; }
    /// Takes one parse event; events arrive in file order.
    virtual void acceptEvent(const ParseEvent& event) = 0;
    /// Goes back to the first character, before a parse.
    virtual void rewind() = 0;

  private:
    char oneChar_ = 0;
};

}  // namespace Halyard
