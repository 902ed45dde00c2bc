// The porter program's string table: every text it shows.
#pragma once

namespace Halyard::msg {

// The caption of the program's message boxes; the tests expect it with kSixteenMenus and
// kNotFound.
inline constexpr char kCaption[] = "Menu and Toolbar Porter";
inline constexpr char kInternalError[] = "An internal error has occurred.";
inline constexpr char kOutOfMemory[] =
    "Out of memory.  You may solve this problem if you close other applications.";
inline constexpr char kRegistryError[] = "An error has occurred accessing the system registry.";
// Shown when a save meets a read-only file; when closing, kQuitAfterFailedSave is asked next.
inline constexpr char kReadOnly[] =
    "That file is read-only.  Change the file's properties or save to a different file.";
inline constexpr char kNotFound[] = "The file was not found or could not be opened.";
inline constexpr char kNoFile[] = "No file is open in this window.";
inline constexpr char kNoComObject[] = "Unable to create a COM object";
// Shown when a page command runs without the selection it needs, and once for each such attempt.
inline constexpr char kNeedsSelection[] = "That command requires a selection.";
// Shown when Add would make a seventeenth pop-up menu; the target is left unchanged.
inline constexpr char kSixteenMenus[] =
    "The menu already has 16 pop-up menus.  You must either replace or remove one.";
/// %s: the target file's path.
inline constexpr char kSaveChanges[] = "File \"%s\" has been changed.  Do you want to save it?";
// Asked with Yes and No buttons, with No as the default.
inline constexpr char kQuitAfterFailedSave[] =
    "An error has occurred while saving the file.  Do you still want to quit?";
// The warning shown before writing over a file named VEXA.MNU, in any letter case; its two buttons
// map to saving and cancelling.
inline constexpr char kOverwriteCaption[] = "Overwrite VEXA.MNU";
inline constexpr char kOverwriteText[] =
    "You are about to write over VEXA.MNU.  It is strongly recommended that you save to a different file "
    "name.";
inline constexpr char kOverwriteSave[] = "&Save as VEXA.MNU";
inline constexpr char kOverwriteCancel[] = "Cancel";
// Ticking it silences the warning only until the program starts again.
inline constexpr char kDontWarn[] = "&Don't warn me again.";

inline constexpr char kMenusPage[] = "Menus";
inline constexpr char kToolbarsPage[] = "Toolbars";
// An ampersand marks the letter of each label's access key.
inline constexpr char kSourceBox[] = "So&urce (read only)";
inline constexpr char kTargetBox[] = "&Target";
inline constexpr char kAdd[] = "A&dd >>";
inline constexpr char kReplace[] = "&Replace >>";
inline constexpr char kRemove[] = "Remo&ve";
inline constexpr char kUp[] = "&Up";
inline constexpr char kDown[] = "&Down";
inline constexpr char kOpenSource[] = "&Open Source File...";
inline constexpr char kOpenTarget[] = "Open Target &File...";
inline constexpr char kClose[] = "&Close";
inline constexpr char kSave[] = "&Save";
inline constexpr char kSaveAs[] = "Save &As...";
inline constexpr char kHelp[] = "&Help";
inline constexpr char kSourceDialogTitle[] = "Select Menu File (Read-Only)";
inline constexpr char kTargetDialogTitle[] = "Select Menu File";
// The help file that Help opens, with an empty topic.
inline constexpr char kHelpFile[] = "mnuTool.hlp";

}  // namespace Halyard::msg
