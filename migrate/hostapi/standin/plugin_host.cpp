// The host's side of the plug-in interface: loading, messages, command groups, Morlang functions, demand
// loading and the fault plan.
#include "migrate/hostapi/standin/plugin_host.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <filesystem>

#include "migrate/hostapi/standin/api_database.h"
#include "migrate/hostapi/standin/host.h"
#include "migrate/hostapi/vexa_app_info.h"
#include "migrate/platform/process.h"
#include "migrate/platform/registry.h"
#include "migrate/platform/text.h"

namespace vexa {

using morlang::Interpreter;
using morlang::List;
using morlang::Value;

namespace {
// Points at the most recently constructed PluginHost. The constructor saves the one before it in
// previous_ and the destructor puts it back, so nested hosts unwind in stack order.
PluginHost* g_current = nullptr;

// Returns the text after the last '/', or the whole string when there is none: "/opt/p/zep.so"
// gives "zep.so".
std::string fileNameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Rejects an empty name and any name holding whitespace, a parenthesis, a quote or a semicolon.
bool validFunctionName(const std::string& name) {
    return !name.empty() && name.find_first_of(" \t\r\n()\"';") == std::string::npos;
}
}  // namespace

// An nth below 1 is raised to 1, so the very next call trips. Arming a point that is already armed
// replaces its count and status.
void FaultPlan::arm(const std::string& point, int nth, Vexa::ErrorStatus status) {
    armed_[point] = {nth < 1 ? 1 : nth, status};
}

// Each call at an armed point lowers its count, and the status is returned when the count reaches
// zero. The entry is then erased, so it fires once. After arm(p, 2, s), the first trip goes 2→1
// and returns nullopt, the second goes 1→0 and returns s, and the third finds nothing.
std::optional<Vexa::ErrorStatus> FaultPlan::trip(std::string_view point) {
    if (armed_.empty()) return std::nullopt;
    auto it = armed_.find(point);
    if (it == armed_.end()) return std::nullopt;
    if (--it->second.remaining > 0) return std::nullopt;
    Vexa::ErrorStatus status = it->second.status;
    armed_.erase(it);
    return status;
}

// faults_ is declared before database_, so it is already built when its reference is passed here.
// The unknown-command resolver succeeds only when demand loading worked and the newly loaded
// plug-in registered that command.
PluginHost::PluginHost(Host& host)
    : host_(host),
      database_(std::make_unique<StandinDatabase>(host, faults_)),
      sysRegistry_(makeSystemRegistry(*this)) {
    previous_ = g_current;
    g_current = this;
    host_.setCommandResolver([this](const std::string& name) { return runCommand(name); });
    host_.setUnknownCommandResolver(
        [this](const std::string& name) { return demandLoad(name) && runCommand(name); });
    host_.addDocumentListener([this](bool loaded) { documentChanged(loaded); });
    installCommands();
}

// Plug-ins are unloaded while this host is still current(), so they still find it during their
// unload messages.
PluginHost::~PluginHost() {
    unloadAll();
    g_current = previous_;
}

PluginHost* PluginHost::current() {
    return g_current;
}

VxRxDictionary* PluginHost::sysRegistry() {
    return sysRegistry_.get();
}

// The name is reduced to its file name and compared without case, so a path in another folder
// still matches by file name. An exact path also matches.
Application* PluginHost::find(const std::string& name) {
    for (auto& app : apps_)
        if (platform::iequals(app->name, fileNameOf(name)) || app->path == name) return app.get();
    return nullptr;
}

// The plug-in is marked active only for the entry call. The previous one is restored afterwards,
// so a nested send returns control to the outer plug-in.
VxRx::AppRetCode PluginHost::send(Application& app, VxRx::AppMsgCode msg) {
    Application* previous = std::exchange(active_, &app);
    VxRx::AppRetCode rc = app.entry(msg, &app);
    active_ = previous;
    return rc;
}

bool PluginHost::load(const std::string& path, std::string* error) {
    const std::string name = fileNameOf(path);
    // Duplicates are refused by file name, even when the new one comes from a different folder.
    if (find(name)) {
        *error = name + " is already loaded";
        return false;
    }
    // RTLD_NOW resolves every symbol now, so a missing one fails here rather than on first use.
    // RTLD_LOCAL keeps its symbols from binding into later libraries.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        *error = "cannot load " + path + ": " + (why ? why : "unknown error");
        return false;
    }
    auto entry = reinterpret_cast<VxRxEntryPointFn>(dlsym(library, "vxrxEntryPoint"));
    auto version = reinterpret_cast<int (*)()>(dlsym(library, "vxrxGetApiVersion"));
    if (!entry || !version) {
        dlclose(library);
        *error = path + " is not a plug-in (it lacks vxrxEntryPoint or vxrxGetApiVersion)";
        return false;
    }
    if (version() != kVxRxApiVersion) {
        dlclose(library);
        *error = name + " was built for another version of the plug-in interface";
        return false;
    }
    auto app = std::make_unique<Application>();
    app->path = path;
    app->name = name;
    app->library = library;
    app->entry = entry;
    Application& loaded = *app;
    // The plug-in is added before kInitAppMsg so that unlockApplication and registerMdiAware,
    // which search apps_ by pointer, find it during start-up.
    apps_.push_back(std::move(app));
    if (send(loaded, VxRx::kInitAppMsg) != VxRx::kRetOK) {
        // Whatever the refusing plug-in registered during start-up is removed before its code is
        // unmapped.
        removeLeftovers(loaded);
        dlclose(library);
        apps_.pop_back();
        *error = name + " refused to start";
        return false;
    }
    // A plug-in loaded into an open drawing gets the same load-drawing message the others received
    // when the drawing opened.
    if (host_.documentOpen()) send(loaded, VxRx::kLoadDwgMsg);
    return true;
}

