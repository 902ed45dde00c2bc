// A regular expression compiled once (PCRE2 with JIT) and matched from any number of threads.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kvz {

/// Per-thread working memory for matching: match data, match context and a JIT stack.
class MatchScratch {
  public:
    MatchScratch();
    ~MatchScratch();
    MatchScratch(const MatchScratch&) = delete;
    MatchScratch& operator=(const MatchScratch&) = delete;

  private:
    friend class RegexPattern;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Outcome of one match: found (with start and length in bytes of the subject), not found, or an error of
/// the engine for this subject (for example its backtracking limit), described in `error`.
struct MatchResult {
    enum Kind { Found, NotFound, Failed } kind = NotFound;
    std::size_t index = 0;
    std::size_t length = 0;
    std::string error;
};

/// The dialect is ECMAScript-like over single bytes: case folding of ASCII letters, "$" only at the end of
/// the subject, \u escapes, a backreference to an unset group matching empty. Empty matches are never
/// reported: a pattern that could match nothing finds its first non-empty match instead.
class RegexPattern {
  public:
    struct Options {
        bool ignoreCase = true;
        /// "^" and "$" also match at line breaks (LF, CR LF or CR) inside the subject.
        bool multiline = false;
    };

    /// Compiles `pattern`; a pattern that does not compile gives an object with ok() false and the
    /// compiler's message (with the offset) in error().
    static std::shared_ptr<const RegexPattern> compile(std::string_view pattern, Options options);
    ~RegexPattern();
    RegexPattern(const RegexPattern&) = delete;
    RegexPattern& operator=(const RegexPattern&) = delete;

    bool ok() const { return code_ != nullptr; }
    const std::string& error() const { return error_; }

    /// First match in `subject` at or after `from`. Lookbehinds may look in front of `from`.
    MatchResult match(std::string_view subject, std::size_t from, MatchScratch& scratch) const;
    /// A match that starts exactly at `at`, as `match` would find it there.
    MatchResult matchAt(std::string_view subject, std::size_t at, MatchScratch& scratch) const;
    /// How many characters in front of a position the pattern may look at (lookbehind, \b, \B, \A).
    std::size_t maxLookbehind() const;

  private:
    RegexPattern() = default;
    MatchResult run(std::string_view subject, std::size_t from, unsigned options,
                    MatchScratch& scratch) const;
    struct Code;
    Code* code_ = nullptr;
    std::string error_;
};

}  // namespace kvz
