// The menu scanner: turns the characters of a menu file into the parser's tokens, section by section.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "migrate/ckcore/char_source.h"
#include "migrate/ckcore/code_page.h"
#include "migrate/ckcore/diagnostics.h"
#include "migrate/ckcore/menu_common_lines.h"

namespace Halyard {

/// The value of a token: its text (kept by the scanner, see MenuScanner::text), a number and the line
/// the token begins on. Plain data, so that the parser's value stack can copy it freely.
struct TokenValue {
    std::uint32_t offset;
    std::uint32_t length;
    std::int32_t number;
    std::int32_t line;
};

class MenuScanner {
  public:
    static constexpr std::size_t kTokenBufferSize = 3072;     // longest lexeme + 1
    static constexpr std::size_t kPushBackBufferSize = 3072;  // characters that can be pushed back
    static constexpr std::size_t kLabelBufferSize = 2048;     // longest label or continued macro + 1

    /// Start conditions. Every section state also has a beginning-of-line variant (atLineStart_).
    enum class State {
        General,
        ScreenLabel,
        Comment,
        Image,
        ImageLabel,
        ImageLabelTail,
        Accelerators,
        AcceleratorLabel,
        HelpStrings,
        HelpLabel,
        Toolbars,
        ToolbarLabel,
        Pop,
        PopLabel,
        PopLabelText,
        LabelClose,
    };

    MenuScanner(CharSource& source, LeadBytes leadBytes, Diagnostics& diagnostics);

    /// The next token code (0 at end of input) and its value.
    int next(TokenValue& value);
    /// The text of a token value; valid until recycleTexts.
    std::string_view text(const TokenValue& value) const {
        return std::string_view(texts_).substr(value.offset, value.length);
    }
    /// Forgets the texts of all tokens but `keep` (the parser's look-ahead, or null), whose value is moved.
    void recycleTexts(TokenValue* keep);
    /// At the start of a line in a section, when the source gives whole lines: reads the line and fills
    /// `event` when it is a section header or `**` line (not a comment) or one of the common item lines of
    /// a pop-up, help string, screen or toolbar section (see Halyard::readCommonLine) and returns true; the
    /// caller delivers the event, then calls endCommonLine. Otherwise reads nothing and returns false. The
    /// event's texts are valid until endCommonLine.
    bool readCommonLine(ParseEvent& event);
    /// Reads the line end of the line readCommonLine took.
    void endCommonLine();
    /// The line being read, numbered from the source's first line number.
    int line() const { return line_; }
    /// Whether the input ended where a line could begin in the current section: nothing of a line, a comment
    /// or a continued macro was pending, so the next line of a longer input would be read afresh.
    bool endedAtLineStart() const { return endedAtLineStart_; }
    State state() const { return state_; }

  private:
    static constexpr int kNoToken = -2;
    static constexpr int kEnd = CharSource::kEnd;

    static State sectionStateOf(int headerToken);
    static State labelStateOf(State section);

    /// The next character: pushed-back ones first, then the source's current piece.
    int get() {
        int c;
        if (pushBackCount_ > 0)
            c = pushBack_[--pushBackCount_];
        else if (next_ != end_)
            c = static_cast<unsigned char>(*next_++);
        else
            c = refill();
        if (c == '\n') ++line_;
        return c;
    }
    /// Takes the source's next piece and returns its first character (kEnd at the end of input).
    int refill();
    /// The characters of the current piece that can be taken in bulk (none while pushed-back characters
    /// wait); they contain no line end when the source gives lines.
    std::string_view bulk() const {
        return pushBackCount_ > 0 ? std::string_view()
                                  : std::string_view(next_, static_cast<std::size_t>(end_ - next_));
    }
    /// Takes `n` characters of bulk() that hold no newline.
    void skipBulk(std::size_t n) { next_ += n; }
    /// Number of trail bytes of the character that begins with `c`.
    int trailCount(int c) const { return trailCount_[static_cast<unsigned char>(c)]; }
    /// Appends the leading characters of bulk() for which `plain` holds to the lexeme.
    void takePlainRun(const std::array<bool, 256>& plain);
    /// Appends `run` (no newline in it) to the lexeme by the rule of appendLexeme for each character.
    void appendLexemeRun(std::string_view run);
    void unget(int c);
    void ungetText(std::string_view s);
    int peek();

    TokenValue store(std::string_view text, int number = 0);
    void beginLexeme() {
        lexeme_.clear();
        lexemeOverflow_ = false;
    }
    void appendLexeme(int c);

