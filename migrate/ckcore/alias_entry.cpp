// The rules of alias file lines.
#include "migrate/ckcore/alias_entry.h"

#include <vector>

#include "migrate/ckcore/messages.h"
#include "migrate/platform/text.h"

namespace Halyard {
namespace {

// A decimal number (an optional sign and digits), as a long; nullopt for anything else.
std::optional<long> decimal(std::string_view s) {
    std::string_view digits = !s.empty() && (s[0] == '-' || s[0] == '+') ? s.substr(1) : s;
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    long n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return s[0] == '-' ? -n : n;
}

AliasLineResult reject(const char* message) {
    return {std::nullopt, message};
}

// The line with the `*` of an alias at `column` (nullopt: right after the comma), and `separator` after
// each comma of an external command.
std::string styledLine(const AliasEntry& entry, std::optional<std::size_t> column,
                       std::string_view separator) {
    if (entry.kind == kAliasLine) {
        std::string line = entry.name + ",";
        if (column) line.append(line.size() < *column ? *column - line.size() : 1, ' ');
        return line + "*" + entry.command;
    }
    std::string sep(separator);
    std::string line = entry.name + sep + entry.command + sep + std::to_string(entry.memory);
    if (entry.hasPrompt || entry.returnCode != 0) line += sep + entry.prompt;
    if (entry.returnCode != 0) line += sep + std::to_string(entry.returnCode);
    return line;
}

}  // namespace

AliasLineResult parseAliasLine(std::string_view content) {
    std::string_view line = content.substr(0, kAliasLineLimit);
    std::string trimmed = platform::trim(line);
    if (trimmed.empty() || trimmed[0] == ';') return {};

    std::vector<std::string> fields = platform::split(line, ',');
    for (auto& f : fields) f = platform::trim(f);
    if (fields[0].empty() || fields.size() < 2) return reject(msg::kPgpFirstField);

    AliasEntry entry;
    entry.name = platform::toUpper(fields[0]);
    if (!fields[1].empty() && fields[1][0] == '*') {
        if (fields.size() > 2) return reject(msg::kPgpAliasFields);
        std::string command = fields[1].substr(1);
        if (command.empty() || command.find_first_of(" \t;") != std::string::npos)
            return reject(msg::kPgpSingleWord);
        entry.kind = kAliasLine;
        entry.command = platform::toUpper(command);
        return {entry, nullptr};
    }
    if (fields.size() < 3) return reject(msg::kPgpAsterisk);

    auto memory = decimal(fields[2]);
    if (!memory) return reject(msg::kPgpMemory);
    entry.kind = kExternalCommandLine;
    entry.command = fields[1];
    entry.memory = *memory;
    if (fields.size() > 3) {
        entry.prompt = fields[3];
        entry.hasPrompt = true;
    }
    if (fields.size() > 4 && !fields[4].empty()) {
        auto code = decimal(fields[4]);
        if (!code) return reject(msg::kPgpReturnType);
        entry.returnCode = *code;
    }
    if ((entry.returnCode & kReturnPromptBit) && entry.prompt.empty()) return reject(msg::kPgpPromptMissing);
    if (fields.size() > 5) return reject(msg::kPgpTooManyFields);
    return {entry, nullptr};
}

const char* markAliasLine(FileLine& line) {
    AliasLineResult result = parseAliasLine(line.content());
    line.lineKind = result.entry ? static_cast<std::uint16_t>(result.entry->kind) : 0;
    line.significant = result.entry.has_value();
    line.clearLabel();
    return result.entry ? nullptr : result.error;
}

std::optional<AliasEntry> aliasEntryOf(const FileLine& line) {
    if (line.lineKind != kAliasLine && line.lineKind != kExternalCommandLine) return std::nullopt;
    return parseAliasLine(line.content()).entry;
}

std::string formatAliasLine(const AliasEntry& entry, std::size_t column, std::string_view separator) {
    std::string line = styledLine(entry, column, separator);
    // Only the first characters of a line are read: a line the file's style would make longer is written
    // without blanks, so that it reads back as the same entry.
    if (line.size() > kAliasLineLimit) line = styledLine(entry, std::nullopt, ",");
    return line;
}

}  // namespace Halyard