bool PluginHost::unload(const std::string& name, std::string* error) {
    Application* app = find(name);
    if (!app) {
        *error = name + " is not loaded";
        return false;
    }
    if (app->locked) {
        *error = app->name + " is locked and cannot be unloaded";
        return false;
    }
    // Order matters: the drawing is unloaded, then the plug-in is unloaded, then its leftovers are
    // removed. The library is closed only after that, because the leftover handlers point into it.
    if (host_.documentOpen()) send(*app, VxRx::kUnloadDwgMsg);
    send(*app, VxRx::kUnloadAppMsg);
    removeLeftovers(*app);
    dlclose(app->library);
    // Erasing frees the Application, so `app` must not be used after this line.
    std::erase_if(apps_, [app](const auto& a) { return a.get() == app; });
    return true;
}

// Plug-ins are unloaded in reverse load order. The locked flag is not checked here, and no
// unload-drawing message is sent.
void PluginHost::unloadAll() {
    while (!apps_.empty()) {
        Application& app = *apps_.back();
        send(app, VxRx::kUnloadAppMsg);
        removeLeftovers(app);
        dlclose(app.library);
        apps_.pop_back();
    }
}

// A warning is printed for each command still owned by the plug-in before all of them are erased.
// Each function still defined is also removed from the interpreter's builtins.
void PluginHost::removeLeftovers(Application& app) {
    for (const PluginCommand& c : commands_)
        if (c.owner == &app)
            host_.alert(app.name + " left its command " + c.globalName + " (group " + c.group +
                        ") registered; removed");
    std::erase_if(commands_, [&app](const PluginCommand& c) { return c.owner == &app; });
    for (const auto& [fn, code] : app.functions) {
        host_.alert(app.name + " left its Morlang function " + fn + " defined; removed");
        host_.interpreter().removeBuiltin(fn);
    }
    app.functions.clear();
}

void PluginHost::documentChanged(bool loaded) {
    database_->resetOpens();
    for (auto& app : apps_) send(*app, loaded ? VxRx::kLoadDwgMsg : VxRx::kUnloadDwgMsg);
}

// The appId is the Application pointer that send passes to the entry point.
bool PluginHost::unlockApplication(void* appId) {
    for (auto& app : apps_)
        if (app.get() == appId) {
            app->locked = false;
            return true;
        }
    return false;
}

