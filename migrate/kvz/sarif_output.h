// kvz-scan's SARIF 2.1.0 log: one rule per search rule, one result per stop, so that code-scanning
// services and editors that read SARIF show the stops.
#pragma once

#include <string>
#include <string_view>

#include "migrate/kvz/batch_scanner.h"
#include "migrate/kvz/search_rule.h"

namespace kvz {

/// The rule id of the rule at `index` of the RuleList: "KVZ" and its 1-based place, three digits or more.
std::string sarifRuleId(std::size_t index);

/// The log up to the results: the tool with one reporting descriptor per rule line of `rules` (kept lines
/// left out; a disabled rule is listed as not enabled), then the opening of the results array.
std::string sarifHead(const RuleList& rules);
/// One result for a stop on `lineText` (the stop's line) of the file `path`, with a comma in front; the
/// columns are given in characters of UTF-8 text. The first result of the log drops the comma.
std::string sarifResult(const std::string& path, std::string_view lineText, const ScanStop& stop,
                        const SearchRule& rule);
/// Closes the results, the run and the log.
std::string sarifTail();
/// The artifact location of a path: "file://" and the percent-encoded absolute path, or the encoded
/// relative path as a relative reference.
std::string sarifUri(const std::string& path);

}  // namespace kvz
