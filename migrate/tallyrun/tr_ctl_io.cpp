// Loading, validating and saving a project file.
#include "migrate/tallyrun/tr_ctl_io.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "migrate/platform/file_attrs.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/qzt_net.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_paths.h"

namespace tallyrun {
namespace {

// Text from a file shown in a message is cut to this length, so that a damaged file cannot flood a box.
constexpr std::size_t kShownMax = 1024;

// Text is passed through trPrintable and capped at kShownMax characters.
std::string shown(const std::string& text) {
    return trPrintable(text, kShownMax);
}

// Surrounding spaces are trimmed, and the whole remaining text must be a base-10 integer that fits
// a long long. " 42 " gives 42; "4x", "" and "+5" fail, because from_chars takes no '+'.
bool parseInteger(const std::string& text, long long* n) {
    const std::string t = platform::trim(text);
    const char* end = t.data() + t.size();
    auto [p, ec] = std::from_chars(t.data(), end, *n);
    return !t.empty() && ec == std::errc() && p == end;
}

// Flags are written as -1 and 0; on reading, any nonzero integer counts as true.
std::string flag(bool b) {
    return b ? "-1" : "0";
}

// kFolderAsHeld, like any other mode, leaves the folder unchanged.
std::string convertFolder(const std::string& folder, int mode) {
    if (mode == kFolderLocal) return qztNet::toLocal(folder);
    if (mode == kFolderUnc) return qztNet::toUnc(folder);
    return folder;
}

/// Trims `name` and gives it `extension` unless it has it; false when the name cannot name a file.
bool completeFileName(std::string& name, const std::string& extension) {
    const std::string given = platform::trim(name);
    // An empty name stays empty; otherwise the extension is added to the trimmed name. Both the
    // trimmed and the completed name must pass the path check.
    name = given.empty() ? given : trWithExtension(given, extension);
    return trIsValidFilePath(given) && trIsValidFilePath(name);
}

/// A folder (in local or network form) that exists on this computer.
bool folderFound(const std::string& folder) {
    // A folder given in network form counts when its local form exists.
    return platform::folderExists(folder) || platform::folderExists(qztNet::toLocal(folder));
}

}  // namespace

bool ProjectCtlLoad(const ProjectLockState& lock, const std::vector<std::string>& lines,
                    trProjectClass& project, std::string& errors) {
    std::vector<std::string> general, fileList;
    // The result is ignored: a missing file list loads as an empty list with no message here.
    ProjectSectionGet("[FILELIST]", lines, fileList);
    if (!ProjectSectionGet("[GENERAL]", lines, general)) {
        trAppendError(errors, 7, {lock.projectPath});
        return false;
    }
    // The project is cleared only once the general section is found, so a file without one leaves
    // the project untouched.
    project.clear();
    project.ProjectName(lock.projectPath);
    bool ok = true;
    // &= is used rather than && so that every line is applied and every bad line is reported.
    for (const std::string& line : general) ok &= ProjectCtlPropLoad(project, line, errors);
    for (const std::string& line : fileList) {
        // A row with the wrong TAB count is reported but still loaded below.
        if (std::count(line.begin(), line.end(), '\t') != 2) {
            trAppendError(errors, 8, {shown(line)});
            ok = false;
        }
    }
    // Folders are always loaded in local form, whatever UseUNC says.
    ok &= ProjectCtlDwgListLoad(project, ConvertTabDelimTo2D(fileList, kFolderLocal), errors);
    return ok;
}

bool ProjectCtlPropLoad(trProjectClass& project, const std::string& line, std::string& errors) {
    // The line is split at the first '=', so the value may itself hold '='. The value is not
    // trimmed; parseInteger trims numbers.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
        trAppendError(errors, 8, {shown(line)});
        return false;
    }
    const std::string key = platform::toUpper(platform::trim(line.substr(0, eq)));
    const std::string value = line.substr(eq + 1);
    if (key == "COMPLETE" || key == "TIMEOUT" || key == "SCRLOGON" || key == "USEUNC") {
        long long n = 0;
        // Only TIMEOUT is range-checked: "TimeOut=3000000000" exceeds INT32_MAX and gives message
        // 11. The other keys accept any integer.
        if (!parseInteger(value, &n) || (key == "TIMEOUT" && (n < INT32_MIN || n > INT32_MAX))) {
            trAppendError(errors, 11, {shown(key), shown(value)});
            return false;
        }
        if (key == "COMPLETE") project.Complete(n != 0);
        if (key == "TIMEOUT") project.TimeOut(static_cast<std::int32_t>(n));
        if (key == "SCRLOGON") project.ScrLogOn(n != 0);
        if (key == "USEUNC") project.UseUNC(n != 0);
        return true;
    }
    if (key == "SCRIPTFILE") {
        // The path found by trFileFind is stored, or the text as written when nothing is found;
        // ValidateScriptFile reports a missing file later.
        const std::string found = trFileFind(value);
        project.ScriptFile(found.empty() ? value : found);
        return true;
    }
    if (key == "SCRLOGFILE") {
        project.ScrLogFile(value);
        return true;
    }
    // An unknown key gives message 12. A blank line has no '=' and so gives message 8 above.
    trAppendError(errors, 12, {shown(key), shown(value)});
    return false;
}

