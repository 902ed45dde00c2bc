// The lines most of a menu file is made of, read whole in one step instead of token by token through the
// grammar. A line is taken only when the scanner and the grammar would make exactly the same event of it
// with no diagnostic; anything else is left to them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "migrate/ckcore/code_page.h"
#include "migrate/ckcore/menu_tokens.h"

namespace Halyard {

/// How the labels of a section's item lines read.
enum class CommonLabels {
    /// Markers first (`--`, `->`, `<-`, `~`, `!c`, `/c`, `^icon^`, `$(`), then text where `\t` is a tab; no
    /// text, no label.
    PopUp,
    /// The text as written; an empty text is an empty label.
    Help,
    /// The text as written; no text, no label.
    Screen,
    /// `--`, or a tool type word, `(`, and fields: quoted texts and words ending in `,` or `)`.
    Toolbar,
    /// Modifier words each followed by `+`, then the key in quotes: `[CONTROL+SHIFT+"S"]`, `["F1"]`.
    Accelerator,
};

/// What readCommonLine made of a line.
enum class CommonLine {
    Left,       // not a common line: for the scanner and the grammar
    Taken,      // the event is complete
    Continues,  // the event is complete but for its macro, which ends in `+` and goes on in the next line
};

/// The bytes the reader stops at, for one code page.
class CommonLineBytes {
  public:
    explicit CommonLineBytes(const LeadBytes& lead);

    const LeadBytes& leadBytes() const { return lead_; }

    /// Begins a character of more than one byte.
    bool lead(char c) const { return is(c, kLead); }
    /// Whether `text` holds a byte that begins a character of more than one byte.
    bool anyLead(std::string_view text) const;
    /// Ends a plain run of a toolbar word: `,`, `)`, `(`, `]`, or a lead byte.
    bool wordStop(char c) const { return is(c, kWordStop); }

  private:
    static constexpr std::uint8_t kLead = 1, kWordStop = 2;
    bool is(char c, std::uint8_t what) const { return (classes_[static_cast<unsigned char>(c)] & what) != 0; }
    LeadBytes lead_;
    std::array<std::uint8_t, 256> classes_{};
    bool leadsAreHigh_ = true;  // no lead byte below 0x80
};

/// Reads `content`, one whole line without its line end, in a section whose labels read as `labels`.
/// Taken, with `event` filled (all but its line number), when the line is blank or an item line of a common
/// form: `name [label]macro`, `[label]`, or a macro alone; Continues when its macro ends in `+` (the event's
/// macro is then the part before the `+`). Texts are views into `content`, except a label rebuilt in
/// `scratch` (a pop-up label with `\t` in it, an accelerator key in capitals). Left for every other line:
/// section headers and `**` lines, comments, characters of more than one byte in a label, texts near the
/// scanner's limits, and lines in error.
CommonLine readCommonLine(std::string_view content, CommonLabels labels, const CommonLineBytes& bytes,
                          std::string& scratch, ParseEvent& event);

}  // namespace Halyard
