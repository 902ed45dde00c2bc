// Reading and writing the rules file, line by line, as the analyzer's rule model.
#include "migrate/kvz/search_rule.h"

#include "migrate/kvz/editor/file_access.h"
#include "migrate/platform/text.h"
#include "migrate/platform/whole_file.h"

namespace kvz {

namespace {

// Blanks in front of a rule or a "//" are spaces and tabs, as in the search.
constexpr std::string_view kBlanks = " \t";

bool isKeptLine(std::string_view line) {
    if (line.empty()) return true;
    const auto slashes = line.find("//");
    if (slashes == std::string_view::npos) return false;
    return line.substr(0, slashes).find_first_not_of(kBlanks) == std::string_view::npos;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (auto at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        out.append(text.substr(start, at - start)).append(to);
        start = at + from.size();
    }
    return out.append(text.substr(start));
}

}  // namespace

SearchRule parseRuleLine(std::string_view line) {
    SearchRule rule;
    if (isKeptLine(line)) {
        rule.kept = 1;
        rule.pattern = std::string(line);
        return rule;
    }
    std::string_view rest = line.substr(std::min(line.find_first_not_of(kBlanks), line.size()));
    for (int field = 0; field < 4; ++field) {
        const auto bar = rest.find('|');
        const std::string_view taken = rest.substr(0, bar);
        switch (field) {
            case 0:
                rule.disabled = (!taken.empty() && taken[0] == '1') ? 0 : 1;
                break;
            case 1:
                rule.pattern = std::string(taken);
                break;
            case 2:
                rule.title = std::string(taken);
                break;
            default:
                rule.description = std::string(taken);
                break;
        }
        // With no "|" left the remaining text stays, so the last field repeats into the missing ones.
        if (taken.size() < rest.size()) rest = rest.substr(taken.size() + 1);
    }
    return rule;
}

std::string formatRuleLine(const SearchRule& rule) {
    if (rule.kept) return rule.pattern;
    return std::string(rule.disabled ? "0|" : "1|") + rule.pattern + "|" + rule.title + "|" +
           rule.description;
}

bool LoadRules(const std::string& path, RuleList& rules) {
    std::string content;
    if (platform::readWholeFile(path, &content) != 0) return false;
    RuleList loaded;
    for (const auto& line : platform::splitLines(content)) loaded.push_back(parseRuleLine(line));
    rules = std::move(loaded);
    return true;
}

bool SaveRules(const std::string& path, const RuleList& rules) {
    std::string content;
    for (const auto& rule : rules) content += formatRuleLine(rule) + "\r\n";
    // Written like a source file: through a link to the file itself, with the file's permissions kept.
    std::string error;
    return saveFileContent(path, content, &error);
}

std::string resolveEscapes(std::string_view description) {
    // First every \n, then every \t, over the text that the first pass produced.
    return replaceAll(replaceAll(description, "\\n", "\r\n"), "\\t", "\t");
}

}  // namespace kvz
