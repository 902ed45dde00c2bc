// The editor's message texts 22600 to 22608.
#include "migrate/kvz/editor/edit_messages.h"

#include "migrate/platform/text.h"
#include "migrate/platform/ui_services.h"

namespace kvz {

namespace {

// An unknown id gives an empty text, so editorMessage then returns an empty string too. "%1" marks
// where the text argument goes and "%d" where the number goes.
const char* messageText(int id) {
    switch (id) {
        case IDS_SEC_READONLY_FILE:
            return "The file '%1' exists and is read-only. Please save to a different filename.";
        case IDS_SEC_NOT_FOUND:
            return "Cannot find the string '%1'.";
        case IDS_SEC_FINISHED:
            return "Finished searching for '%1'.";
        case IDS_SEC_READONLY_TEXT:
            return "Text is read-only. Cannot perform replace.";
        case IDS_SEC_LINE_TOO_LONG:
            return "Cannot replace text. Line would exceed %d characters.";
        case IDS_SEC_REPLACED_SELECTION:
            return "The selection has been searched and %d replacements were made.";
        case IDS_SEC_REPLACED_DOCUMENT:
            return "The document has been searched and %d replacements were made.";
        case IDS_SEC_UNTITLED:
            return "Untitled";
        case IDS_SEC_PAGE:
            return "Page: %d";
        default:
            return "";
    }
}

}  // namespace

std::string editorMessage(int id, const std::string& arg, int number) {
    // The number first, so that a "%d" in the searched text stays as typed.
    std::string text = messageText(id);
    // Only the first "%d" is replaced. For example, IDS_SEC_LINE_TOO_LONG with number 2048 reads
    // "Cannot replace text. Line would exceed 2048 characters."
    if (const auto at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(number));
    return platform::fillArgs(text, {arg});
}

void showEditorMessage(const std::string& text, unsigned flags) {
    // Every editor message gets the same caption. `flags` chooses the buttons and icon.
    platform::ui().messageBox(text, "KVZ", flags);
}

}  // namespace kvz
