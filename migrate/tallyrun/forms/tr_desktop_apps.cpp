// Finding the desktop's programs through PATH, the shared MIME globs, the MIME defaults and desktop entries.
#include "migrate/tallyrun/forms/tr_desktop_apps.h"

#include <cstdlib>
#include <fstream>

#include "migrate/platform/file_attrs.h"
#include "migrate/platform/process.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/tr_paths.h"

namespace tallyrun {

namespace {

// An unset variable and an empty one both give an empty string, so callers cannot tell them apart.
std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string home() {
    return env("HOME");
}

// Splits the colon-separated variable, or the fallback when the variable is empty, into folders
// ending in '/'. Empty parts, such as the middle of "a::b", are dropped.
std::vector<std::string> folderList(const char* variable, const std::string& fallback) {
    std::string value = env(variable);
    if (value.empty()) value = fallback;
    std::vector<std::string> folders;
    for (const std::string& f : platform::split(value, ':'))
        if (!f.empty()) folders.push_back(trWithSlash(f));
    return folders;
}

/// The XDG data folders, the user's first.
std::vector<std::string> dataFolders() {
    std::vector<std::string> folders;
    // XDG_DATA_HOME is used when set and non-empty, else $HOME/.local/share. It goes first, so the
    // user's files are seen before the system ones.
    const std::string user = env("XDG_DATA_HOME").empty() ? home() + "/.local/share" : env("XDG_DATA_HOME");
    folders.push_back(trWithSlash(user));
    for (const std::string& f : folderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        folders.push_back(f);
    return folders;
}

std::vector<std::string> configFolders() {
    std::vector<std::string> folders;
    // Same pattern as the data folders: the user's config folder first, then XDG_CONFIG_DIRS or
    // /etc/xdg.
    const std::string user = env("XDG_CONFIG_HOME").empty() ? home() + "/.config" : env("XDG_CONFIG_HOME");
    folders.push_back(trWithSlash(user));
    for (const std::string& f : folderList("XDG_CONFIG_DIRS", "/etc/xdg")) folders.push_back(f);
    return folders;
}

std::vector<std::string> lines(const std::string& path) {
    // A file that cannot be opened gives no lines, which every caller treats as nothing found.
    std::ifstream in(path);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);) {
        // A trailing CR is dropped, so files with CRLF endings compare the same as LF ones.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        result.push_back(line);
    }
    return result;
}

/// The desktop entries that the [Default Applications] (or [Added Associations]) of a list file name for
/// `mime`.
std::vector<std::string> defaultsIn(const std::string& listFile, const std::string& mime) {
    std::vector<std::string> entries;
    bool inDefaults = false;
    for (const std::string& line : lines(listFile)) {
        if (!line.empty() && line.front() == '[') {
            // Only lines under the exact header [Default Applications] count. Any other header,
            // [Added Associations] included, stops collection until the next header.
            inDefaults = line == "[Default Applications]";
            continue;
        }
        const auto eq = line.find('=');
        // Keys are compared after trimming. The value is split on ';' and each entry trimmed, so
        // "text/plain = a.desktop;b.desktop;" yields a.desktop and b.desktop.
        if (!inDefaults || eq == std::string::npos || platform::trim(line.substr(0, eq)) != mime) continue;
        for (const std::string& e : platform::split(line.substr(eq + 1), ';'))
            if (!platform::trim(e).empty()) entries.push_back(platform::trim(e));
    }
    return entries;
}

/// Splits an Exec line into words: blanks separate, double quotes group, a backslash escapes inside quotes.
std::vector<std::string> execWords(const std::string& exec) {
    std::vector<std::string> words;
    std::string word;
    // any marks a started word, so a quoted "" still gives an empty word, while runs of blanks
    // give none. For example, ed "my file" "" gives three words: ed, "my file" and an empty word.
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        // Inside quotes a backslash takes the next character literally. A backslash as the last
        // character, or one outside quotes, is kept as an ordinary character.
        if (quoted && c == '\\' && i + 1 < exec.size()) {
            word += exec[++i];
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    return words;
}

std::string withoutDoubledPercent(const std::string& word) {
    std::string result;
    for (std::size_t i = 0; i < word.size(); ++i) {
        result += word[i];
        // Each "%%" becomes one '%': the first is copied and the second skipped. So "100%%" gives
        // "100%", and "%%%" gives "%%".
        if (word[i] == '%' && i + 1 < word.size() && word[i + 1] == '%') ++i;
    }
    return result;
}

/// The command of a desktop entry for `file`, or empty.
std::vector<std::string> entryCommand(const std::string& entryPath, const std::string& file) {
    std::string exec;
    bool terminal = false, inEntry = false;
    // Only keys under [Desktop Entry] are read, and a later Exec or Terminal line overrides an
    // earlier one. Terminal counts only when its value is exactly "true".
    for (const std::string& line : lines(entryPath)) {
        if (!line.empty() && line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
        if (line.rfind("Terminal=", 0) == 0) terminal = line.substr(9) == "true";
    }
    std::vector<std::string> command;
    bool fileGiven = false;
    for (const std::string& word : execWords(exec)) {
        // Each file or URL code is replaced by the file as a whole word, so an Exec line with two
        // codes passes the file twice.
        if (word == "%f" || word == "%F" || word == "%u" || word == "%U") {
            command.push_back(file);
            fileGiven = true;
        } else if (word.size() == 2 && word[0] == '%' && word[1] != '%') {
            continue;  // %i, %c, %k and the deprecated codes carry nothing the runner has
        } else {
            command.push_back(withoutDoubledPercent(word));
        }
    }
    // The entry is refused when it has no Exec or its program is not found, so the caller goes on
    // to the next entry.
    if (command.empty() || platform::findProgram(command.front()).empty()) return {};
    // With no field code, the file is appended as the last argument.
    if (!fileGiven) command.push_back(file);
    // When no terminal is installed, trInTerminal gives empty, so a terminal entry then counts as
    // unusable.
    return terminal ? trInTerminal(command) : command;
}

std::vector<std::string> firstInstalled(const std::vector<std::vector<std::string>>& commands) {
    // Returns the first candidate whose first word is a program that is found. Candidates must not
    // be empty, since front() is read.
    for (const auto& command : commands)
        if (!platform::findProgram(command.front()).empty()) return command;
    return {};
}

}  // namespace

std::string trMimeTypeOf(const std::string& file) {
    // The extension is lowercased with its dot and matched against the lowercased glob pattern.
    // For example, "a.DWG" gives ".dwg", which matches "*.dwg".
    const std::string extension = platform::toLower(trExtensionOf(file));
    if (extension.empty()) return "text/plain";
    int bestWeight = -1;
    std::string best;
    for (const std::string& folder : dataFolders()) {
        for (const std::string& line : lines(folder + "mime/globs2")) {
            const std::vector<std::string> fields = platform::split(line, ':');
            // globs2 lines are weight:type:pattern. Comments and lines with fewer than three
            // fields are skipped, and any fields after the third are ignored.
            if (line.empty() || line[0] == '#' || fields.size() < 3) continue;
            if (platform::toLower(fields[2]) != "*" + extension) continue;
            const int weight = std::atoi(fields[0].c_str());
            // Only a strictly greater weight replaces the current best, so among equal weights the
            // first seen wins, and the user's folder is read first. Weights 50 and 80 for one
            // extension pick the type with 80.
            if (weight > bestWeight) {
                bestWeight = weight;
                best = fields[1];
            }
        }
    }
    return best.empty() ? "text/plain" : best;
}

std::vector<std::string> trMimeDefaultCommand(const std::string& file) {
    const std::string mime = trMimeTypeOf(file);
    std::vector<std::string> lists;
    // The search order is each config folder's mimeapps.list, then each data folder's
    // applications/mimeapps.list and defaults.list.
    for (const std::string& f : configFolders()) lists.push_back(f + "mimeapps.list");
    for (const std::string& f : dataFolders()) {
        lists.push_back(f + "applications/mimeapps.list");
        lists.push_back(f + "applications/defaults.list");
    }
    for (const std::string& list : lists) {
        for (const std::string& entry : defaultsIn(list, mime)) {
            // Each named entry is looked up in every data folder. An entry that is missing or
            // gives no command falls through to the next folder, then to the next entry and list.
            for (const std::string& folder : dataFolders()) {
                const std::string path = folder + "applications/" + entry;
                if (!platform::fileExists(path)) continue;
                std::vector<std::string> command = entryCommand(path, file);
                if (!command.empty()) return command;
            }
        }
    }
    return {};
}

std::vector<std::string> trInTerminal(const std::vector<std::string>& command) {
    // The candidates are tried in this order, and "-e" plus the command follows the one found. For
    // example, {"vi","a.txt"} becomes {"xterm","-e","vi","a.txt"} when only xterm is installed.
    std::vector<std::string> terminal =
        firstInstalled({{env("TERMINAL")}, {"x-terminal-emulator"}, {"xterm"}});
    if (terminal.empty()) return {};
    terminal.push_back("-e");
    terminal.insert(terminal.end(), command.begin(), command.end());
    return terminal;
}

std::vector<std::string> trEditorCommand(const std::string& file) {
    // The MIME default takes precedence over the editor variables.
    if (std::vector<std::string> command = trMimeDefaultCommand(file); !command.empty()) return command;
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        // The variable may hold a program with options, split like an Exec line. A variable whose
        // program is not found is skipped.
        std::vector<std::string> editor = execWords(env(variable));
        if (editor.empty() || platform::findProgram(editor.front()).empty()) continue;
        editor.push_back(file);
        // These editors run inside a terminal. With no terminal installed, the next variable is
        // tried, then the desktop editors.
        if (std::vector<std::string> command = trInTerminal(editor); !command.empty()) return command;
    }
    std::vector<std::string> editor = firstInstalled({{"gnome-text-editor"},
                                                      {"gedit"},
                                                      {"kate"},
                                                      {"kwrite"},
                                                      {"mousepad"},
                                                      {"pluma"},
                                                      {"xed"},
                                                      {"featherpad"},
                                                      {"leafpad"}});
    // The file is appended only when an editor was found; otherwise the result is empty.
    if (!editor.empty()) editor.push_back(file);
    return editor;
}

std::vector<std::string> trFindFilesCommand(const std::string& folder) {
    // Each tool with its way of being given the folder to search.
    if (!platform::findProgram("catfish").empty()) return {"catfish", "--path=" + folder};
    if (!platform::findProgram("mate-search-tool").empty()) return {"mate-search-tool", "--path=" + folder};
    if (!platform::findProgram("gnome-search-tool").empty()) return {"gnome-search-tool", "--path=" + folder};
    if (!platform::findProgram("kfind").empty()) return {"kfind", folder};
    if (!platform::findProgram("searchmonkey").empty()) return {"searchmonkey", folder};
    return {};
}

}  // namespace tallyrun
