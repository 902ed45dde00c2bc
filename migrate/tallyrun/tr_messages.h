// The runner's message routine: numbered texts with "%1", "%2"... filled in, shown through the UI services.
#pragma once

#include <string>
#include <vector>

#include "migrate/platform/ui_services.h"

namespace tallyrun {

/// The program's title, the caption of a message box that names none.
inline constexpr const char* kProgramTitle = "Tallyrun";

/// Messages of the console and of faults found in use, numbered from 300 on.
inline constexpr int kMsgRunLogNotWritten = 300;
inline constexpr int kMsgSilentHostTimeOut = 301;
inline constexpr int kMsgChannelNotRegistered = 302;
inline constexpr int kMsgCompleteConsole = 303;
inline constexpr int kMsgProjectGone = 304;
inline constexpr int kMsgDrawingFinished = 305;
inline constexpr int kMsgRunSummary = 306;
inline constexpr int kMsgRunEnded = 307;
inline constexpr int kMsgRunStopped = 308;
inline constexpr int kMsgRunCouldNotGoOn = 309;
inline constexpr int kMsgEmptyConsole = 310;

/// The text of resource string `id` with "%1", "%2"... replaced by `args` in order.
std::string trMsgText(int id, const std::vector<std::string>& args = {});

/// Shows `text` in a message box with `flags` (button set, icon, options: platform::MB_...) and `title`
/// (the program's title when empty), through platform::ui(). The status window's text is cleared while the
/// box is open and put back afterwards. Returns the answer (platform::IDOK, IDYES, IDNO, IDCANCEL...).
int trMsgBoxText(const std::string& text, unsigned flags = platform::MB_OK, const std::string& title = {});

/// Shows message `id` with its "%1", "%2"... filled from `args`; see trMsgBoxText.
int trMsgBox(int id, const std::vector<std::string>& args = {}, unsigned flags = platform::MB_OK,
             const std::string& title = {});

/// `text` from a file or another process fit to show in a message: control characters other than TAB become
/// '?', and a text longer than `maxLength` is cut there and ends in "...".
std::string trPrintable(const std::string& text, std::size_t maxLength);

/// Appends `message` as a new line to the error text that a validating or loading procedure collects.
void trAppendError(std::string& errors, const std::string& message);
/// Appends message `id` with its arguments filled.
void trAppendError(std::string& errors, int id, const std::vector<std::string>& args = {});

}  // namespace tallyrun
