// The analyzer's matcher: first-match search of a pattern in a text, patterns compiled once and cached.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "migrate/kvz/editor/regex_pattern.h"

namespace kvz {

/// Created once and reused; only the pattern changes between calls. Not shared between threads.
class CRegExpFinder {
  public:
    /// Ignore-case is off when the finder is created, like the platform's regex object.
    void setIgnoreCase(bool on) { ignoreCase_ = on; }
    bool ignoreCase() const { return ignoreCase_; }

    /// First match of `pattern` in `text`: Found with index and length in bytes of `text`; NotFound (always
    /// for an empty pattern); Failed with the compiler's or the engine's message.
    MatchResult Find(const std::string& pattern, std::string_view text);
    /// The compiled form of `pattern` with the current ignore-case setting, compiled on first use.
    std::shared_ptr<const RegexPattern> compiled(const std::string& pattern);

  private:
    bool ignoreCase_ = false;
    std::unordered_map<std::string, std::shared_ptr<const RegexPattern>> cache_[2];
    MatchScratch scratch_;
};

}  // namespace kvz
