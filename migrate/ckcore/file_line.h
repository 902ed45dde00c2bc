// One line of a file image: its bytes exactly as read, and what the parser recognised on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Halyard {

struct FileLine {
    std::string text;              // the line exactly as read, with its line end
    std::string label;             // cleaned item label; alias lines: the alias or external command name
    std::string command;           // alias lines: the command
    std::string prompt;            // external-command lines: the prompt
    std::int32_t depth = 0;        // nesting inside a pop-up menu: 1 title, 2 top-level items, ...
    std::int32_t lineKind = 0;     // parse event kind (60000 external command, 60001 alias); 0: none
    std::int32_t sectionKind = 0;  // code of the section the line belongs to
    std::int32_t entryValue = 0;   // alias lines: the memory value of an external command
    bool isToolbarDefinition = false;
    bool opensGroup = false;  // a pop-up menu title or a `->` item
    bool significant = false;
    std::int32_t lineId = 0;

    /// The text without its line end (LF or CR LF).
    std::string_view content() const {
        return std::string_view(text).substr(0, text.size() - lineEnd().size());
    }
    /// The line end: "\r\n", "\n", or empty for a last line without one.
    std::string_view lineEnd() const {
        std::string_view t = text;
        if (t.ends_with("\r\n")) return "\r\n";
        if (t.ends_with('\n')) return "\n";
        return {};
    }
};

}  // namespace Halyard
