// The command-line tool over project files.
#include "migrate/tallyrun/tr_project_cli.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>

#include "migrate/platform/file_attrs.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/qzt_net.h"
#include "migrate/tallyrun/tr_ctl_io.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_paths.h"
#include "migrate/tallyrun/tr_project_file.h"
#include "migrate/tallyrun/tr_run_record.h"
#include "migrate/tallyrun/tr_run_state.h"

namespace tallyrun {
namespace {

// Written to the error stream for an unknown command, a missing project argument or an
// unrecognised option; the command then ends with kCliUsage.
constexpr const char* kUsage =
    "usage: tallyrun-project COMMAND PROJECT.scp ...\n"
    "  new PROJECT.scp --script FILE.scr [--timeout N] [--log FILE.log | --no-log] [--no-unc]\n"
    "  add PROJECT.scp DRAWING|FOLDER...\n"
    "  list PROJECT.scp\n"
    "  validate PROJECT.scp\n"
    "  reset PROJECT.scp [DRAWING...]\n"
    "  reset --in-progress PROJECT.scp\n"
    "  skip PROJECT.scp [DRAWING...]\n"
    "  checkout PROJECT.scp\n"
    "  status PROJECT.scp DRAWING TEXT\n";

// Per-command input: `project` is already a full path (ending in .scp for "new"), and `rest` holds
// only the arguments after it.
struct Context {
    std::string project;            // full path
    std::vector<std::string> rest;  // arguments after the project
    std::ostream& out;
    std::ostream& err;

