// Text helpers shared by every tool: case handling, trimming, splitting and CR LF line files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Upper-cases the single-byte letters a-z; every other byte (including lead and trail bytes of
/// multibyte characters) is kept as it is.
std::string toUpper(std::string_view s);
std::string toLower(std::string_view s);

/// Compares without regard to case (ASCII letters).
bool iequals(std::string_view a, std::string_view b);
/// Three-way comparison without regard to case: <0, 0, >0.
int icompare(std::string_view a, std::string_view b);
bool istartsWith(std::string_view s, std::string_view prefix);
bool iendsWith(std::string_view s, std::string_view suffix);
/// Position of `needle` in `hay` without regard to case, or npos.
std::size_t ifind(std::string_view hay, std::string_view needle, std::size_t from = 0);

/// Removes leading and trailing blanks (space, TAB, CR, LF).
std::string trim(std::string_view s);

/// Splits at every occurrence of `sep`; an empty input gives one empty field.
std::vector<std::string> split(std::string_view s, char sep);
std::string join(const std::vector<std::string>& parts, std::string_view sep);

/// Splits file content into lines, accepting LF and CR LF; a last line without a line end is kept,
/// a final line end does not make an extra empty line.
std::vector<std::string> splitLines(std::string_view content);
/// Joins lines each followed by CR LF.
std::string joinLinesCrLf(const std::vector<std::string>& lines);

/// Replaces "%1", "%2" ... in `pattern` by the given texts in order; markers without a text stay.
std::string fillArgs(std::string_view pattern, const std::vector<std::string>& args);

}  // namespace platform
