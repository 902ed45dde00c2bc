// The rule model of the analyzer: one SearchRule per line of the rules file, kept in file order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvz {

/// One line of the rules file. A kept line (comment or empty line) holds its raw text in `pattern`.
struct SearchRule {
    std::string pattern;
    std::string title;
    std::string description;  // escapes \n and \t not yet resolved
    int disabled = 0;
    int kept = 0;

    bool operator==(const SearchRule&) const = default;
    /// Takes part in searches: a rule line that is switched on.
    bool active() const { return kept == 0 && disabled == 0; }
};

/// The rules in file order; the search tries them in this order.
using RuleList = std::vector<SearchRule>;

/// The rules file's fixed name, opened relative to the current folder by the analyzer.
inline constexpr const char* kRulesFileName = "rules.kvz";

/// Reads one line (without its line end): a kept line when it is empty or holds only blanks in front of
/// its first "//"; otherwise a rule cut into four fields at "|" (missing fields repeat the last one,
/// text after a fourth "|" is dropped, leading blanks of the line are dropped).
SearchRule parseRuleLine(std::string_view line);
/// The line written for an entry: the raw text of a kept line, else "1|" or "0|" and the three fields.
std::string formatRuleLine(const SearchRule& rule);

/// Replaces `rules` with the entries of the rules file at `path`. Lines end with LF or CR LF.
/// Returns false, leaving `rules` untouched, when the file cannot be read.
bool LoadRules(const std::string& path, RuleList& rules);
/// Writes every entry back, each line ending in CR LF. The file is replaced atomically: on failure it keeps
/// its previous content and false is returned.
bool SaveRules(const std::string& path, const RuleList& rules);

/// The description as shown: every \n becomes CR LF, then every \t a tab.
std::string resolveEscapes(std::string_view description);

}  // namespace kvz
