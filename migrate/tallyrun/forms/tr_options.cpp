// Checks and transfers of the project settings dialog.
#include "migrate/tallyrun/forms/tr_options.h"

#include <charconv>
#include <climits>

#include "migrate/platform/file_attrs.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/tr_ctl_io.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_paths.h"

namespace tallyrun {

namespace {

// Every check message in this file is shown with a single OK button and the exclamation icon.
constexpr unsigned kWarning = platform::MB_OK | platform::MB_ICONEXCLAMATION;

/// The number a time-out text spells (digits with an optional sign and fraction, blanks around); nullopt
/// when it is no number.
std::optional<double> numeric(const std::string& text) {
    // Blanks are trimmed and a leading '+' is skipped by hand, because std::from_chars takes a '-'
    // but no '+', so " +45.5 " gives 45.5. The fixed format stops at an exponent, so "1e3" leaves
    // "e3" unread and fails the end check below, as "12abc" does.
    const std::string trimmed = platform::trim(text);
    double value = 0;
    const char* first = trimmed.data() + (trimmed.starts_with('+') ? 1 : 0);
    const char* last = trimmed.data() + trimmed.size();
    // An empty text or a lone '+' leaves nothing to parse and counts as no number.
    if (first == last) return std::nullopt;
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

std::string withLogExtension(const std::string& projectName) {
    return projectName.substr(0, projectName.size() - trExtensionOf(projectName).size()) + ".log";
}

}  // namespace

bool timeoutvalid(const std::string& text) {
    const std::optional<double> value = numeric(text);
    if (!value) {
        trMsgBox(76, {}, kWarning);
        return false;
    }
    // Keeping the value below INT_MAX lets Update_Options cast it to std::int32_t.
    if (*value < kMinTimeOut) {
        trMsgBox(77, {std::to_string(kMinTimeOut)}, kWarning);
        return false;
    }
    if (*value >= static_cast<double>(INT_MAX)) {
        trMsgBox(164, {}, kWarning);
        return false;
    }
    return true;
}

std::string logFormatName(const std::string& name) {
    const std::string trimmed = platform::trim(name);
    return trimmed.empty() ? trimmed : trWithExtension(trimmed, ".log");
}

trOptionsValues Display_Options(const trProjectClass& project) {
    return {std::to_string(project.TimeOut()), project.ScrLogOn(), project.ScrLogFile(), project.UseUNC()};
}

bool trOptionsOk(trOptionsValues& values) {
    if (!timeoutvalid(values.timeOut)) return false;
    // With logging off, the log name is neither checked nor normalised.
    if (!values.logOn) return true;
    const std::string log = logFormatName(values.log);
    const std::string full = trFullPath(log);
    // A path that names an existing folder gets the same message as a malformed name. The parent
    // folder is tested only after that.
    if (!trIsValidFilePath(full) || platform::folderExists(full)) {
        trMsgBox(69, {log}, kWarning);
        return false;
    }
    if (!platform::folderExists(platform::folderOf(full))) {
        trMsgBox(90, {log}, kWarning);
        return false;
    }
    // The normalised name is written back only on success, so a failed OK leaves the text as
    // typed.
    values.log = log;
    return true;
}

bool Update_Options(trProjectClass& project, const trOptionsValues& values) {
    const std::int32_t timeOut =
        static_cast<std::int32_t>(numeric(values.timeOut).value_or(project.TimeOut()));
    const std::string log = logFormatName(values.log);
    // The log name gets the same normalisation as in trOptionsOk, so an unchanged name compares
    // equal and nothing is written.
    if (timeOut == project.TimeOut() && values.logOn == project.ScrLogOn() && log == project.ScrLogFile() &&
        values.useUnc == project.UseUNC())
        return false;
    project.TimeOut(timeOut);
    project.ScrLogOn(values.logOn);
    project.ScrLogFile(log);
    project.UseUNC(values.useUnc);
    return true;
}

bool trViewLog(const std::string& log, const std::string& projectName, trFileEditor& editor) {
    const std::string name =
        platform::trim(log).empty() ? withLogExtension(projectName) : platform::trim(log);
    const std::string full = trFullPath(name);
    if (platform::folderExists(full)) {
        trMsgBox(186, {}, kWarning);
        return false;
    }
    if (!trIsValidFilePath(full)) {
        trMsgBox(69, {name}, kWarning);
        return false;
    }
    if (!platform::fileExists(full)) {
        trMsgBox(70, {full}, kWarning);
        return false;
    }
    return editor.FileEdit(full);
}

}  // namespace tallyrun
