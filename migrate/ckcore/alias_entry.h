// One line of a command alias file: an alias (ALIAS,*COMMAND) or an external command
// (NAME,OS-COMMAND,MEMORY[,PROMPT[,RETURN-CODE]]), or the error that rejects it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "migrate/ckcore/file_line.h"

namespace Halyard {

/// Line kinds of alias files in the file image.
constexpr int kExternalCommandLine = 60000;
constexpr int kAliasLine = 60001;
/// Only this many characters of a line are read.
constexpr std::size_t kAliasLineLimit = 99;
/// Return-code bit that asks for a prompt.
constexpr long kReturnPromptBit = 0x2;

struct AliasEntry {
    int kind = kAliasLine;
    std::string name;     // upper-cased alias or command name
    std::string command;  // alias: the command without `*`, upper-cased; external: the OS command
    std::string prompt;   // external commands; may be empty
    bool hasPrompt = false;
    long memory = 0;
    long returnCode = 0;
};

struct AliasLineResult {
    std::optional<AliasEntry> entry;  // an accepted line
    const char* error = nullptr;      // the message ("... line %d ...") of a rejected line
};

/// Reads one line's content (without its line end). Comment and blank lines give neither entry nor error.
AliasLineResult parseAliasLine(std::string_view content);

/// Marks one line of an alias file (its kind) from its text. Returns the error message of a rejected
/// line, null otherwise.
const char* markAliasLine(FileLine& line);

/// The entry of a line marked as an alias or external command (name, command, prompt and memory value are
/// read from its text when asked for); nullopt for other lines.
std::optional<AliasEntry> aliasEntryOf(const FileLine& line);

/// The line text for an entry in a file's style: `column` is where the `*` of an alias stands (at least
/// one blank after the comma), `separator` what follows each comma of an external command (", " or ",").
/// A line that would grow beyond kAliasLineLimit in that style is written without blanks instead.
std::string formatAliasLine(const AliasEntry& entry, std::size_t column, std::string_view separator);

}  // namespace Halyard
