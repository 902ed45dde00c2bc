// Shared helpers of the conversion: reporting refused host calls, and layer state names compared and
// upper-cased character by character in the active code page.
#pragma once

#include <string>
#include <string_view>

#include "migrate/hostapi/vexa_error_status.h"

namespace lsconvert {

/// Shows "!VxLSConvert@<place>: <host's error text>" in an alert box.
void alertHostError(int place, Vexa::ErrorStatus status);
/// Hands "!layer_util.h@<place>: <host's error text>" to the host's fatal-error service; does not return.
[[noreturn]] void internalError(int place, Vexa::ErrorStatus status);

/// Upper-cases every character (multibyte characters included) of text in the active code page.
std::string upperName(std::string_view name);
/// Equal without regard to case, character by character.
bool sameName(std::string_view a, std::string_view b);

}  // namespace lsconvert
