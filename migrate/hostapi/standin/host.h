// The stand-in host `vexa`: one open drawing, the Morlang interpreter, host commands, system variables and
// the command stream. Extensions add commands and Morlang functions through addCommand and interpreter().
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "migrate/hostapi/standin/command_input.h"
#include "migrate/hostapi/standin/drawing.h"
#include "migrate/hostapi/standin/morlang.h"

namespace vexa {

class PluginHost;

/// Outcome of a prompt, with the host's status codes.
struct PromptReply {
    enum Status { Normal = 5100, None = 5000, Error = -5001, Cancel = -5002 };
    Status status = Normal;
    std::string text;
};

/// A system variable the host itself answers (not stored in the drawing).
struct HostVariable {
    std::function<SysValue()> get;
    /// Null for a read-only variable. Returns an error text, empty on success.
    std::function<std::string(const SysValue&)> set;
};

class Host {
  public:
    /// A host with an empty, unnamed drawing.
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    /// The host of this process (the one most recently constructed and not yet destroyed), or null.
    static Host* current();

    // --- Drawing -------------------------------------------------------------------------------------------
    Drawing& drawing() { return drawing_; }
    const std::string& drawingPath() const { return drawingPath_; }
    /// Opens a drawing file in place of the current one (telling extensions the old one goes and the new one
    /// came). On failure prints the error, keeps the current drawing and returns false.
    bool openDrawing(const std::string& path);
    /// Saves the drawing to `path` (empty: its own path). Prints and returns false on failure.
    bool saveDrawing(const std::string& path = {});

    // --- Output --------------------------------------------------------------------------------------------
    /// Writes to the command line (standard output unless set).
    void print(const std::string& text);
    void setOutput(std::function<void(const std::string&)> sink) { output_ = std::move(sink); }
    /// Shows an alert box; the stand-in writes its text to standard error.
    void alert(const std::string& text);

    // --- Commands and input --------------------------------------------------------------------------------
    using CommandFn = std::function<void(Host&)>;
    /// Adds a host command; names are not case-sensitive.
    void addCommand(const std::string& name, CommandFn fn);
    /// Runs a command beyond the host's own and answers true, or answers false when it has none of that name.
    using CommandResolver = std::function<bool(const std::string& name)>;
    /// Asked before the host's own commands (plug-in command groups).
    void setCommandResolver(CommandResolver resolver) { resolver_ = std::move(resolver); }
    /// Asked when neither the first resolver nor the host knows the name (demand loading).
    void setUnknownCommandResolver(CommandResolver resolver) { unknownResolver_ = std::move(resolver); }
    /// Runs a command by name (leading "_" and "." ignored). False with a message when it is unknown.
    bool runCommand(const std::string& name);

    CommandInput& input() { return input_; }
    /// Reads one reply: prints the prompt, takes the next item, echoes it. An expression is evaluated and its
    /// printed value is the reply. End of input and "^C" cancel.
    PromptReply prompt(const std::string& promptText);
    /// Reads a keyword: the reply is matched against `keywords` (blank separated; the capital letters of a
    /// keyword are the shortest abbreviation, matching ignores case) and the keyword itself is returned;
    /// a reply matching none is returned as typed.
    PromptReply promptKeyword(const std::string& promptText, const std::string& keywords);

    /// Reads and carries out items until the input ends or QUIT. Returns the process exit code.
    int runCommandLoop();
    /// Evaluates Morlang text and returns the result.
    morlang::Interpreter::Result evalMorlang(const std::string& text);
    void requestQuit(int exitCode = 0) {
        quit_ = true;
        exitCode_ = exitCode;
    }
    bool quitRequested() const { return quit_; }

    morlang::Interpreter& interpreter() { return interp_; }
    /// The plug-in side of the host.
    PluginHost& plugins() { return *plugins_; }

    // --- System variables ----------------------------------------------------------------------------------
    void addVariable(const std::string& name, HostVariable var);
    /// A host variable first, else one stored in the drawing; nullopt when unknown.
    std::optional<SysValue> getVariable(const std::string& name) const;
    /// Sets a variable; returns an error text (empty on success). Unknown names and read-only ones refuse.
    std::string setVariable(const std::string& name, const SysValue& value);
    /// Forces a value, read-only or not (command-line "--setvar"): the host answers it from then on.
    void overrideVariable(const std::string& name, const SysValue& value);

    // --- Files ---------------------------------------------------------------------------------------------
    /// Folders searched by findfile and load after the current folder and the drawing's folder.
    void addSupportFolder(const std::string& folder) { support_.push_back(folder); }
    const std::vector<std::string>& supportFolders() const { return support_; }
    /// Full path of a file found on the search path, or empty. Names with a folder are only checked as given.
    std::string findFile(const std::string& name) const;

    // --- Document life for extensions ----------------------------------------------------------------------
    /// Called after a drawing was opened (true) and before it goes away (false).
    void addDocumentListener(std::function<void(bool loaded)> fn) { docListeners_.push_back(std::move(fn)); }
    /// Tells listeners the drawing is going away (at exit).
    void closeDocument();
    /// True from start (or OPEN) until closeDocument.
    bool documentOpen() const { return documentOpen_; }

  private:
    void installCommands();
    void installVariables();
    void installFunctions();
    void notifyDocument(bool loaded);

    Drawing drawing_;
    std::string drawingPath_;
    bool documentOpen_ = true;
    morlang::Interpreter interp_;
    CommandInput input_;
    std::map<std::string, CommandFn> commands_;
    CommandResolver resolver_;
    CommandResolver unknownResolver_;
    std::map<std::string, HostVariable> variables_;
    std::map<std::string, SysValue> overrides_;
    std::vector<std::string> support_;
    std::vector<std::function<void(bool)>> docListeners_;
    std::function<void(const std::string&)> output_;
    bool quit_ = false;
    bool atLineStart_ = true;  // the command line's last output ended a line
    int exitCode_ = 0;
    Host* previous_ = nullptr;
    std::unique_ptr<PluginHost> plugins_;  // last: it uses everything above while it unloads plug-ins
};

/// Text of a variable value as `getvar` would print it with princ.
std::string sysValueText(const SysValue& v);

}  // namespace vexa
