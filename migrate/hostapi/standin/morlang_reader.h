// Reads Morlang source text into values: lists, strings, numbers, symbols and quote.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "migrate/hostapi/standin/morlang_value.h"

namespace vexa::morlang {

/// Reads every expression of `text`. On a syntax error returns nullopt and fills `error`.
std::optional<List> readAll(std::string_view text, std::string* error);

/// True when `text` holds no unclosed list or string (so a command line can stop collecting lines).
bool isBalanced(std::string_view text);

}  // namespace vexa::morlang
