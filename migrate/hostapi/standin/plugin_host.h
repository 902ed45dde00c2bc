// The host's side of the plug-in interface: loading and unloading plug-ins, their command groups and Morlang
// functions, demand loading from the registry, the call being served, and test hooks that make host calls
// fail.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "migrate/hostapi/standin/morlang_value.h"
#include "migrate/hostapi/vexa_error_status.h"
#include "migrate/hostapi/vxresbuf.h"
#include "migrate/hostapi/vxrx.h"

class VxDbDatabase;
class VxRxDictionary;

namespace vexa {

class Host;
class StandinDatabase;

/// A loaded plug-in.
struct Application {
    std::string path;  // as loaded
    std::string name;  // file name
    void* library = nullptr;
    VxRxEntryPointFn entry = nullptr;
    bool locked = true;  // until the plug-in unlocks itself through the dynamic linker
    bool mdiAware = false;
    std::map<int, int (*)()> handlers;     // Morlang function code -> handler
    std::map<std::string, int> functions;  // defined Morlang functions (upper-cased) -> code
};

/// A command of a plug-in's command group.
struct PluginCommand {
    std::string group;
    std::string globalName;
    std::string localName;
    int flags = 0;
    VxRxFunctionPtr handler = nullptr;
    Application* owner = nullptr;
};

/// Makes chosen host calls fail, for tests of a plug-in's error paths: `arm("saveLayerState", 2, ...)` makes
/// the second call from now fail with `status`, once.
class FaultPlan {
  public:
    void arm(const std::string& point, int nth, Vexa::ErrorStatus status);
    void clear() { armed_.clear(); }
    /// Counts a call at `point`; the status it must fail with when this is the armed call.
    std::optional<Vexa::ErrorStatus> trip(std::string_view point);

  private:
    struct Armed {
        int remaining;
        Vexa::ErrorStatus status;
    };
    std::map<std::string, Armed, std::less<>> armed_;
};

class PluginHost {
  public:
    /// Adds the plug-in commands (VXLOAD, VXUNLOAD, VXCOMMANDS, VXMODULES, VXFAIL, HELP) and functions
    /// (vxload, vxunload) to the host and serves its plug-in commands and demand loading.
    explicit PluginHost(Host& host);
    ~PluginHost();

    /// The plug-in host of the current host; null when there is none.
    static PluginHost* current();

    /// Loads a plug-in and initialises it, then tells it about the open drawing. On failure (library not
    /// found, no entry point, start-up refused) nothing stays loaded and `error` says why.
    bool load(const std::string& path, std::string* error);
    /// Unloads a plug-in by file name or path: drawing unloaded, then unload message. Refused for a locked
    /// plug-in. Commands and functions it left behind are removed with a warning.
    bool unload(const std::string& name, std::string* error);
    /// Unloads every plug-in (at exit).
    void unloadAll();
    Application* find(const std::string& name);
    const std::vector<std::unique_ptr<Application>>& applications() const { return apps_; }

    Host& host() { return host_; }
    FaultPlan& faults() { return faults_; }
    /// The plug-in being served: initialised, running a command or a Morlang function.
    Application* active() { return active_; }

    // Command groups.
    Vexa::ErrorStatus addCommand(PluginCommand command);
    Vexa::ErrorStatus removeGroup(const std::string& group);
    const std::vector<PluginCommand>& commands() const { return commands_; }

    // Morlang functions of plug-ins.
    int defineFunction(const std::string& name, int code);
    int undefineFunction(const std::string& name, int code);
    int registerHandler(int (*handler)(), int code);
    VxResBuf* callArgs() { return calls_.empty() ? nullptr : calls_.back().args; }
    /// Sets the result of the Morlang call being served; false when no call is being served.
    bool setCallResult(morlang::Value v);

    // Prompts.
    void setKeywords(std::string keywords) { keywords_ = std::move(keywords); }
    std::string takeKeywords() { return std::exchange(keywords_, {}); }

    // Help attached to names.
    void setHelp(const std::string& name, const std::string& file, const std::string& topic);

    // Runtime objects.
    VxRxDictionary* sysRegistry();
    StandinDatabase& database() { return *database_; }
    void* resourceSource() const { return resourceSource_; }
    void* setResourceSource(void* handle) { return std::exchange(resourceSource_, handle); }

    bool unlockApplication(void* appId);
    bool registerMdiAware(void* appId);

  private:
    bool runCommand(const std::string& name);
    bool demandLoad(const std::string& command);
    std::string locateModule(const std::string& module) const;
    VxRx::AppRetCode send(Application& app, VxRx::AppMsgCode msg);
    morlang::Value callFunction(Application* app, int code, const std::string& name,
                                const morlang::List& args);
    void removeLeftovers(Application& app);
    void documentChanged(bool loaded);
    void installCommands();

    struct Call {
        VxResBuf* args = nullptr;
        morlang::Value result;
    };

    Host& host_;
    std::vector<std::unique_ptr<Application>> apps_;
    std::vector<PluginCommand> commands_;
    std::vector<Call> calls_;
    Application* active_ = nullptr;
    std::string keywords_;
    std::map<std::string, std::pair<std::string, std::string>> help_;
    FaultPlan faults_;
    void* resourceSource_ = nullptr;
    std::unique_ptr<StandinDatabase> database_;
    std::unique_ptr<VxRxDictionary> sysRegistry_;
    PluginHost* previous_ = nullptr;
};

/// The system registry of a plug-in host: "DynamicLinker", "VEXA_REGISTERED_COMMANDS", "ClassDictionary".
std::unique_ptr<VxRxDictionary> makeSystemRegistry(PluginHost& plugins);

/// Makes a result buffer chain from Morlang values (T 5021, nil 5019, integers 5003 or 5010, reals 5001,
/// strings 5005, lists between 5016 and 5017). Release with vxutRelRb.
VxResBuf* toResBuf(const morlang::List& values);

}  // namespace vexa