bool PluginHost::registerMdiAware(void* appId) {
    for (auto& app : apps_)
        if (app.get() == appId) {
            app->mdiAware = true;
            return true;
        }
    return false;
}

// Only global names are checked for duplicates, ignoring case. Local names may repeat.
Vexa::ErrorStatus PluginHost::addCommand(PluginCommand command) {
    for (const PluginCommand& c : commands_)
        if (platform::iequals(c.globalName, command.globalName)) return Vexa::eDuplicateKey;
    commands_.push_back(std::move(command));
    return Vexa::eOk;
}

// Returns eKeyNotFound when no command belonged to the group (compared without case).
Vexa::ErrorStatus PluginHost::removeGroup(const std::string& group) {
    std::size_t removed =
        std::erase_if(commands_, [&](const PluginCommand& c) { return platform::iequals(c.group, group); });
    return removed ? Vexa::eOk : Vexa::eKeyNotFound;
}

// Global names are searched first, then local names. Within each pass the last match wins; since
// global names are unique, only repeated local names make that matter. The owner is active while
// its handler runs.
bool PluginHost::runCommand(const std::string& name) {
    const PluginCommand* found = nullptr;
    for (const PluginCommand& c : commands_)
        if (platform::iequals(c.globalName, name)) found = &c;
    if (!found)
        for (const PluginCommand& c : commands_)
            if (platform::iequals(c.localName, name)) found = &c;
    if (!found) return false;
    Application* previous = std::exchange(active_, found->owner);
    found->handler();
    active_ = previous;
    return true;
}

// The host's own file search is tried first. Failing that, the module's file name is joined
// directly to the program folder text, and the result is accepted only if it is a regular file.
// Otherwise an empty string is returned.
std::string PluginHost::locateModule(const std::string& module) const {
    std::string path = host_.findFile(module);
    if (!path.empty()) return path;
    const std::string folder = platform::programFolder();
    if (folder.empty()) return {};
    const std::string beside = folder + fileNameOf(module);
    std::error_code ec;
    return std::filesystem::is_regular_file(beside, ec) ? beside : std::string();
}

// The user keys are searched first, then the machine keys. The first application that lists the
// command and has the on-command-invocation bit in LoadReasons decides the result: a missing
// module or a failed load prints a message and stops the search rather than trying the next
// candidate.
bool PluginHost::demandLoad(const std::string& command) {
    platform::Registry reg = platform::Registry::user();
    for (bool machine : {false, true}) {
        std::string apps = VexaAppInfo::applicationKey("", machine);
        for (const std::string& appName : reg.subKeys(apps)) {
            std::string key = apps + "\\" + appName;
            bool listed = false;
            // The command is matched against value names, not their data, ignoring case.
            for (const auto& [cmd, value] : reg.values(key + "\\Commands"))
                listed = listed || platform::iequals(cmd, command);
            auto reasons = reg.getValue(key, "LoadReasons");
            if (!listed || !reasons || !(reasons->number & VxRx::kOnCommandInvocation)) continue;
            std::string module = reg.getString(key, "Module");
            std::string path = locateModule(module);
            std::string error;
            if (path.empty()) {
                host_.print("Cannot find " + module + " to load for " + command + ".\n");
                return false;
            }
            if (!load(path, &error)) {
                host_.print(error + "\n");
                return false;
            }
            return true;
        }
    }
    return false;
}

// Only works while a plug-in is active, since the function is tied to that plug-in. Names are
// upper-cased, and a builtin that belongs to anything but this plug-in cannot be overridden.
// Redefining its own name replaces the code.
int PluginHost::defineFunction(const std::string& name, int code) {
    Application* app = active_;
    if (!app || !validFunctionName(name)) return VXRTERROR;
    if (faults_.trip("vxedDefun")) return VXRTERROR;
    const std::string key = platform::toUpper(name);
    if (host_.interpreter().hasBuiltin(key) && !app->functions.count(key)) return VXRTERROR;
    // The captured app pointer stays valid because removeLeftovers removes this builtin before the
    // Application is freed.
    host_.interpreter().defineBuiltin(key, [this, app, code, key](Interpreter&, const List& args) {
        return callFunction(app, code, key, args);
    });
    app->functions[key] = code;
    return VXRTNORM;
}

