// The analyzer's settings in the registry store under the current user's "Software\Korvel\Migration\KVZ".
#pragma once

#include <optional>
#include <string>

#include "migrate/platform/registry.h"

namespace kvz {

/// The application key; settings live below it in "Settings", the editor seeds in "Editor\...".
inline constexpr const char* kKvzKey = "HKEY_CURRENT_USER\\Software\\Korvel\\Migration\\KVZ";
/// The key of the editor's user settings for a language ("LSP").
std::string languageKey(const std::string& language);

/// A window rectangle in screen coordinates.
struct WindowRect {
    long left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const WindowRect&) const = default;
};

struct KvzSettings {
    std::optional<WindowRect> position;  // none: centre the window
    std::string commentPrefix = "KVZ";
    bool autoComment = false;
    bool operator==(const KvzSettings&) const = default;
};

/// "Position" when it holds four numbers (left top right bottom); nullopt otherwise.
std::optional<WindowRect> parsePosition(const std::string& text);
/// The rectangle as "%ld %ld %ld %ld".
std::string formatPosition(const WindowRect& rect);

/// Reads "Position", "CommentPrefix" (default "KVZ") and "AutoComment" (default 0).
KvzSettings readSettings(const platform::Registry& registry);
/// Writes the three values (no "Position" when there is none). False when the store cannot be written.
bool writeSettings(platform::Registry& registry, const KvzSettings& settings);

/// Reads each editor value of "Editor\LSP Files" and then "Editor\Default Files" with its default and
/// writes it back, so that all of them exist afterwards. A value of the wrong type counts as missing.
bool seedEditorValues(platform::Registry& registry);

}  // namespace kvz