    // Returns kCliFailed so that a handler can write `return c.fail(...)`.
    int fail(const std::string& message) const {
        err << message << '\n';
        return kCliFailed;
    }
};

// Such characters would break the TAB-separated lines of the drawing list.
bool hasBreaks(const std::string& s) {
    return s.find_first_of("\t\r\n") != std::string::npos;
}

// The extension is compared without regard to case, so "A.DWG" counts as a drawing.
bool isDrawingName(const std::string& path) {
    const std::string ext = trExtensionOf(path);
    return platform::iequals(ext, ".dwg") || platform::iequals(ext, ".dxf");
}

/// Reads and loads the project without holding it.
bool loadProject(const Context& c, trProjectClass& project) {
    std::vector<std::string> lines;
    // A read that fails within kFileTimeoutMs is reported with message 91 and the project path.
    if (!FileReadLines(c.project, lines, kFileTimeoutMs)) {
        c.err << trMsgText(91, {c.project}) << '\n';
        return false;
    }
    ProjectLockState lock;
    lock.projectPath = c.project;
    std::string errors;
    // Any error text the loader collected is printed, whether or not the load succeeded.
    const bool ok = ProjectCtlLoad(lock, lines, project, errors);
    if (!errors.empty()) c.err << errors << '\n';
    return ok;
}

/// Holds the project, loads it, lets `change` edit it and writes it back. `change` returns an exit code;
/// the project is written only when it returns kCliOk.
int changeProject(const Context& c, const std::function<int(trProjectClass&)>& change) {
    ProjectLockState lock;
    // When the project cannot be held, message 96 is followed by the lock's holder text on a new
    // line, and the lock is still closed.
    if (!ProjectFileOpen(c.project, lock)) {
        const int code = c.fail(trMsgText(96, {c.project}) + "\n" + lock.holderText);
        ProjectFileClose(lock);
        return code;
    }
    std::string content, errors;
    trProjectClass project;
    int code = kCliFailed;
    // The content is read through the held file rather than by path, so it is the content the lock
    // covers.
    if (!lock.projectFile->readAll(&content, &errors)) {
        c.fail(trMsgText(91, {c.project}));
    } else if (!ProjectCtlLoad(lock, platform::splitLines(content), project, errors)) {
        c.fail(errors);
    } else if ((code = change(project)) == kCliOk && !ProjectCtlWrite(project, lock, errors)) {
        code = c.fail(errors);
    }
    // Once the open has succeeded, the lock is closed on every path.
    ProjectFileClose(lock);
    return code;
}

int cmdNew(const Context& c) {
    trProjectClass project;
    project.ProjectName(c.project);
    // The default log swaps the project's extension for ".log": "/p/job.scp" gives "/p/job.log".
    project.ScrLogFile(c.project.substr(0, c.project.size() - trExtensionOf(c.project).size()) + ".log");
    for (std::size_t i = 0; i < c.rest.size(); ++i) {
        const std::string& a = c.rest[i];
        // An option that needs a value but comes last falls through to the usage text.
        const bool hasValue = i + 1 < c.rest.size();
        if (a == "--script" && hasValue) {
            project.ScriptFile(trFullPath(c.rest[++i]));
        } else if (a == "--timeout" && hasValue) {
            const std::string& v = c.rest[++i];
            int n = 0;
            // Overflow is reported with message 164. A parse failure or trailing characters are
            // reported with message 76: "45s" stops at 's' and fails that way.
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec == std::errc::result_out_of_range) return c.fail(trMsgText(164));
            if (ec != std::errc() || p != v.data() + v.size()) return c.fail(trMsgText(76));
            project.TimeOut(n);
        } else if (a == "--log" && hasValue) {
            project.ScrLogFile(trFullPath(c.rest[++i]));
        } else if (a == "--no-log") {
            // --no-log also drops the default log path set above.
            project.ScrLogOn(false);
            project.ScrLogFile("");
        } else if (a == "--no-unc") {
            project.UseUNC(false);
        } else {
            c.err << kUsage;
            return kCliUsage;
        }
    }
    std::string errors;
    // `&=` does not short-circuit, so all four validators run and every error is collected in one
    // text.
    bool ok = ValidateProjectName(project, errors);
    ok &= ValidateScriptFile(project, errors);
    ok &= ValidateLogFile(project, errors);
    ok &= ValidateTimeOut(project, errors);
    if (!ok) return c.fail(errors);
    // An existing file is never overwritten.
    if (platform::fileExists(project.ProjectName()))
        return c.fail("tallyrun-project: " + project.ProjectName() + " exists already");
    ProjectLockState lock;
    // A new project has no drawings yet: the writer's remark about an empty list is no failure here.
    const bool written = ProjectCtlWrite(project, lock, errors) || errors == trMsgText(4);
    ProjectFileClose(lock);
    if (!written) return c.fail(errors);
    // On success the project's full path is the only output.
    c.out << project.ProjectName() << '\n';
    return kCliOk;
}

/// The drawings named on the command line, a folder standing for its .dwg and .dxf files (by name).
bool collectDrawings(const Context& c, std::vector<std::string>& drawings) {
    for (const std::string& arg : c.rest) {
        // Each argument is made absolute before it is checked.
        const std::string path = trFullPath(arg);
        if (hasBreaks(path)) {
            c.err << "tallyrun-project: a file name may not hold TAB or line breaks: " << path << '\n';
            return false;
        }
        if (platform::folderExists(path)) {
            std::vector<std::string> found;
            std::error_code ec;
            // The folder is read without descending into subfolders, and an error opening it
            // leaves `ec` set and adds nothing instead of throwing.
            for (const auto& entry : std::filesystem::directory_iterator(path, ec)) {
                const std::string file = entry.path().string();
                // Folder entries whose names hold TAB or line breaks are skipped silently, whereas
                // a named argument holding them fails the command.
                if (isDrawingName(file) && !hasBreaks(file) && platform::fileExists(file))
                    found.push_back(file);
            }
            // A folder's files are sorted by path, while named drawings keep their command-line
            // order.
            std::sort(found.begin(), found.end());
            drawings.insert(drawings.end(), found.begin(), found.end());
        } else if (!platform::fileExists(path)) {
            c.err << trMsgText(70, {path}) << '\n';
            return false;
        } else if (!isDrawingName(path)) {
            c.err << "tallyrun-project: not a drawing (.dwg or .dxf): " << path << '\n';
            return false;
        } else {
            drawings.push_back(path);
        }
    }
    return true;
}

int cmdAdd(const Context& c) {
    std::vector<std::string> drawings;
    if (c.rest.empty()) {
        c.err << kUsage;
        return kCliUsage;
    }
    // All arguments are checked before the project is held, so a bad one changes nothing.
    if (!collectDrawings(c, drawings)) return kCliFailed;
    return changeProject(c, [&](trProjectClass& project) {
        const int before = project.DwgListCount();
        for (const std::string& d : drawings)
            project.DwgListItem_Add({platform::fileNameOf(d), platform::folderOf(d), ""});
        c.out << "added " << project.DwgListCount() - before << " of " << drawings.size() << " drawing(s)\n";
        return kCliOk;
    });
}

int cmdSetStatus(const Context& c, const std::string& status) {
    return changeProject(c, [&](trProjectClass& project) {
        std::vector<int> positions;
        // Every name is looked up before any status changes. An unknown one returns kCliFailed,
        // and the project is then not written.
        for (const std::string& d : c.rest) {
            const int index = project.DwgName_Find_ListItem(d);
            if (index < 0) return c.fail("tallyrun-project: not in the project: " + trFullPath(d));
            positions.push_back(index);
        }
        // When no drawing is named, every row is set.
        if (c.rest.empty())
            for (int i = 1; i <= project.DwgListCount(); ++i) positions.push_back(i);
        for (int index : positions) project.SubItem_Set(index, kDwgStatus, status);
        // Completion is recomputed from the new statuses before the project is written.
        project.refreshProject();
        return kCliOk;
    });
}

/// Empties the status of every drawing left in progress ("Begin", "Starting Vexa...", a dialog) that no live
/// runner of this computer is working on, and names each.
int cmdResetInProgress(const Context& c) {
    std::vector<std::string> busy;
    // Drawings that live runners are working on in this same project (compared by full path) are
    // left alone.
    for (const trRunnerState& runner : trLiveRunners())
        if (!runner.drawing.empty() && trFullPath(runner.project) == c.project)
            busy.push_back(runner.drawing);
    return changeProject(c, [&](trProjectClass& project) {
        for (int i = 1; i <= project.DwgListCount(); ++i) {
            const DwgItem row = project.DwgListItem_Get(i);
            // The row's folder and name are compared, without regard to case, with the drawing as
            // each runner recorded it.
            const std::string drawing = row[kDwgFolder] + row[kDwgName];
            const bool worked = std::any_of(busy.begin(), busy.end(), [&](const std::string& b) {
                return platform::iequals(b, drawing);
            });
            // Only statuses that trStatusInProgress accepts are emptied; others, including an
            // empty one, stay.
            if (!trStatusInProgress(row[kDwgStatus]) || worked) continue;
            project.SubItem_Set(i, kDwgStatus, "");
            c.out << drawing << '\n';
        }
        project.refreshProject();
        return kCliOk;
    });
}

int cmdList(const Context& c) {
    trProjectClass project;
    // Whatever rows were loaded are printed even when the load fails, and the exit code still
    // reports the failure.
    const bool ok = loadProject(c, project);
    for (int i = 1; i <= project.DwgListCount(); ++i) {
        const DwgItem row = project.DwgListItem_Get(i);
        c.out << row[kDwgName] << '\t' << row[kDwgFolder] << '\t' << row[kDwgStatus] << '\n';
    }
    return ok ? kCliOk : kCliFailed;
}

int cmdValidate(const Context& c) {
    trProjectClass project;
    if (!loadProject(c, project)) return kCliFailed;
    std::string errors;
    // Validation errors go to the output stream, not the error stream.
    if (ProjectCtlValidate(project, errors)) return kCliOk;
    c.out << errors << '\n';
    return kCliFailed;
}

int cmdCheckout(const Context& c) {
    runState().start();  // the waiting limits of a run
    std::string drawing;
    bool complete = false;
    // Prints the drawing on success. Otherwise `complete` separates "nothing left" (kCliComplete)
    // from a failure (message 155).
    if (ProjectDwgCheckOut(c.project, drawing, complete)) {
        c.out << drawing << '\n';
        return kCliOk;
    }
    if (complete) {
        c.out << "complete\n";
        return kCliComplete;
    }
    return c.fail(trMsgText(155));
}

/// The drawing `path` as the project file stores it: the stored name that is `path` itself, or that names
/// the same file in its local form (a project kept with network names stores "//server/share/..."). `path`
/// as given when the list has no such drawing or cannot be read.
std::string storedDrawingName(const std::string& projectPath, const std::string& path) {
    std::vector<std::string> lines, list;
    // When the file cannot be read or has no [FILELIST] section, `path` is returned as given.
    if (!FileReadLines(projectPath, lines, kFileTimeoutMs) || !ProjectSectionGet("[FILELIST]", lines, list))
        return path;
    const std::string local = qztNet::toLocal(path);
    for (const std::string& line : list) {
        const std::vector<std::string> fields = platform::split(line, '\t');
        // Field 0 is the name and field 1 the folder; lines with fewer fields or an empty folder
        // are skipped.
        if (fields.size() < 2 || fields[1].empty()) continue;
        const std::string stored = fields[1] + fields[0];
        // A stored name matches as written or when both map to the same local form, without regard
        // to case; the first match wins.
        if (platform::iequals(stored, path) || platform::iequals(qztNet::toLocal(stored), local))
            return stored;
    }
    return path;
}

int cmdStatus(const Context& c) {
    // Exactly two arguments are required, the drawing and the status text.
    if (c.rest.size() != 2) {
        c.err << kUsage;
        return kCliUsage;
    }
    runState().start();
    // The drawing is given its stored spelling so that the status update finds the row as the file
    // writes it.
    const std::string drawing = storedDrawingName(c.project, trFullPath(c.rest[0]));
    if (ProjectDwgStatusSet(c.project, drawing, c.rest[1], kDwgStatus)) return kCliOk;
    return c.fail("tallyrun-project: cannot set the status of " + drawing + " in " + c.project);
}

}  // namespace

int runProjectCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // "reset" and "skip" share cmdSetStatus; they set the empty status or the text of message 73.
    const std::map<std::string, std::function<int(const Context&)>> commands = {
        {"new", cmdNew},
        {"add", cmdAdd},
        {"list", cmdList},
        {"validate", cmdValidate},
        {"reset", [](const Context& c) { return cmdSetStatus(c, ""); }},
        {"skip", [](const Context& c) { return cmdSetStatus(c, trMsgText(73)); }},
        {"checkout", cmdCheckout},
        {"status", cmdStatus},
    };
    // "reset --in-progress PROJECT": the drawings runners that are gone left in progress.
    if (args.size() == 3 && args[0] == "reset" && args[1] == "--in-progress") {
        // The --in-progress form is handled before the table because its project is the third
        // argument; a missing file is reported with message 70.
        if (!platform::fileExists(trFullPath(args[2]))) {
            err << trMsgText(70, {trFullPath(args[2])}) << '\n';
            return kCliFailed;
        }
        return cmdResetInProgress(Context{trFullPath(args[2]), {}, out, err});
    }
    const auto command = args.empty() ? commands.end() : commands.find(args[0]);
    // Every command needs at least the project argument after the command word.
    if (command == commands.end() || args.size() < 2) {
        err << kUsage;
        return kCliUsage;
    }
    Context context{trFullPath(args[1]), {args.begin() + 2, args.end()}, out, err};
    if (args[0] == "new") {
        // "new" appends ".scp" unless it is already there, and every other command needs the
        // project file to exist.
        context.project = trWithExtension(context.project, ".scp");
    } else if (!platform::fileExists(context.project)) {
        return context.fail(trMsgText(70, {context.project}));
    }
    return command->second(context);
}

}  // namespace tallyrun
