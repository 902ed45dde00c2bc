// The analyzer's matcher over compiled, cached patterns.
#include "migrate/kvz/regexp_finder.h"

namespace kvz {

// Two caches, one per ignore-case setting, so a pattern compiled with one setting is never handed
// out for the other; entries are kept, so each pattern text is compiled once per setting.
std::shared_ptr<const RegexPattern> CRegExpFinder::compiled(const std::string& pattern) {
    auto& cache = cache_[ignoreCase_ ? 1 : 0];
    auto found = cache.find(pattern);
    if (found == cache.end())
        found = cache.emplace(pattern, RegexPattern::compile(pattern, {.ignoreCase = ignoreCase_})).first;
    return found->second;
}

MatchResult CRegExpFinder::Find(const std::string& pattern, std::string_view text) {
    // An empty pattern is answered at once, never compiled or cached.
    if (pattern.empty()) return {};
    return compiled(pattern)->match(text, 0, scratch_);
}

}  // namespace kvz
