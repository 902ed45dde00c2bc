// Reads Morlang source text.
#include "migrate/hostapi/standin/morlang_reader.h"

#include <charconv>
#include <cmath>

namespace vexa::morlang {
namespace {

// A cursor over the source: i_ is the read position, and line_ counts the newlines passed so far
// for error messages.
class Reader {
  public:
    explicit Reader(std::string_view text) : s_(text) {}

    /// Skips blanks and comments; false at the end of the text.
    bool skip() {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == ';') {
                while (i_ < s_.size() && s_[i_] != '\n') ++i_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') {
                if (c == '\n') ++line_;
                ++i_;
            } else {
                return true;
            }
        }
        return false;
    }

    bool read(Value* out, std::string* error, int depth = 0) {
        // Each nested list or quote adds one level, and more than 500 levels is refused before
        // recursion goes deeper.
        if (depth > 500) return fail(error, "lists nested too deep");
        if (!skip()) return fail(error, "unexpected end of text");
        char c = s_[i_];
        if (c == '(') {
            ++i_;
            List items;
            while (true) {
                // Reached when the text ends while a list is still open.
                if (!skip()) return fail(error, "missing )");
                if (s_[i_] == ')') {
                    ++i_;
                    break;
                }
                Value v;
                if (!read(&v, error, depth + 1)) return false;
                items.push_back(std::move(v));
            }
            *out = Value::list(std::move(items));
            return true;
        }
        if (c == ')') return fail(error, "unexpected )");
        if (c == '\'') {
            ++i_;
            Value v;
            if (!read(&v, error, depth + 1)) return false;
            *out = Value::list({Value::sym("QUOTE"), v});
            return true;
        }
        if (c == '"') return readString(out, error);
        return readAtom(out);
    }

    int line() const { return line_; }

  private:
    bool fail(std::string* error, const std::string& msg) {
        *error = "line " + std::to_string(line_) + ": " + msg;
        return false;
    }

    bool readString(Value* out, std::string* error) {
        ++i_;
        std::string text;
        while (i_ < s_.size() && s_[i_] != '"') {
            char c = s_[i_++];
            if (c == '\n') ++line_;
            // A backslash that is the last character is kept as is; the loop then ends at the end
            // of the text and reports the missing quote.
            if (c != '\\' || i_ >= s_.size()) {
                text += c;
                continue;
            }
            char e = s_[i_++];
            switch (e) {
                case 'n':
                    text += '\n';
                    break;
                case 't':
                    text += '\t';
                    break;
                case 'r':
                    text += '\r';
                    break;
                // \e stands for the escape character.
                case 'e':
                    text += '\x1B';
                    break;
                default:
                    text += e;
                    break;  // \" \\ and anything else stand for themselves
            }
        }
        // The loop stopped at the end of the text rather than at a closing quote.
        if (i_ >= s_.size()) return fail(error, "string without its closing quote");
        ++i_;
        *out = Value::str(std::move(text));
        return true;
    }

    bool readAtom(Value* out) {
        std::size_t start = i_;
        while (i_ < s_.size()) {
            char c = s_[i_];
            // Blanks, parentheses, quotes and ';' end a token without being consumed, so "abc)"
            // reads abc and leaves ")" for the list loop.
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '(' || c == ')' || c == '"' ||
                c == ';' || c == '\'')
                break;
            ++i_;
        }
        std::string_view tok = s_.substr(start, i_ - start);
        const char* first = tok.data();
        const char* last = tok.data() + tok.size();
        // A leading '+' is dropped so "+12" reads as 12. "+" on its own leaves an empty range,
        // fails both number parses and becomes the symbol +.
        if (!tok.empty() && *first == '+') ++first;
        long long n = 0;
        auto [p, ec] = std::from_chars(first, last, n);
        if (ec == std::errc() && p == last && first != last) {
            // Integers beyond 32 bits read as reals, as the host does.
            if (n >= INT32_MIN && n <= INT32_MAX)
                *out = Value::integer(static_cast<std::int32_t>(n));
            else
                *out = Value::real(static_cast<double>(n));
            return true;
        }
        // Too many digits for a long long: from_chars reports out of range with p at the end, and
        // strtod reads the whole token, sign included.
        if (ec == std::errc::result_out_of_range && p == last) {
            *out = Value::real(std::strtod(std::string(tok).c_str(), nullptr));
            return true;
        }
        double d = 0;
        auto [pd, ecd] = std::from_chars(first, last, d);
        // Tokens such as "1.5" or "1e3" become reals. A value outside the range of a double fails
        // these checks and becomes a symbol.
        if (ecd == std::errc() && pd == last && first != last && std::isfinite(d)) {
            *out = Value::real(d);
            return true;
        }
        std::string name(tok);
        *out = (name == "nil" || name == "NIL" || name == "Nil") ? Value::nil() : Value::sym(name);
        return true;
    }

    std::string_view s_;
    std::size_t i_ = 0;
    int line_ = 1;
};

}  // namespace

// Reads forms until only blanks and comments remain; the first syntax error discards every form
// read so far.
std::optional<List> readAll(std::string_view text, std::string* error) {
    Reader r(text);
    List forms;
    while (r.skip()) {
        Value v;
        if (!r.read(&v, error)) return std::nullopt;
        forms.push_back(std::move(v));
    }
    return forms;
}

bool isBalanced(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == ';') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        }
    }
    // More closing than opening parentheses still counts as balanced. Only an open string or an
    // open list keeps the text unbalanced.
    return !inString && depth <= 0;
}

}  // namespace vexa::morlang