// Succeeds only when the active plug-in defined the name with this same code.
int PluginHost::undefineFunction(const std::string& name, int code) {
    Application* app = active_;
    if (!app) return VXRTERROR;
    const std::string key = platform::toUpper(name);
    auto it = app->functions.find(key);
    if (it == app->functions.end() || it->second != code) return VXRTERROR;
    host_.interpreter().removeBuiltin(key);
    app->functions.erase(it);
    return VXRTNORM;
}

// A handler is registered per code for the active plug-in, and a later registration replaces the
// earlier one.
int PluginHost::registerHandler(int (*handler)(), int code) {
    if (!active_) return VXRTERROR;
    active_->handlers[code] = handler;
    return VXRTNORM;
}

// The result goes to the innermost call being served.
bool PluginHost::setCallResult(Value v) {
    if (calls_.empty()) return false;
    calls_.back().result = std::move(v);
    return true;
}

// calls_ works as a stack, so a handler that triggers another Morlang call gets its own args and
// result. The result is the default Value unless the handler set one. The arguments are released
// before any error is raised.
Value PluginHost::callFunction(Application* app, int code, const std::string& name, const List& args) {
    auto handler = app->handlers.find(code);
    if (handler == app->handlers.end()) Interpreter::raise("no handler for the function " + name);
    calls_.push_back({toResBuf(args), Value()});
    Application* previous = std::exchange(active_, app);
    int rc = handler->second();
    active_ = previous;
    // The call is moved out before the pop so its result and args outlive the vector element.
    Call call = std::move(calls_.back());
    calls_.pop_back();
    vxutRelRb(call.args);
    if (rc == VXRSERR) Interpreter::raise("function " + name + " failed");
    return call.result;
}

void PluginHost::setHelp(const std::string& name, const std::string& file, const std::string& topic) {
    help_[platform::toUpper(name)] = {file, topic};
}

// The chain is built through a pointer to the last link. When vxutNewRb returns null, add links
// nothing and that item is dropped.
VxResBuf* toResBuf(const List& values) {
    VxResBuf* head = nullptr;
    VxResBuf** tail = &head;
    auto add = [&](short type) {
        VxResBuf* rb = vxutNewRb(type);
        if (rb) {
            *tail = rb;
            tail = &rb->rbnext;
        }
        return rb;
    };
    for (const Value& v : values) {
        switch (v.kind()) {
            case Value::Kind::Nil:
                add(VXRTNIL);
                break;
            case Value::Kind::Int:
                // Values from -32768 to 32767 become VXRTSHORT and anything else becomes VXRTLONG:
                // 40000 is stored as a long.
                if (v.asInt() >= -32768 && v.asInt() <= 32767) {
                    if (VxResBuf* rb = add(VXRTSHORT)) rb->resval.rint = static_cast<short>(v.asInt());
                } else if (VxResBuf* rb = add(VXRTLONG)) {
                    rb->resval.rlong = v.asInt();
                }
                break;
            case Value::Kind::Real:
                if (VxResBuf* rb = add(VXRTREAL)) rb->resval.rreal = v.asReal();
                break;
            case Value::Kind::Sym:
                // Only the symbol T gets its own type. Every other symbol falls through and is
                // stored as a string of its text.
                if (v.isT()) {
                    add(VXRTT);
                    break;
                }
                [[fallthrough]];
            case Value::Kind::Str:
                if (VxResBuf* rb = add(VXRTSTR)) rb->resval.rstring = strdup(v.text().c_str());
                break;
            case Value::Kind::List:
                // The nested list's chain is spliced in after VXRTLB, and tail is walked to its
                // end so that VXRTLE follows it.
                add(VXRTLB);
                *tail = toResBuf(v.items());
                while (*tail) tail = &(*tail)->rbnext;
                add(VXRTLE);
                break;
            default:
                add(VXRTNIL);
                break;
        }
    }
    return head;
}

}  // namespace vexa