std::vector<DwgItem> ProjectCtlDwgListGet(trProjectClass& project) {
    return project.CollectionToArray();
}

// Every row is passed on and the result is always true; the error text is not used.
bool ProjectCtlDwgListLoad(trProjectClass& project, const std::vector<DwgItem>& rows, std::string&) {
    for (const DwgItem& row : rows) project.DwgListItem_Add(row);
    return true;
}

std::vector<std::string> Convert2DToTabDelim(const std::vector<DwgItem>& table, int mode) {
    std::vector<std::string> lines;
    lines.reserve(table.size());
    // Each field is cleaned on its own, so a TAB or line break inside a field cannot add a column
    // or a line.
    for (const DwgItem& row : table)
        lines.push_back(trWithoutBreaks(row[kDwgName]) + "\t" +
                        trWithoutBreaks(convertFolder(row[kDwgFolder], mode)) + "\t" +
                        trWithoutBreaks(row[kDwgStatus]));
    return lines;
}

std::vector<DwgItem> ConvertTabDelimTo2D(const std::vector<std::string>& lines, int mode) {
    std::vector<DwgItem> table;
    table.reserve(lines.size());
    for (const std::string& line : lines) {
        std::vector<std::string> fields = platform::split(line, '\t');
        // Missing fields are padded with empty strings and extra fields are dropped, so
        // "A.dwg\t/p" gives an empty status.
        fields.resize(3);
        table.push_back(
            {fields[kDwgName], trWithSlash(convertFolder(fields[kDwgFolder], mode)), fields[kDwgStatus]});
    }
    return table;
}

bool ProjectCtlValidate(trProjectClass& project, std::string& errors) {
    std::vector<std::string> missing;
    // Every check runs even after one fails. The missing list is gathered here but not passed on.
    bool ok = ValidateProjectName(project, errors);
    ok &= ValidateScriptFile(project, errors);
    ok &= ValidateLogFile(project, errors);
    ok &= ValidateTimeOut(project, errors);
    ok &= ProjectCtlDwglistValidate(project, errors, missing);
    return ok;
}

bool ValidateProjectName(trProjectClass& project, std::string& errors) {
    std::string name = project.ProjectName();
    const bool valid = completeFileName(name, ".scp");
    // The name is stored even when invalid, so the message and the project show the completed
    // name.
    project.ProjectName(name);
    if (!valid) trAppendError(errors, 13, {shown(name)});
    return valid;
}

bool ValidateScriptFile(trProjectClass& project, std::string& errors) {
    std::string name = project.ScriptFile();
    const bool valid = completeFileName(name, ".scr");
    project.ScriptFile(name);
    if (!valid) {
        trAppendError(errors, 14, {shown(name)});
        return false;
    }
    // Existence is checked only for a usable name.
    if (trFileFind(name).empty()) {
        trAppendError(errors, 15, {name});
        return false;
    }
    return true;
}

bool ValidateLogFile(trProjectClass& project, std::string& errors) {
    if (!project.ScrLogOn()) return true;
    std::string name = project.ScrLogFile();
    const bool valid = completeFileName(name, ".log");
    // A name without '/' is placed in the folder of the project file's full path.
    if (valid && name.find('/') == std::string::npos)
        name = platform::folderOf(trFullPath(project.ProjectName())) + name;
    project.ScrLogFile(name);
    if (!valid) {
        trAppendError(errors, 89, {shown(name)});
        return false;
    }
    if (!folderFound(platform::folderOf(name))) {
        trAppendError(errors, 90, {name});
        return false;
    }
    const std::string local = qztNet::toLocal(name);
    // Only an existing read-only log fails; a log file that is not there yet is accepted.
    if (platform::fileExists(local) && platform::isReadOnly(local)) {
        trAppendError(errors, 198, {name});
        return false;
    }
    return true;
}

