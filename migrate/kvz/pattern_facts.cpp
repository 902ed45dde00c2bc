// Required texts of a pattern, found by walking its top-level sequence of atoms.
#include "migrate/kvz/pattern_facts.h"

#include <cctype>
#include <optional>

namespace kvz {

namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

/// Whether the pattern uses a construct that changes how the rest reads or what a position means.
bool usesSpecialConstructs(std::string_view p) {
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        if (p[i] == '\\') {
            if (std::string_view("QEAzZGK").find(p[i + 1]) != std::string_view::npos) return true;
            ++i;
        } else if (p[i] == '(' &&
                   (p[i + 1] == '*' || (p[i + 1] == '?' && (i + 2 >= p.size() || p[i + 2] != ':')))) {
            return true;
        }
    }
    return false;
}

/// Whether a quantifier is possessive ("*+", "++", "?+", "}+"). A possessive repeat that can take a line
/// break keeps it in a whole-file search and never gives it back, so it may fail there where the line on
/// its own matches. A "}" that closes no quantifier counts too; that only costs the whole-file search.
bool usesPossessiveQuantifier(std::string_view p) {
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        if (p[i] == '\\') {
            ++i;
        } else if (p[i] == '[') {
            // Past the class: "[]" and "[^]" are whole classes here; "[:name:]" may stand inside one.
            if (p[i + 1] == '^') ++i;
            if (i + 1 < p.size() && p[i + 1] == ']') {
                ++i;
                continue;
            }
            for (++i; i < p.size() && p[i] != ']'; ++i) {
                if (p[i] == '\\') {
                    ++i;
                } else if (p.substr(i, 2) == "[:") {
                    const std::size_t close = p.find(":]", i + 2);
                    if (close != std::string_view::npos) i = close + 1;
                }
            }
        } else if (std::string_view("*+?}").find(p[i]) != std::string_view::npos && p[i + 1] == '+') {
            return true;
        }
    }
    return false;
}

/// The index of the "]" that closes the class opened at `open`; npos when it does not close or holds a
/// nested "[" (POSIX classes), which the walk does not follow.
std::size_t classEnd(std::string_view p, std::size_t open) {
    std::size_t j = open + 1;
    if (j < p.size() && p[j] == '^') ++j;
    if (j < p.size() && p[j] == ']') return j;  // "[]" and "[^]" are complete classes in this dialect
    for (; j < p.size(); ++j) {
        if (p[j] == '\\') {
            ++j;
        } else if (p[j] == '[') {
            return std::string_view::npos;
        } else if (p[j] == ']') {
            return j;
        }
    }
    return std::string_view::npos;
}

/// The index of the ")" that closes the group opened at `open`; npos when it does not close.
std::size_t groupEnd(std::string_view p, std::size_t open) {
    int depth = 0;
    for (std::size_t j = open; j < p.size(); ++j) {
        if (p[j] == '\\') {
            ++j;
        } else if (p[j] == '[') {
            j = classEnd(p, j);
            if (j == std::string_view::npos) return j;
        } else if (p[j] == '(') {
            ++depth;
        } else if (p[j] == ')' && --depth == 0) {
            return j;
        }
    }
    return std::string_view::npos;
}

/// A quantifier at `i`: how many repetitions it needs at least, and where the text after it starts.
/// nullopt when there is none; a "{" that is not a valid quantifier gives minimum -1 (give up).
struct Quantifier {
    int minimum;
    std::size_t next;
};
std::optional<Quantifier> quantifierAt(std::string_view p, std::size_t i) {
    if (i >= p.size()) return std::nullopt;
    Quantifier q{0, i + 1};
    if (p[i] == '+') {
        q.minimum = 1;
    } else if (p[i] == '{') {
        std::size_t j = i + 1;
        const std::size_t digits = j;
        int minimum = 0;
        while (j < p.size() && std::isdigit(static_cast<unsigned char>(p[j])) && minimum < 100000)
            minimum = minimum * 10 + (p[j++] - '0');
        if (j == digits) return Quantifier{-1, i};
        if (j < p.size() && p[j] == ',') {
            ++j;
            while (j < p.size() && std::isdigit(static_cast<unsigned char>(p[j]))) ++j;
        }
        if (j >= p.size() || p[j] != '}') return Quantifier{-1, i};
        q = {minimum, j + 1};
    } else if (p[i] != '?' && p[i] != '*') {
        return std::nullopt;
    }
    if (q.next < p.size() && (p[q.next] == '?' || p[q.next] == '+')) ++q.next;  // lazy or possessive
    return q;
}

}  // namespace

PatternFacts analysePattern(std::string_view p) {
    PatternFacts facts;
    if (usesSpecialConstructs(p)) return facts;
    facts.wholeTextSafe = !usesPossessiveQuantifier(p);
    std::vector<std::string> runs;
    std::string run;
    auto endRun = [&] {
        if (!run.empty()) runs.push_back(run);
        run.clear();
    };
    std::size_t i = 0;
    while (i < p.size()) {
        const char c = p[i];
        std::optional<char> literal;
        if (c == '|' || c == ')' || c == '*' || c == '+' || c == '?' || c == '{') {
            return {{}, facts.wholeTextSafe};  // alternation or a stray operator: nothing is certain
        } else if (c == '(' || c == '[') {
            const std::size_t end = c == '(' ? groupEnd(p, i) : classEnd(p, i);
            if (end == std::string_view::npos) return {{}, facts.wholeTextSafe};
            i = end + 1;
        } else if (c == '.' || c == '^' || c == '$') {
            ++i;
        } else if (c == '\\') {
            if (i + 1 >= p.size()) return {{}, facts.wholeTextSafe};
            const char d = p[i + 1];
            i += 2;
            if (!std::isalnum(static_cast<unsigned char>(d))) {
                literal = d;
            } else if (std::isdigit(static_cast<unsigned char>(d))) {
                while (i < p.size() && std::isdigit(static_cast<unsigned char>(p[i]))) ++i;  // backreference
            } else if (std::string_view("dDwWsSbBhHvVRXNnrtfea").find(d) == std::string_view::npos) {
                return {{},
                        facts.wholeTextSafe};  // escapes with arguments (\x, \u, \p, \g ...) are not followed
            }
        } else {
            literal = c;
            ++i;
        }
        const auto q = quantifierAt(p, i);
        if (q && q->minimum < 0) return {{}, facts.wholeTextSafe};
        if (literal && (!q || q->minimum >= 1)) run += lower(*literal);
        if (!literal || q) endRun();  // anything but a single literal character breaks the run
        if (q) i = q->next;
    }
    endRun();
    facts.requiredRuns = std::move(runs);
    return facts;
}

}  // namespace kvz
