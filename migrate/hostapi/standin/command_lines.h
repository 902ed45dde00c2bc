// The host's command line as a stream: lines typed into its windows (WM_COPYDATA or keys) and lines from
// standard input, read by the command loop. While no line is ready it lets window messages run.
#pragma once

#include <deque>
#include <functional>
#include <streambuf>
#include <string>

namespace vexa {

class CommandLines final : public std::streambuf {
  public:
    /// `pump` lets one window message run (waiting for it); it is called until a line is ready or the
    /// stream has ended.
    explicit CommandLines(std::function<void()> pump) : pump_(std::move(pump)) {}

    /// A typed character: Enter completes the line, backspace takes the last character back, ESC drops
    /// what was typed and cancels ("^C"); other characters are added.
    void type(char c);
    /// A whole line, as from standard input.
    void addLine(std::string line);
    /// No line comes any more: reading ends once the lines already there are read.
    void end() { ended_ = true; }
    bool ended() const { return ended_; }
    /// What has been typed of the current line.
    const std::string& typing() const { return typing_; }

  protected:
    int_type underflow() override;

  private:
    std::function<void()> pump_;
    std::deque<std::string> lines_;
    std::string typing_;
    std::string current_;
    bool ended_ = false;
};

}  // namespace vexa
