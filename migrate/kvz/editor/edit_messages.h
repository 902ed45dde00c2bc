// The editor's own message texts by number, and how it shows them.
#pragma once

#include <string>

namespace kvz {

enum EditorMessageId {
    IDS_SEC_READONLY_FILE = 22600,
    IDS_SEC_NOT_FOUND = 22601,
    IDS_SEC_FINISHED = 22602,
    IDS_SEC_READONLY_TEXT = 22603,
    IDS_SEC_LINE_TOO_LONG = 22604,
    IDS_SEC_REPLACED_SELECTION = 22605,
    IDS_SEC_REPLACED_DOCUMENT = 22606,
    IDS_SEC_UNTITLED = 22607,
    IDS_SEC_PAGE = 22608,
};

/// The longest line the editor lets a replacement produce.
inline constexpr int kMaxLineLength = 2048;

/// The text of a message, with "%1" replaced by `arg` and "%d" by `number`.
std::string editorMessage(int id, const std::string& arg = {}, int number = 0);
/// Shows a message of the editor in a message box with the program's caption.
void showEditorMessage(const std::string& text, unsigned flags);

}  // namespace kvz
