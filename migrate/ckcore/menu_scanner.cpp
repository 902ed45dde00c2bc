// The menu scanner: a hand-written state machine over the character source, one state per section kind.
#include "migrate/ckcore/menu_scanner.h"

#include <algorithm>
#include <cstdio>

#include "migrate/ckcore/menu_chars.h"
#include "migrate/ckcore/menu_keywords.h"
#include "migrate/platform/text.h"

namespace Halyard {
namespace {

constexpr std::size_t kMaxIconName = 63;

// The scanner's characters are 0..255 or CharSource::kEnd.
bool isBlank(int c) {
    // Negative values fail every class before the cast to char, so end of input is never taken for
    // a byte.
    return c >= 0 && menuchars::isBlank(static_cast<char>(c));
}

bool isIdentChar(int c) {
    return c >= 0 && menuchars::isIdentChar(static_cast<char>(c));
}

bool isLetter(int c) {
    return c >= 0 && menuchars::isLetter(static_cast<char>(c));
}

// Returns the whole string when `c` is absent. `***POP3` gives `POP3`.
std::string_view afterLast(std::string_view s, char c) {
    std::size_t p = s.rfind(c);
    return p == std::string_view::npos ? s : s.substr(p + 1);
}

/// What a line beginning with `**` says: a section header (its token, and the menu group's name or what
/// follows the last `*`), a sub-section line (`**name n`, with its number), a sub-section, a comment
/// section (`***COMMENT`: token CommentSection) or a comment within the section (`**comment`: token 0).
struct StarLine {
    int token = 0;
    std::string_view value;
    int number = 0;
};

// A third `*` makes a section header: a menu group's name is everything after the first `=`, and
// any other header's value follows the last `*`. `**comment` in any case gives token 0. `**Sub 4`
// gives SubSectionLine `Sub` with 4. `**Sub`, `**Sub 4x` and `**Sub -1` give SubSection, the last
// one named `Sub -1`.
StarLine starLineOf(std::string_view line) {
    if (line.size() >= 3 && line[2] == '*') {
        int token = sectionTokenOf(line);
        if (token == tok::CommentSection) return {token, {}, 0};
        return {token, token == tok::MenuGroup ? line.substr(line.find('=') + 1) : afterLast(line, '*')};
    }
    if (platform::istartsWith(line, "**comment")) return {};
    // `**name n`: a name, blanks, a decimal number and the line end.
    std::size_t blank = line.find_first_of(" \t");
    if (blank != std::string_view::npos) {
        std::string_view rest = trimBlanksRight(line.substr(blank));
        std::size_t digits = rest.find_first_not_of(" \t");
        if (digits != std::string_view::npos && rest[digits] != '-') {
            if (auto n = decimalNumber(rest.substr(digits)))
                return {tok::SubSectionLine, afterLast(line.substr(0, blank), '*'), *n};
        }
    }
    return {tok::SubSection, trimBlanksRight(afterLast(line, '*'))};
}

// Linear search of a small constant table; `fallback` when no key matches.
template <class Key, class Value, std::size_t N>
Value lookup(const std::pair<Key, Value> (&table)[N], Key key, Value fallback) {
    for (const auto& [k, v] : table) {
        if (k == key) return v;
    }
    return fallback;
}

}  // namespace

// The section state a header selects; headers not listed select the general state.
MenuScanner::State MenuScanner::sectionStateOf(int headerToken) {
    static constexpr std::pair<int, State> kStates[] = {
        {tok::ImageSection, State::Image},
        {tok::PopSection, State::Pop},
        {tok::AcceleratorsSection, State::Accelerators},
        {tok::HelpStringsSection, State::HelpStrings},
        {tok::ToolbarsSection, State::Toolbars},
    };
    return lookup(kStates, headerToken, State::General);
}

// The label state a `[` enters in a section state; labels elsewhere are screen labels.
MenuScanner::State MenuScanner::labelStateOf(State section) {
    static constexpr std::pair<State, State> kStates[] = {
        {State::Pop, State::PopLabel},
        {State::Image, State::ImageLabel},
        {State::Accelerators, State::AcceleratorLabel},
        {State::HelpStrings, State::HelpLabel},
        {State::Toolbars, State::ToolbarLabel},
    };
    return lookup(kStates, section, State::ScreenLabel);
}

// Per-byte tables are built once per scanner: trail counts from the code page, and for each kind
// of text whether a byte may be taken in bulk without further checks. Every lead byte is excluded
// from all three tables, so a character of more than one byte always goes through readTrailBytes.
MenuScanner::MenuScanner(CharSource& source, LeadBytes leadBytes, Diagnostics& diagnostics)
    : source_(source),
      sourceGivesWholeLines_(source.givesWholeLines()),
      lead_(leadBytes),
      diag_(diagnostics),
      line_(source.firstLineNumber()),
      tokenLine_(line_),
      commonLineBytes_(leadBytes) {
    for (int c = 0; c < 256; ++c) {
        auto i = static_cast<std::size_t>(c);
        trailCount_[i] = static_cast<std::uint8_t>(lead_.trailCount(static_cast<unsigned char>(c)));
        plainLabelChar_[i] = c != ']' && c != '\n' && c != '\\' && trailCount_[i] == 0;
        plainToolChar_[i] =
            c != ',' && c != ')' && c != '(' && c != ']' && c != '"' && c != '\n' && trailCount_[i] == 0;
        plainQuotedChar_[i] = c != '"' && c != '\n' && trailCount_[i] == 0;
    }
}

// Returns the first byte of a new piece and leaves next_ and end_ on the rest. An empty piece
// marks the source ended for good, and later calls return end at once.
int MenuScanner::refill() {
    if (sourceEnded_) return kEnd;  // the source keeps answering end of input
    std::string_view piece = source_.readSpan();
    if (piece.empty()) {
        sourceEnded_ = true;
        return kEnd;
    }
    next_ = piece.data() + 1;
    end_ = piece.data() + piece.size();
    return static_cast<unsigned char>(piece[0]);
}

// Pushed-back characters are read again before the piece. Ungetting a `\n` takes one off line_.
// The overflow is reported once per token, because next() clears the flag.
void MenuScanner::unget(int c) {
    if (c == kEnd) return;  // the source keeps answering end of input
    if (pushBackCount_ == pushBack_.size()) {
        if (!pushBackOverflow_) diag_.report(line_, "Push-back buffer overflow");
        pushBackOverflow_ = true;
        return;
    }
    pushBack_[pushBackCount_++] = c;
    if (c == '\n') --line_;
}

// Pushed back from the last byte to the first, so the text is read again in its order.
void MenuScanner::ungetText(std::string_view s) {
    for (auto it = s.rbegin(); it != s.rend(); ++it) unget(static_cast<unsigned char>(*it));
}

// At end of input, unget keeps nothing, and the next get answers end again.
int MenuScanner::peek() {
    int c = get();
    unget(c);
    return c;
}

// Texts go into one growing buffer and are named by offset and length. A TokenValue therefore
// stays usable while texts_ grows, where a view could not. Its line is the line the token began
// on.
TokenValue MenuScanner::store(std::string_view text, int number) {
    TokenValue v{static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(text.size()), number,
                 tokenLine_};
    texts_.append(text);
    return v;
}

// Drops every stored text but `keep`, which moves to offset 0: what precedes it is erased, then
// what follows is cut. With no `keep`, or an empty one, everything goes.
void MenuScanner::recycleTexts(TokenValue* keep) {
    if (keep == nullptr || keep->length == 0) {
        texts_.clear();
        if (keep) keep->offset = 0;
        return;
    }
    texts_.erase(0, keep->offset);
    texts_.resize(keep->length);
    keep->offset = 0;
}

void MenuScanner::appendLexemeRun(std::string_view run) {
    // The lexeme is kept to at most kTokenBufferSize - 1 bytes, and the excess of a run is cut.
    // Example: with 3 bytes of room left, a 5-byte run adds 3 and reports the overflow once, until
    // the flag is cleared.
    std::size_t room = kTokenBufferSize - 1 - std::min(lexeme_.size(), kTokenBufferSize - 1);
    if (run.size() > room) {
        if (!lexemeOverflow_) diag_.report(line_, "Token buffer overflow");
        lexemeOverflow_ = true;
        run = run.substr(0, room);
    }
    lexeme_.append(run);
}

// Takes the longest run that `plain` allows straight from the current piece, with no get() per
// byte. The first byte that needs attention stays unread.
void MenuScanner::takePlainRun(const std::array<bool, 256>& plain) {
    std::string_view run = bulk();
    std::size_t n = 0;
    while (n < run.size() && plain[static_cast<unsigned char>(run[n])]) ++n;
    appendLexemeRun(run.substr(0, n));
    skipBulk(n);
}

void MenuScanner::appendLexeme(int c) {
    if (lexeme_.size() + 1 >= kTokenBufferSize) {
        if (!lexemeOverflow_) diag_.report(line_, "Token buffer overflow");
        lexemeOverflow_ = true;
        return;
    }
    lexeme_ += static_cast<char>(c);
}

int MenuScanner::next(TokenValue& value) {
    // States are tried in a loop until one yields a token. kNoToken means the state changed or
    // something was skipped. tokenLine_ is set before each try, so a token spanning a continued
    // macro carries the line it began on. A `\n` puts the scanner back at a line start, and any
    // other real token marks the line as having one; that mark decides whether a `//` comment
    // takes the whole line.
    value = TokenValue{0, 0, 0, line_};
    pushBackOverflow_ = false;
    for (;;) {
        tokenLine_ = line_;
        int t = kNoToken;
        switch (state_) {
            case State::General:
            case State::Pop:
            case State::Image:
            case State::Accelerators:
            case State::HelpStrings:
            case State::Toolbars:
                t = sectionToken(value);
                break;
            case State::ScreenLabel:
                t = labelText(value, tok::ItemString, false, false);
                break;
            case State::Comment:
                t = skipComment();
                break;
            case State::ImageLabel:
                t = imageLabel();
                break;
            case State::ImageLabelTail:
                t = imageLabelTail(value);
                break;
            case State::AcceleratorLabel:
                t = acceleratorLabel(value);
                break;
            case State::HelpLabel:
                t = labelText(value, tok::HelpString, false, true);
                break;
            case State::ToolbarLabel:
                t = toolbarLabel(value);
                break;
            case State::PopLabel:
                t = popMarker(value);
                break;
            case State::PopLabelText:
                t = labelText(value, tok::ItemString, true, false);
                break;
            case State::LabelClose:
                t = labelClose(value);
                break;
        }
        if (t == kNoToken) continue;
        if (t == '\n') {
            atLineStart_ = true;
            tokenOnLine_ = false;
        } else if (t != 0) {
            tokenOnLine_ = true;
        }
        value.line = tokenLine_;
        return t;
    }
}

// ---- Common lines, taken whole --------------------------------------------------------------------------

bool MenuScanner::readCommonLine(ParseEvent& event) {
    // Refused unless at a line start in the section's own state, with nothing pushed back, nothing
    // left of the current piece and a source that gives whole lines. Only then is the span read
    // next a whole line.
    if (!atLineStart_ || state_ != sectionState_ || pushBackCount_ > 0 || next_ != end_ || sourceEnded_ ||
        !sourceGivesWholeLines_)
        return false;
    std::string_view piece = source_.readSpan();
    if (piece.empty()) {
        sourceEnded_ = true;
        endedAtLineStart_ = true;
        return false;
    }
    // With whole lines, a line comes as its content and then its end as separate spans. An empty
    // line is its end alone, so nothing more is read for it.
    const bool empty = piece == "\n";
    const std::string_view content = empty ? piece.substr(0, 0) : piece;
    const bool taken =
        content.starts_with("**") ? readStarLine(content, event) : readItemLine(content, event);
    if (!taken) {
        // The piece becomes the scanner's current piece from its first byte, so a refused line is
        // read as usual with nothing lost.
        next_ = piece.data();  // left for the scanner to read as usual
        end_ = piece.data() + piece.size();
        return false;
    }
    event.line = line_;
    // The line end is read later, in endCommonLine, after the event has been handed on, because
    // the event's texts view this piece.
    commonLineEndPending_ = !empty;
    return true;
}

bool MenuScanner::readStarLine(std::string_view content, ParseEvent& event) {
    if (content.size() >= kTokenBufferSize - 1) return false;  // too long: the scanner reports it
    const StarLine star = starLineOf(content);
    if (star.token == tok::CommentSection || star.token == 0)
        return false;  // comments: the scanner skips them
    // Changes the section state too, so the lines after a header are read in the new section.
    enterStarLine(star.token);
    event = ParseEvent{};
    event.kind = static_cast<std::uint16_t>(star.token);
    event.label = star.value;
    if (star.token == tok::SubSectionLine) event.subSectionNumber = star.number;
    return true;
}

bool MenuScanner::readItemLine(std::string_view content, ParseEvent& event) {
    // Image labels are left to the scanner.
    static constexpr std::pair<State, std::optional<CommonLabels>> kLabels[] = {
        {State::Pop, CommonLabels::PopUp},
        {State::HelpStrings, CommonLabels::Help},
        {State::General, CommonLabels::Screen},
        {State::Toolbars, CommonLabels::Toolbar},
        {State::Accelerators, CommonLabels::Accelerator},
    };
    // States missing from the table, the image state and every label state, leave the line to the
    // scanner.
    const std::optional<CommonLabels> labels = lookup(kLabels, state_, std::optional<CommonLabels>());
    if (!labels) return false;
    switch (Halyard::readCommonLine(content, *labels, commonLineBytes_, commonLabel_, event)) {
        case CommonLine::Taken:
            return true;
        case CommonLine::Continues:
            // The macro goes on in later lines and continueMacro collects them. When it cannot,
            // the whole line is left to the scanner.
            return continueMacro(event);
        case CommonLine::Left:
            break;
    }
    return false;
}

bool MenuScanner::continueMacro(ParseEvent& event) {
    // The first part is copied out of the piece. The following lines are only peeked at: each one
    // ending in `+` adds its text without the `+`, and the first one that does not end in `+` ends
    // the macro. Example: `a+`, `b+`, `c` gives macro `abc`, with 2 lines to pass over later.
    commonMacro_.assign(event.macro);
    std::size_t lines = 0;
    for (;;) {
        std::optional<std::string_view> next = source_.peekLine(lines + 1);
        if (!next) return false;  // it runs to the end of the input: the scanner reads it as it ends there
        ++lines;
        const bool continues = !next->empty() && next->back() == '+';
        const std::string_view part = continues ? next->substr(0, next->size() - 1) : *next;
        // The limit the scanner reports (a line over its token limit is over this one too).
        if (commonMacro_.size() + part.size() >= kLabelBufferSize) return false;
        commonMacro_ += part;
        if (!continues) break;  // an empty line ends the macro too
    }
    event.macro = commonMacro_;
    commonMacroLines_ = lines;
    return true;
}

void MenuScanner::endCommonLine() {
    // The lines of a continued macro (read only now: the event's texts may lie in the pieces read last), each
    // one's line end before it, then its text, which is in the macro already.
    for (; commonMacroLines_ > 0; --commonMacroLines_) {
        // For each continuation line, the previous line's end is read and counted, then the line's
        // content unless the line is empty. Example: for `a+`, `b+`, `c`, the loop reads the end
        // of a, b, the end of b and c; the step below reads the end of c.
        const bool nextEmpty = source_.peekLine(1)->empty();
        source_.readSpan();
        ++line_;
        if (!nextEmpty) source_.readSpan();
    }
    // An empty span after the line means the input ended there.
    if (commonLineEndPending_ && source_.readSpan().empty()) sourceEnded_ = true;
    commonLineEndPending_ = false;
    ++line_;
}

// ---- Section states -------------------------------------------------------------------------------------

int MenuScanner::sectionToken(TokenValue& v) {
    // Only a line's first character can begin a star line, a blank line or a name tag.
    // atLineStart_ is cleared at once, so the rest of the line takes the usual path.
    bool lineStart = atLineStart_;
    atLineStart_ = false;
    int c = get();
    if (c == kEnd) return 0;
    if (lineStart) {
        if (c == '*') {
            int c2 = get();
            if (c2 == '*') return starLine(v);
            // A single `*` is macro text.
            unget(c2);
        } else if (isBlank(c) || c == '\n') {
            while (isBlank(c)) c = get();
            // A line of blanks only, or an empty line, gives one BlankLine token. Its end is
            // pushed back to come next as `\n`.
            if (c == '\n' || c == kEnd) {
                unget(c);
                return tok::BlankLine;
            }
        } else if (isIdentChar(c)) {
            return nameTagOrMacro(c, v);
        }
    }
    while (isBlank(c)) c = get();
    switch (c) {
        case kEnd:
            return 0;
        case '\n':
            return '\n';
        case '[':
            return beginLabel();
        case ';':
            // `;|` opens a block comment, which may span lines and ends at `|;`.
            if (peek() == '|') {
                get();
                skipBlockComment();
                return kNoToken;
            }
            break;
        case '/':
            if (peek() == '/') {
                // A `//` before any token of the line swallows the line end too, so the whole line
                // gives no token.
                skipLineComment(!tokenOnLine_);
                return kNoToken;
            }
            break;
        default:
            break;
    }
    // Anything else begins a macro that runs to the line end.
    beginLexeme();
    return macro(c, v);
}

int MenuScanner::starLine(TokenValue& v) {
    // The two stars already read are put back into the lexeme, so the whole line is classified.
    // Its line end is left for the next token.
    beginLexeme();
    appendLexeme('*');
    appendLexeme('*');
    int c;
    while ((c = get()) != '\n' && c != kEnd) appendLexeme(c);
    unget(c);
    const StarLine star = starLineOf(lexeme_);
    // Comment lines give no token and switch to the comment state.
    if (!enterStarLine(star.token)) return kNoToken;
    v = store(star.value, star.number);
    return star.token;
}

bool MenuScanner::enterStarLine(int token) {
    // `***COMMENT` runs to the next line beginning with `**`, after which lines are read in the
    // general state.
    if (token == tok::CommentSection) {
        sectionState_ = State::General;
        state_ = State::Comment;
        return false;
    }
    if (token == 0) {
        // A `**comment` line skips every following line up to the next one beginning with `**`.
        // The section state is unchanged, so that line is read in the same section.
        state_ = State::Comment;  // back to the current section afterwards
        return false;
    }
    // Sub-section lines leave the state as it is.
    if (tok::isSectionHeader(token)) {
        sectionState_ = sectionStateOf(token);
        state_ = sectionState_;
    }
    return true;
}

int MenuScanner::nameTagOrMacro(int c, TokenValue& v) {
    // Reads an identifier in bulk. If blanks and then `[` follow, the identifier alone is the name
    // tag and `[` is pushed back for the label. Otherwise the lexeme, still holding the identifier
    // and blanks, goes on as macro text, so `abc def` is one macro.
    beginLexeme();
    while (isIdentChar(c)) {
        appendLexeme(c);
        std::string_view run = bulk();
        std::size_t n = 0;
        while (n < run.size() && isIdentChar(static_cast<unsigned char>(run[n]))) ++n;
        appendLexemeRun(run.substr(0, n));
        skipBulk(n);
        c = get();
    }
    std::size_t identLength = lexeme_.size();
    while (isBlank(c)) {
        appendLexeme(c);
        c = get();
    }
    if (c == '[') {
        unget(c);
        v = store(std::string_view(lexeme_).substr(0, identLength));
        return tok::NameTag;
    }
    return macro(c, v);  // the whole line, from its start, is macro text
}

int MenuScanner::macro(int c, TokenValue& v) {
    // The lexeme may already hold the beginning of the line.
    while (c != '\n' && c != kEnd) {
        appendLexeme(c);
        takeRestOfLine();
        c = get();
    }
    unget(c);
    // A line not ending in `+` is the whole macro.
    if (lexeme_.empty() || lexeme_.back() != '+') {
        v = store(lexeme_);
        return tok::Macro;
    }
    // A continued macro: each line ending with `+` is collected without its `+`.
    std::string collected;
    for (;;) {
        bool continues = !lexeme_.empty() && lexeme_.back() == '+';
        std::string_view part = continues ? std::string_view(lexeme_).substr(0, lexeme_.size() - 1) : lexeme_;
        // The limit covers the whole collected text, not each line. Past it the rest of the
        // current line is skipped and ScanError returned.
        if (collected.size() + part.size() >= kLabelBufferSize) return labelOverflow();
        collected.append(part);
        if (!continues) break;
        // The line end between parts is consumed and never stored, so `a+` followed by `b` gives
        // `ab`. An empty following line adds nothing and ends the macro.
        int lineEnd = get();  // the line end between the parts
        beginLexeme();
        while ((c = get()) != '\n' && c != kEnd) {
            appendLexeme(c);
            takeRestOfLine();
        }
        unget(c);
        if (c == kEnd && lexeme_.empty()) {
            // The last line ended with `+`: the macro ends with it, and so does its line.
            unget(lineEnd);
            break;
        }
    }
    v = store(collected);
    return tok::Macro;
}

void MenuScanner::takeRestOfLine() {
    // Takes up to, not including, the `\n` from the current piece. The caller's loop fetches later
    // pieces.
    std::string_view rest = bulk();
    std::size_t n = rest.find('\n');
    if (n == std::string_view::npos) n = rest.size();
    appendLexemeRun(rest.substr(0, n));
    skipBulk(n);
}

int MenuScanner::skipComment() {
    // Reads line by line. At each line end it looks at the next two characters without taking
    // them, and `**` returns to the section state at a line start, so the star line is read as
    // usual. End of input inside a comment gives 0.
    for (;;) {
        int c = get();
        if (c == kEnd) return 0;
        if (c != '\n') continue;
        int a = get();
        int b = get();
        unget(b);
        unget(a);
        if (a == '*' && b == '*') {
            state_ = sectionState_;
            atLineStart_ = true;
            return kNoToken;
        }
    }
}

void MenuScanner::skipBlockComment() {
    // `|;` ends the comment, so `;||;` is a complete empty one. End of input inside it is
    // reported, and scanning goes on at the end.
    int prev = 0;
    for (;;) {
        int c = get();
        if (c == kEnd) {
            diag_.report(line_, "end of file in comment");
            return;
        }
        if (prev == '|' && c == ';') return;
        prev = c;
    }
}

void MenuScanner::skipLineComment(bool wholeLine) {
    int c;
    while ((c = get()) != '\n' && c != kEnd) {
    }
    if (wholeLine && c == '\n') {
        atLineStart_ = true;  // the line yields no token at all
        return;
    }
    unget(c);
}

void MenuScanner::skipRestOfLine() {
    // The line end stays unread, to come as a `\n` token.
    int c;
    while ((c = get()) != '\n' && c != kEnd) {
    }
    unget(c);
}

// ---- Labels ---------------------------------------------------------------------------------------------

int MenuScanner::beginLabel() {
    // closeValue_ gathers accelerator flags for this label's EndLabel, so it starts empty at each
    // `[`.
    closeValue_ = 0;
    state_ = labelStateOf(sectionState_);
    return tok::BeginLabel;
}

bool MenuScanner::readTrailBytes(int lead, std::string& out, bool imageLabel) {
    out += static_cast<char>(lead);
    // In a double-byte code page, a line end or end of input where a trail byte should be is
    // reported and left unread, and the label fails. Otherwise, a byte the code page does not
    // accept as a trail stays unread, and the bytes taken so far count as they are.
    bool doubleByte = lead_.kind() != LeadBytes::Kind::Utf8;
    for (int i = trailCount(lead); i > 0; --i) {
        int t = get();
        if (doubleByte && (t == '\n' || t == kEnd)) {
            unget(t);
            if (t == '\n') {
                diag_.report(line_,
                             imageLabel ? "End of line in kanji image label" : "End of line in kanji label");
            } else {
                diag_.report(line_,
                             imageLabel ? "End of file in kanji image label" : "End of file in kanji label");
            }
            return false;
        }
        if (t == kEnd || !lead_.acceptsTrail(static_cast<unsigned char>(t))) {
            unget(t);  // not a complete character; the bytes stand on their own
            return true;
        }
        out += static_cast<char>(t);
    }
    return true;
}

// Returns nullopt with the stopping `]`, line end or end of input unread. The text holds at most
// kLabelBufferSize - 1 bytes. A character of more than one byte is added whole, or overflows as a
// whole.
std::optional<int> MenuScanner::readLabelText(std::string& out, bool tabEscape, bool imageLabel) {
    std::string ch;
    for (;;) {
        // Plain text is taken in bulk, up to the length the buffer allows.
        std::string_view run = bulk();
        // `room` stops the bulk run at the limit, so the next byte reaches the single-byte check
        // and overflows there.
        std::size_t n = 0, room = kLabelBufferSize - 1 - std::min(out.size(), kLabelBufferSize - 1);
        while (n < run.size() && n < room && plainLabelChar_[static_cast<unsigned char>(run[n])]) ++n;
        out.append(run.substr(0, n));
        skipBulk(n);
        int c = get();
        if (c == ']' || c == '\n' || c == kEnd) {
            unget(c);
            return std::nullopt;
        }
        if (trailCount(c) > 0) {
            ch.clear();
            if (!readTrailBytes(c, ch, imageLabel)) {
                endLabelState();
                return tok::ScanError;
            }
            if (out.size() + ch.size() >= kLabelBufferSize) return labelOverflow();
            out += ch;
            continue;
        }
        // `\t` becomes a tab only where tabEscape is set; a backslash before any other byte stays
        // as it is.
        if (tabEscape && c == '\\' && peek() == 't') {
            get();
            c = '\t';
        }
        if (out.size() + 1 >= kLabelBufferSize) return labelOverflow();
        out += static_cast<char>(c);
    }
}

int MenuScanner::labelOverflow() {
    // The rest of the line is dropped, its end left unread, and the section state restored, so the
    // line end next comes as `\n` after the ScanError.
    diag_.report(line_, "Maximum buffer size reached.");
    skipRestOfLine();
    state_ = sectionState_;
    return tok::ScanError;
}

int MenuScanner::labelClose(TokenValue& v) {
    // A `]` gives EndLabel carrying the flags gathered in closeValue_. Anything else, the line
    // end, is pushed back to be read by the section state, and the label gets no EndLabel.
    int c = get();
    if (c == kEnd) return 0;
    endLabelState();
    if (c == ']') {
        v = store({}, static_cast<int>(closeValue_));
        return tok::EndLabel;
    }
    unget(c);  // the line ended inside the label
    return kNoToken;
}

int MenuScanner::labelText(TokenValue& v, int token, bool tabEscape, bool keepEmpty) {
    std::string text;
    if (auto error = readLabelText(text, tabEscape, false)) return *error;
    state_ = State::LabelClose;
    // An empty text gives no token unless keepEmpty is set, as for help strings, where `[]` is an
    // empty label.
    if (text.empty() && !keepEmpty) return kNoToken;
    v = store(text);
    return token;
}

int MenuScanner::popMarker(TokenValue& v) {
    // Called once per marker. A recognised marker returns its token and leaves the state at
    // PopLabel for the next one. The first character that is no marker is pushed back, and the
    // rest is label text. Example: `[->~File]` gives BeginHier, ItemGray, then text `File`.
    int c = get();
    switch (c) {
        case kEnd:
            return 0;
        case ']':
            endLabelState();
            return tok::EndLabel;
        case '\n':
            unget(c);
            endLabelState();
            return kNoToken;
        case '-': {
            int d = get();
            if (d == '-') return tok::ItemSeparator;
            if (d == '>') return tok::BeginHier;
            // A `-` or `<` that starts no marker is pushed back with its follower, and both become
            // label text.
            unget(d);
            break;
        }
        case '<': {
            int d = get();
            if (d == '-') return tok::EndHier;
            unget(d);
            break;
        }
        case '~':
            return tok::ItemGray;
        case '!':
        case '/': {
            int d = get();
            // The mark or mnemonic is the one byte after `!` or `/`, stored with its value. A line
            // end, `]`, input end or lead byte there makes both characters plain text.
            if (d != kEnd && d != '\n' && d != ']' && trailCount(d) == 0) {
                char ch = static_cast<char>(d);
                v = store(std::string_view(&ch, 1), d);
                return c == '!' ? tok::ItemMark : tok::ItemMnemonic;
            }
            unget(d);
            break;
        }
        case '^': {
            std::string name;
            int d;
            // Reading stops once the name passes 63 characters, and such a name fails the check
            // below.
            while ((d = get()) != '^' && d != ']' && d != '\n' && d != kEnd && name.size() <= kMaxIconName) {
                name += static_cast<char>(d);
            }
            if (d == '^' && !name.empty() && name.size() <= kMaxIconName) {
                v = store(name);
                return tok::ItemIcon;
            }
            // Everything read is pushed back in reverse, so `^` and the name are read again as
            // text in their order.
            unget(d);
            ungetText(name);
            break;
        }
        case '$':
            if (peek() == '(') {
                unget(c);  // both characters stay part of the label text
                state_ = State::PopLabelText;
                return tok::ItemDiesel;
            }
            break;
        default:
            break;
    }
    unget(c);
    state_ = State::PopLabelText;
    return kNoToken;
}

// Image labels: `[blank]`, `[lib(slide,label)]`, `[lib(slide)]`, `[slide,label]`, `[slide]`, `[ label]`.
int MenuScanner::imageLabel() {
    std::string text;
    // The whole text is read first, then split here into at most three pending tokens, which
    // imageLabelTail hands out one per call. Only a label closed by `]` is split.
    if (auto error = readLabelText(text, false, true)) return *error;
    imageTokens_.clear();
    imageTokenNext_ = 0;
    std::string_view s = text;
    bool closed = peek() == ']';
    // A leading blank gives BlankILabelText with that blank removed. `blank`, in any case, gives
    // BlankIcon. A `(` before any comma gives the library form: `lib(s,l)` gives SlideLib `lib`,
    // SlideName `s` and ILabelText `l`. Otherwise `s,l` gives SlideName and ILabelText.
    if (closed && !s.empty() && isBlank(static_cast<unsigned char>(s[0]))) {
        imageTokens_.push_back({tok::BlankILabelText, std::string(s.substr(1))});
    } else if (closed && platform::iequals(s, "blank")) {
        imageTokens_.push_back({tok::BlankIcon, std::string(s)});
    } else if (closed && !s.empty()) {
        std::size_t open = s.find('(');
        std::size_t comma = s.find(',');
        if (open != std::string_view::npos && (comma == std::string_view::npos || open < comma)) {
            std::string_view lib = s.substr(0, open);
            std::string_view inner = s.substr(open + 1);
            if (!lib.empty() && !inner.empty() && inner.back() == ')') {
                inner.remove_suffix(1);
                std::size_t c = inner.find(',');
                std::string_view slide = inner.substr(0, c);
                if (!slide.empty() && slide.find_first_of("()") == std::string_view::npos) {
                    imageTokens_.push_back({tok::SlideLib, std::string(lib)});
                    imageTokens_.push_back({tok::SlideName, std::string(slide)});
                    if (c != std::string_view::npos)
                        imageTokens_.push_back({tok::ILabelText, std::string(inner.substr(c + 1))});
                }
            }
        } else {
            std::string_view slide = s.substr(0, comma);
            if (!slide.empty() && slide.find(')') == std::string_view::npos) {
                imageTokens_.push_back({tok::SlideName, std::string(slide)});
                if (comma != std::string_view::npos)
                    imageTokens_.push_back({tok::ILabelText, std::string(s.substr(comma + 1))});
            }
        }
    }
    // Any other form, such as `acad(x`, is reported as an error, and the `]` is consumed when
    // present.
    if (imageTokens_.empty()) {
        diag_.report(line_, "Image section parsing error");
        endLabelState();
        if (closed) get();  // the `]`
        return tok::ScanError;
    }
    state_ = State::ImageLabelTail;
    return kNoToken;
}

int MenuScanner::imageLabelTail(TokenValue& v) {
    // When every pending token is out, LabelClose reads the `]`.
    if (imageTokenNext_ == imageTokens_.size()) {
        state_ = State::LabelClose;
        return kNoToken;
    }
    const Pending& p = imageTokens_[imageTokenNext_++];
    v = store(p.text);
    return p.token;
}

// Accelerator labels: `[CONTROL+SHIFT+"S"]`, `["F1"]`.
int MenuScanner::acceleratorLabel(TokenValue& v) {
    int c = get();
    while (isBlank(c)) c = get();
    if (c == kEnd) return 0;
    if (c == '\n') {
        unget(c);
        endLabelState();
        return kNoToken;
    }
    if (c == ']') {
        endLabelState();
        v = store({}, static_cast<int>(closeValue_));
        return tok::EndLabel;
    }
    if (c == '"') {
        // The key runs up to the quote that is followed by `]`; that quote and the `]` end the label.
        std::string key;
        for (;;) {
            int d = get();
            if (d == '\n' || d == kEnd) {
                unget(d);
                endLabelState();
                return tok::ScanError;
            }
            // A quote not followed by `]` belongs to the key, so `["""]` gives the key `"`.
            if (d == '"' && peek() == ']') break;
            if (key.size() + 1 >= kTokenBufferSize) {
                diag_.report(line_, "Token buffer overflow");
                skipRestOfLine();
                endLabelState();
                return tok::ScanError;
            }
            key += static_cast<char>(d);
        }
        state_ = State::LabelClose;
        // The state is LabelClose already, so in `[""]` the `]` still closes the label after the
        // error.
        if (key.empty()) return tok::ScanError;
        const AcceleratorKey accelerator = acceleratorKeyOf(key);
        closeValue_ |= accelerator.flags;
        v = store(accelerator.upper, accelerator.code);
        return tok::AccelChar;
    }
    // A modifier word must be followed directly by `+`. `CONTROL +` and an unknown word are
    // errors, and the `+` after an unknown word is consumed.
    if (isLetter(c)) {
        beginLexeme();
        while (isIdentChar(c)) {
            appendLexeme(c);
            c = get();
        }
        if (c == '+') {
            if (auto bit = acceleratorModifier(lexeme_)) {
                closeValue_ |= *bit;
                return kNoToken;
            }
        } else {
            unget(c);
        }
        return tok::ScanError;
    }
    // Any other character is reported with its value in hex and dropped, giving no token.
    char message[48];
    std::snprintf(message, sizeof message, "Lex -- Unknown character %x", static_cast<unsigned>(c));
    diag_.report(line_, message);
    return kNoToken;
}

// Toolbar labels: `[_Toolbar("Draw", _Floating, _Show, 0, 100, 1)]`, `[_Button("Line", "I16", "I24")]`,
// `[--]`.
int MenuScanner::toolbarLabel(TokenValue& v) {
    // Blanks before each field are skipped. `"` begins a quoted field and `--` a separator. A
    // single `-` begins a bare word.
    int c = get();
    while (isBlank(c)) c = get();
    switch (c) {
        case kEnd:
            return 0;
        case '\n':
            unget(c);
            endLabelState();
            return kNoToken;
        case ']':
            endLabelState();
            return tok::EndLabel;
        case '"':
            return quotedToolField(v);
        case '-':
            if (peek() == '-') {
                get();
                return tok::ToolSeparator;
            }
            break;
        default:
            break;
    }
    return toolbarWord(c, v);
}

int MenuScanner::quotedToolField(TokenValue& v) {
    // The field ends at a quote followed (after blanks) by `,` or `)`; any other quote is text.
    beginLexeme();
    std::string ch;
    for (;;) {
        takePlainRun(plainQuotedChar_);
        int c = get();
        if (c == '\n' || c == kEnd) {
            unget(c);
            return tok::ScanError;
        }
        if (c == '"') {
            // Blanks after a quote are kept aside, so that if the quote turns out to be text they
            // are put back. For a field that ends, the `,` or `)` after it is consumed here.
            // Example: `"a "b",` gives `a "b`.
            std::string blanks;
            int d = get();
            while (isBlank(d)) {
                blanks += static_cast<char>(d);
                d = get();
            }
            if (d == ',' || d == ')') {
                v = store(lexeme_);
                return tok::ToolLabelString;
            }
            unget(d);
            ungetText(blanks);
            appendLexeme(c);
            continue;
        }
        ch.clear();
        if (trailCount(c) > 0) {
            if (!readTrailBytes(c, ch, false)) return tok::ScanError;
        } else {
            ch = static_cast<char>(c);
        }
        for (char b : ch) appendLexeme(static_cast<unsigned char>(b));
    }
}

int MenuScanner::toolbarWord(int c, TokenValue& v) {
    // Reads up to `,`, `)`, `(`, `]`, a line end or end of input, and trims blanks at the word's
    // end. The stopping `,`, `)` or `(` is consumed.
    beginLexeme();
    std::string ch;
    while (c != ',' && c != ')' && c != '(' && c != ']' && c != '\n' && c != kEnd) {
        ch.clear();
        if (trailCount(c) > 0) {
            if (!readTrailBytes(c, ch, false)) return tok::ScanError;
        } else {
            ch = static_cast<char>(c);
        }
        for (char b : ch) appendLexeme(static_cast<unsigned char>(b));
        takePlainRun(plainToolChar_);
        c = get();
    }
    std::string_view word = trimBlanksRight(lexeme_);
    // `_Button(` gives the tool type's token, while an unknown word before `(` is an error.
    if (c == '(') {
        int token = toolTypeToken(word);
        return token != 0 ? token : tok::ScanError;
    }
    // A word stopped by `]` or a line end is an error, and that character is pushed back.
    if (c != ',' && c != ')') {
        unget(c);
        return tok::ScanError;
    }
    // Examples: `_Floating,` gives ToolOrientation 1, `100)` gives ToolLabelNumeric 100, and
    // `Draw,` gives ToolLabelString.
    ToolWord field = toolFieldOf(word);
    v = store(word, field.value);
    return field.token;
}

}  // namespace Halyard