bool ValidateTimeOut(trProjectClass& project, std::string& errors) {
    // A time-out of 19 fails, and message 16 names 20 and 19.
    if (project.TimeOut() >= kMinTimeOut) return true;
    trAppendError(errors, 16, {std::to_string(kMinTimeOut), std::to_string(project.TimeOut())});
    return false;
}

bool ProjectCtlDwglistValidate(trProjectClass& project, std::string& errors,
                               std::vector<std::string>& missing) {
    missing.clear();
    if (project.DwgListCount() == 0) {
        trAppendError(errors, 17);
        return false;
    }
    for (const DwgItem& row : project.CollectionToArray()) {
        // Loaded folders end in '/', so joining the folder and the name gives the path.
        const std::string path = row[kDwgFolder] + row[kDwgName];
        // Rows with any status are not checked for a file.
        if (row[kDwgStatus].empty() && trFileFind(path).empty()) missing.push_back(path);
    }
    if (missing.empty()) return true;
    // The leading newline puts the first path on a line of its own.
    trAppendError(errors, 88, {"\n" + platform::join(missing, "\n")});
    return false;
}

bool ProjectCtlWrite(trProjectClass& project, ProjectLockState& lock, std::string& errors) {
    const std::string path = trFullPath(project.ProjectName());
    // A missing file is created empty before the project is acquired.
    if (!platform::fileExists(path) && !FileWriteLines(path, {}, kFileTimeoutMs)) {
        trAppendError(errors, 2, {path});
        return false;
    }
    // The project is acquired only when it is not already held for this same path.
    if (!(lock.held() && lock.projectPath == path) && !ProjectFileOpen(path, lock)) {
        trAppendError(errors, 96, {path});
        errors += "\n" + lock.holderText;
        return false;
    }
    // Our read handle would keep us from replacing the file; the lock file stays held meanwhile.
    lock.projectFile.reset();

    const bool unc = project.UseUNC();
    std::vector<std::string> lines{
        "[General]",
        "Complete=" + flag(project.Complete()),
        "ScriptFile=" + trWithoutBreaks(ProjectCtlFormatFilename(project.ScriptFile(), unc, ".scr")),
        "TimeOut=" + std::to_string(project.TimeOut()),
        "ScrLogON=" + flag(project.ScrLogOn()),
        "ScrLogFile=" + trWithoutBreaks(ProjectCtlFormatFilename(project.ScrLogFile(), unc, ".log")),
        "UseUNC=" + flag(unc),
        "",
        "",
        "",
        "",
        "",
        "[FileList]",
    };
    // Folders are written in network form when UseUNC is set and in local form otherwise.
    const std::vector<std::string> list =
        Convert2DToTabDelim(ProjectCtlDwgListGet(project), unc ? kFolderUnc : kFolderLocal);
    lines.insert(lines.end(), list.begin(), list.end());

    bool ok = true;
    // One write of the whole text: a failure leaves the previous file as it was.
    FileHandle file = FileOpenRetry(path, "w", "rw", kFileTimeoutMs);
    if (!file || !file->write(platform::joinLinesCrLf(lines))) {
        trAppendError(errors, 2, {path});
        ok = false;
    } else if (list.empty()) {
        trAppendError(errors, 4);
        ok = false;
    }
    // The write handle is closed before the read handle is opened again.
    file.reset();

    // The read handle uses lock word "w", so others may not write while the project is held.
    lock.projectFile = FileOpenRetry(path, "r", "w", kFileTimeoutMs);
    if (!lock.projectFile) {
        trAppendError(errors, 97, {path});
        // Without the read handle the project is released entirely.
        ProjectFileClose(lock);
        return false;
    }
    return ok;
}

std::string ProjectCtlFormatFilename(const std::string& name, bool unc, const std::string& extension) {
    std::string out = platform::trim(name);
    if (out.empty()) return out;
    out = trWithExtension(out, extension);
    // Only a name with a folder part is converted; a bare file name is kept as it is.
    if (out.find('/') != std::string::npos) out = unc ? qztNet::toUnc(out) : qztNet::toLocal(out);
    return out;
}

}  // namespace tallyrun
