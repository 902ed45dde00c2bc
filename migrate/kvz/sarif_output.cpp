// Writing the SARIF 2.1.0 log of kvz-scan by hand: the document is small and its shape fixed.
#include "migrate/kvz/sarif_output.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "migrate/kvz/scan_output.h"

namespace kvz {

namespace {

/// The description with its \n and \t escapes made real, lines ended by LF.
std::string resolved(const std::string& description) {
    // Dropping every CR leaves LF as the only line end, so a resolved "a\r\nb" becomes "a\nb".
    std::string text = resolveEscapes(description);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

/// Characters (UTF-8 lead bytes and single bytes) in front of byte `column` of `line`.
std::size_t characterColumn(std::string_view line, std::size_t column) {
    // Counts the bytes that are not continuation bytes (10xxxxxx) in front of `column`, stopping
    // at the line's end; for "é=1" (C3 A9 3D) and column 3, C3 and 3D count and A9 does not,
    // giving 2.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < column && i < line.size(); ++i)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++characters;
    return characters;
}

}  // namespace

std::string sarifRuleId(std::size_t index) {
    char id[32];
    // The index is 0-based and counts kept lines too, so index 0 gives "KVZ001" and index 999
    // gives "KVZ1000"; head and results use the same index, so their ids agree.
    std::snprintf(id, sizeof id, "KVZ%03zu", index + 1);
    return id;
}

std::string sarifUri(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = path.empty() || path[0] != '/' ? "" : "file://";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High nibble first, upper-case hex: byte 0xE9 gives "%E9", and each byte of a
            // multi-byte UTF-8 character is encoded on its own.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string sarifHead(const RuleList& rules) {
    std::string out =
        "{\n"
        "  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n"
        "  \"version\": \"2.1.0\",\n"
        "  \"runs\": [\n"
        "    {\n"
        "      \"tool\": {\n"
        "        \"driver\": {\n"
        "          \"name\": \"kvz-scan\",\n"
        "          \"fullName\": \"Morlang Compatibility Analyzer\",\n"
        "          \"version\": \"1.1\",\n"
        "          \"rules\": [";
    // Kept lines are skipped, so the first descriptor written need not be index 0; `first` puts
    // the comma only between descriptors.
    bool first = true;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const SearchRule& rule = rules[i];
        if (rule.kept) continue;
        out += first ? "\n" : ",\n";
        first = false;
        out += "            {\"id\": " + jsonString(sarifRuleId(i)) +
               ", \"name\": " + jsonString(rule.title) +
               ", \"shortDescription\": {\"text\": " + jsonString(rule.title) +
               "}, \"fullDescription\": {\"text\": " + jsonString(resolved(rule.description)) +
               "}, \"defaultConfiguration\": {\"enabled\": " + (rule.disabled ? "false" : "true") +
               ", \"level\": \"warning\"}, \"properties\": {\"pattern\": " + jsonString(rule.pattern) + "}}";
    }
    // The columns of every result are counted in code points, which is what characterColumn
    // counts.
    out +=
        "\n          ]\n"
        "        }\n"
        "      },\n"
        "      \"columnKind\": \"unicodeCodePoints\",\n"
        "      \"results\": [";
    return out;
}

std::string sarifResult(const std::string& path, std::string_view lineText, const ScanStop& stop,
                        const SearchRule& rule) {
    // Both ends are converted from byte columns to character columns and made 1-based; on "ab cde"
    // a stop at byte 3 of length 3 gives startColumn 4 and endColumn 7, one past the last
    // character.
    const std::size_t start = characterColumn(lineText, stop.column);
    const std::size_t end = characterColumn(lineText, stop.column + stop.length);
    // Every result starts with ",\n"; runScan strips the comma from the first one it writes.
    return ",\n        {\"ruleId\": " + jsonString(sarifRuleId(stop.rule)) +
           ", \"level\": \"warning\", \"message\": {\"text\": " + jsonString(rule.title) +
           "}, \"locations\": [{\"physicalLocation\": {\"artifactLocation\": {\"uri\": " +
           jsonString(sarifUri(path)) + "}, \"region\": {\"startLine\": " + std::to_string(stop.line + 1) +
           ", \"startColumn\": " + std::to_string(start + 1) + ", \"endColumn\": " + std::to_string(end + 1) +
           "}}}]}";
}

std::string sarifTail() {
    // Closes, in order, the results array, the run object, the runs array and the log object.
    return "\n      ]\n    }\n  ]\n}\n";
}

}  // namespace kvz
