// Fuzz target: any rules and any source text. kvz-scan's whole-file scanner must stop exactly where the
// interactive search stops (Recheck, then Find until the file is complete), whatever the patterns are.
// Input: the rules file's text, a byte 0x01, then the source file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "migrate/kvz/batch_scanner.h"
#include "migrate/kvz/line_search.h"
#include "migrate/kvz/regexp_finder.h"
#include "migrate/platform/text.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

/// The analyzer's matcher as the interactive search uses it.
class FinderMatcher final : public kvz::RuleMatcher {
  public:
    explicit FinderMatcher(const kvz::RuleList& rules) : rules_(rules) { finder_.setIgnoreCase(true); }
    kvz::MatchResult matchRule(std::size_t rule, std::string_view text) override {
        return finder_.Find(rules_[rule].pattern, text);
    }

  private:
    const kvz::RuleList& rules_;
    kvz::CRegExpFinder finder_;
};

/// The stops of the interactive search: each line as the editor holds it, walked from its start and
/// again after every selected match.
std::vector<kvz::ScanStop> interactiveStops(const kvz::RuleList& rules, std::string_view source) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (rules[i].active()) order.push_back(i);
    FinderMatcher matcher(rules);
    std::vector<kvz::ScanStop> stops;
    const auto lines = platform::splitLines(source);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        std::size_t column = 0;
        while (auto hit = kvz::walkLine(lines[l], column, order, matcher)) {
            stops.push_back({l, hit->column, hit->length, hit->rule});
            column = hit->column + hit->length;
        }
    }
    return stops;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\x01');
    if (split == std::string_view::npos) return 0;
    kvz::RuleList rules;
    for (const auto& line : platform::splitLines(input.substr(0, split))) {
        if (rules.size() == 8) break;  // a handful of rules says as much as many
        rules.push_back(kvz::parseRuleLine(line));
    }
    const std::string_view source = input.substr(split + 1);
    const kvz::ScanRules scanRules(rules, nullptr);
    kvz::FileScanner scanner(scanRules, nullptr);
    check(scanner.scan(source) == interactiveStops(rules, source));
    return 0;
}
