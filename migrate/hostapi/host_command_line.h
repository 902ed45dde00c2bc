// The host's executable name, its temporary files, the command line that opens a drawing and runs a
// script, and Morlang string literals for the scripts the host reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hostapi {

/// File name of the host's executable in its install folder.
inline constexpr char kExecutableName[] = "vexa.exe";
/// Pattern of the host's own temporary files in its temporary folder.
inline constexpr char kTempFilePattern[] = "*.VX$";
/// The switches between the drawing and the script.
inline constexpr char kNoLogoSwitch[] = "/nologo";
inline constexpr char kScriptSwitch[] = "/b";

/// `text` as a Morlang string literal: in double quotes, with '"' and '\\' escaped by a backslash and line
/// breaks, tabs and carriage returns written as \n, \t and \r, so that the host reads back exactly `text`.
inline std::string morlangString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
            case '\\':
                out += '\\';
                out += c;
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out + '"';
}

/// The command line as separate arguments for process creation (no quotes needed there):
/// drawing, "/nologo", "/b", script.
inline std::vector<std::string> commandArguments(std::string_view drawing, std::string_view script) {
    return {std::string(drawing), kNoLogoSwitch, kScriptSwitch, std::string(script)};
}

}  // namespace hostapi
