// The analyzer's registry values: settings, window position and the editor seeds.
#include "migrate/kvz/settings.h"

#include <cstdio>
#include <vector>

namespace kvz {

namespace {

// The key that readSettings and writeSettings use for all three values; the editor seeds live in
// sibling keys below "Editor" instead.
const std::string kSettingsKey = std::string(kKvzKey) + "\\Settings";

// One editor value with a default text for each of the two editor keys: lspDefault is written to
// "Editor\LSP Files", defaultFilesDefault to "Editor\Default Files".
struct Seed {
    const char* name;
    platform::RegType type;
    const char* lspDefault;
    const char* defaultFilesDefault;
};

// Integers are written as their decimal text here and stored as numbers.
const std::vector<Seed> kEditorSeeds = {
    {"Show tabs", platform::RegType::DWord, "0", "0"},
    {"Tab size", platform::RegType::DWord, "2", "8"},
    {"Case", platform::RegType::DWord, "0", "0"},
    {"Comment End 2", platform::RegType::String, "|;", ""},
    {"Comment Start 2", platform::RegType::String, ";|", ""},
    {"Comment End 1", platform::RegType::String, "", ""},
    {"Comment Start 1", platform::RegType::String, ";", ""},
    {"Background", platform::RegType::String, "255,255,255", "255,255,255"},
    {"Default Text", platform::RegType::String, "0,0,0", "0,0,0"},
    {"SQuote", platform::RegType::String, "255,0,255", "255,0,0"},
    {"Quote", platform::RegType::String, "255,0,255", "255,0,0"},
    {"Keyword", platform::RegType::String, "0,0,255", "0,0,0"},
    {"Comment", platform::RegType::String, "128,128,128", "0,0,0"},
    {"Extra word chars", platform::RegType::String, ":*->_", ""},
    {"Chroma", platform::RegType::DWord, "1", "0"},
    {"Keywords", platform::RegType::String, "lsp.ini", "default.ini"},
};

// A DWord seed's text is parsed with std::stoul, so "8" is stored as the number 8; every other
// type is stored as the text itself. std::stoul throws on empty or non-numeric text, so each DWord
// default in kEditorSeeds has to be decimal digits.
platform::RegValue seedValue(platform::RegType type, const char* text) {
    return type == platform::RegType::DWord ? platform::RegValue::dword(std::stoul(text))
                                            : platform::RegValue::str(text);
}

}  // namespace

// Joined with one backslash, so "LSP" gives kKvzKey followed by "\LSP".
std::string languageKey(const std::string& language) {
    return std::string(kKvzKey) + "\\" + language;
}

// All four %ld conversions must succeed: "10 20 30" converts three and gives nullopt, while text
// after the fourth number is ignored, so "1 2 3 4 x" still parses.
std::optional<WindowRect> parsePosition(const std::string& text) {
    WindowRect r;
    if (std::sscanf(text.c_str(), "%ld %ld %ld %ld", &r.left, &r.top, &r.right, &r.bottom) != 4)
        return std::nullopt;
    return r;
}

// With 64-bit longs each number takes at most 20 characters with its sign, so four numbers, three
// spaces and the terminator need 84 bytes and fit in 96.
std::string formatPosition(const WindowRect& rect) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%ld %ld %ld %ld", rect.left, rect.top, rect.right, rect.bottom);
    return buffer;
}

// A value is used only when present with the expected type; a missing or mistyped value, or a
// Position that does not parse, leaves the default (no position, "KVZ", off).
KvzSettings readSettings(const platform::Registry& registry) {
    KvzSettings s;
    if (const auto position = registry.getValue(kSettingsKey, "Position");
        position && position->type == platform::RegType::String)
        s.position = parsePosition(position->text);
    if (const auto prefix = registry.getValue(kSettingsKey, "CommentPrefix");
        prefix && prefix->type == platform::RegType::String)
        s.commentPrefix = prefix->text;
    // Any nonzero number counts as on, not just 1.
    if (const auto autoComment = registry.getValue(kSettingsKey, "AutoComment");
        autoComment && autoComment->type == platform::RegType::DWord)
        s.autoComment = autoComment->number != 0;
    return s;
}

// When there is no position nothing is written for it, so a Position already in the store stays
// there.
bool writeSettings(platform::Registry& registry, const KvzSettings& settings) {
    bool ok = true;
    if (settings.position)
        ok = registry.setValue(kSettingsKey, "Position",
                               platform::RegValue::str(formatPosition(*settings.position)));
    // The && chain stops at the first failed write: a failed Position skips both later values, and
    // a failed CommentPrefix skips AutoComment.
    return ok &&
           registry.setValue(kSettingsKey, "CommentPrefix",
                             platform::RegValue::str(settings.commentPrefix)) &&
           registry.setValue(kSettingsKey, "AutoComment",
                             platform::RegValue::dword(settings.autoComment ? 1 : 0));
}

bool seedEditorValues(platform::Registry& registry) {
    bool ok = true;
    // The LSP key is seeded before the Default Files key.
    for (const bool lsp : {true, false}) {
        const std::string key =
            std::string(kKvzKey) + (lsp ? "\\Editor\\LSP Files" : "\\Editor\\Default Files");
        for (const auto& seed : kEditorSeeds) {
            const auto current = registry.getValue(key, seed.name);
            // A value already present with the seed's type is left untouched, so values the user
            // changed survive repeated seeding.
            if (current && current->type == seed.type) continue;  // read back and written unchanged
            // The write comes before "&& ok", so after one failure the remaining seeds are still
            // written; the result is false when any write failed.
            ok = registry.setValue(key, seed.name,
                                   seedValue(seed.type, lsp ? seed.lspDefault : seed.defaultFilesDefault)) &&
                 ok;
        }
    }
    return ok;
}

}  // namespace kvz
