// How kvz-scan prints its stops: "path:line:column: title", or one JSON object per line.
#pragma once

#include <string>
#include <string_view>

#include "migrate/kvz/batch_scanner.h"

namespace kvz {

/// One stop as a line of text, line and column 1-based, the column counting bytes; ends with "\n".
std::string formatStopText(const std::string& path, const ScanStop& stop, const SearchRule& rule);
/// One stop as a JSON object on one line (path, line, column, length, title, description with its
/// escapes resolved); ends with "\n".
std::string formatStopJson(const std::string& path, const ScanStop& stop, const SearchRule& rule);
/// A JSON string literal. Valid UTF-8 passes through; every other byte is written as the character of
/// the same number (\u00XX), so that the output is always valid JSON.
std::string jsonString(std::string_view text);

}  // namespace kvz