    int sectionToken(TokenValue& v);
    int starLine(TokenValue& v);
    /// Takes the state a line beginning with `**` selects (see starLine); false for the comments, whose lines
    /// the scanner skips.
    bool enterStarLine(int token);
    /// The common-line readings of readCommonLine: a line beginning with `**`, and an item line of the
    /// current section.
    bool readStarLine(std::string_view content, ParseEvent& event);
    bool readItemLine(std::string_view content, ParseEvent& event);
    /// A macro ending in `+` goes on in the lines after it, each taken whole without its `+`, up to a line
    /// that does not end in one (an empty line too). Collects the macro from the lines ahead without
    /// reading them (readCommonLine does once the line is taken); false when the macro would meet a limit
    /// the scanner reports or runs to the end of the input (the scanner's own reading then ends it there,
    /// and a part of a split parse so ends where a line cannot begin afresh).
    bool continueMacro(ParseEvent& event);
    int nameTagOrMacro(int c, TokenValue& v);
    int macro(int c, TokenValue& v);
    int beginLabel();
    /// Label text as one `token` (screen, pop-up and help labels); an empty text gives no token unless
    /// `keepEmpty`.
    int labelText(TokenValue& v, int token, bool tabEscape, bool keepEmpty);
    int popMarker(TokenValue& v);
    int imageLabel();
    int imageLabelTail(TokenValue& v);
    int acceleratorLabel(TokenValue& v);
    int toolbarLabel(TokenValue& v);
    int toolbarWord(int c, TokenValue& v);
    int quotedToolField(TokenValue& v);
    int labelClose(TokenValue& v);
    /// Appends the characters of the current piece up to the line end to the lexeme.
    void takeRestOfLine();
    int skipComment();
    void skipBlockComment();
    void skipLineComment(bool wholeLine);
    void skipRestOfLine();

    /// Reads label text up to `]` or the line end (both left unread), keeping multi-byte characters whole.
    /// After a lexical error (reported), the error token to return.
    std::optional<int> readLabelText(std::string& out, bool tabEscape, bool imageLabel);
    /// Reads the trail bytes of the character led by `lead` into `out`. False after a kanji diagnostic.
    bool readTrailBytes(int lead, std::string& out, bool imageLabel);
    /// Reports an overlong label, skips the rest of the line and returns the error token.
    int labelOverflow();
    /// Leaves a label state for the section state.
    void endLabelState() { state_ = sectionState_; }

    CharSource& source_;
    const bool sourceGivesWholeLines_;  // whole common lines may be read in one step
    LeadBytes lead_;
    Diagnostics& diag_;

    State state_ = State::General;
    State sectionState_ = State::General;  // the state labels and comments return to
    bool atLineStart_ = true;
    bool tokenOnLine_ = false;  // a token was returned on this line (a `//` comment then keeps the line end)
    int line_ = 1;
    int tokenLine_ = 1;
    std::uint32_t closeValue_ = 0;  // value of the end-label token (accelerator modifier flags)

    const char* next_ = nullptr;  // the rest of the source's current piece
    const char* end_ = nullptr;
    bool sourceEnded_ = false;
    bool endedAtLineStart_ = false;
    std::array<std::uint8_t, 256> trailCount_{};  // LeadBytes::trailCount of each byte
    std::array<bool, 256> plainLabelChar_{};      // label text that needs no closer look, one byte at a time
    std::array<bool, 256> plainToolChar_{};       // the same for toolbar words
    std::array<bool, 256> plainQuotedChar_{};     // and for quoted toolbar fields

    std::array<int, kPushBackBufferSize> pushBack_{};
    std::size_t pushBackCount_ = 0;
    bool pushBackOverflow_ = false;  // reported once per token

    std::string lexeme_;
    bool lexemeOverflow_ = false;
    std::string texts_;

    struct Pending {
        int token;
        std::string text;
    };
    std::vector<Pending> imageTokens_;  // tokens of an image label still to return, in order
    std::size_t imageTokenNext_ = 0;
    CommonLineBytes commonLineBytes_;
    std::string commonLabel_;            // a common line's label rebuilt with its tabs
    bool commonLineEndPending_ = false;  // the common line taken is followed by its line end, not yet read
    std::string commonMacro_;            // a common line's continued macro, collected
    std::size_t commonMacroLines_ = 0;   // the lines after it that the macro spans, still to be read
};

}  // namespace Halyard
