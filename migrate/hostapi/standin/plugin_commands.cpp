// Host commands and Morlang functions about plug-ins: VXLOAD, VXUNLOAD, VXCOMMANDS, VXMODULES, HELP, the test
// hook VXFAIL, and (vxload "file") / (vxunload "name").
#include <link.h>

#include <cstdlib>

#include "migrate/hostapi/standin/host.h"
#include "migrate/hostapi/standin/plugin_host.h"
#include "migrate/platform/text.h"

namespace vexa {

using morlang::Interpreter;
using morlang::List;
using morlang::Value;

namespace {

/// The error status named by its text ("eOutOfMemory"); nullopt when there is none of that name.
std::optional<Vexa::ErrorStatus> statusNamed(const std::string& text) {
    // Tries each status from 0 through eLockViolation and compares its text without regard to
    // case, so "eoutofmemory" matches eOutOfMemory.
    for (int s = 0; s <= Vexa::eLockViolation; ++s)
        if (platform::iequals(text, vexaErrorStatusText(static_cast<Vexa::ErrorStatus>(s))))
            return static_cast<Vexa::ErrorStatus>(s);
    return std::nullopt;
}

/// Prints the plug-ins and resource libraries mapped into this process.
void listModules(Host& host) {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            std::string path = info->dlpi_name ? info->dlpi_name : "";
            if (platform::iendsWith(path, ".vxp") || platform::iendsWith(path, ".dll"))
                static_cast<std::vector<std::string>*>(out)->push_back(path.substr(path.rfind('/') + 1));
            return 0;
        },
        &names);
    host.print("Modules: " + (names.empty() ? std::string("none") : platform::join(names, ", ")) + "\n");
}

}  // namespace

void PluginHost::installCommands() {
    host_.addCommand("VXLOAD", [this](Host& host) {
        PromptReply path = host.prompt("Plug-in file to load: ");
        if (path.status != PromptReply::Normal) return;
        std::string error;
        // A bare file name is looked up with locateModule, while text containing '/' is taken as a
        // path. If the lookup finds nothing, the typed text is tried as it is.
        std::string found = path.text.find('/') == std::string::npos ? locateModule(path.text) : path.text;
        if (!load(found.empty() ? path.text : found, &error)) host.print(error + "\n");
    });
    host_.addCommand("VXUNLOAD", [this](Host& host) {
        PromptReply name = host.prompt("Plug-in to unload: ");
        if (name.status != PromptReply::Normal) return;
        std::string error;
        if (!unload(name.text, &error)) host.print(error + "\n");
    });
    host_.addCommand("VXCOMMANDS", [this](Host& host) {
        if (commands_.empty()) host.print("No plug-in commands.\n");
        for (const PluginCommand& c : commands_)
            host.print(c.group + " " + c.globalName + " " + c.localName + " (" +
                       (c.owner ? c.owner->name : "?") + ")\n");
    });
    host_.addCommand("VXMODULES", listModules);
    host_.addCommand("HELP", [this](Host& host) {
        PromptReply name = host.prompt("Command or function: ");
        if (name.status != PromptReply::Normal) return;
        // Help entries are looked up by the upper-cased name, so the reply is not case-sensitive.
        auto it = help_.find(platform::toUpper(name.text));
        if (it == help_.end())
            host.print("No help attached to " + name.text + ".\n");
        else
            host.print("Help for " + platform::toUpper(name.text) + ": " + it->second.first + ", topic " +
                       it->second.second + "\n");
    });
    host_.addCommand("VXFAIL", [this](Host& host) {
        PromptReply point = host.prompt("Host call to fail (* clears): ");
        if (point.status != PromptReply::Normal) return;
        if (point.text == "*") {
            faults_.clear();
            return;
        }
        PromptReply nth = host.prompt("Which call from now <1>: ");
        // Unlike the first prompt, only Cancel and Error stop here. An empty reply means the first
        // call, and atoi turns non-numeric text into 0.
        if (nth.status == PromptReply::Cancel || nth.status == PromptReply::Error) return;
        PromptReply status = host.prompt("Status <eNotApplicable>: ");
        if (status.status == PromptReply::Cancel || status.status == PromptReply::Error) return;
        // An empty reply uses eNotApplicable; any other text must name a status.
        auto es = status.text.empty() ? std::optional(Vexa::eNotApplicable) : statusNamed(status.text);
        if (!es) {
            host.print("Unknown status " + status.text + ".\n");
            return;
        }
        faults_.arm(point.text, nth.text.empty() ? 1 : std::atoi(nth.text.c_str()), *es);
    });

    host_.interpreter().defineBuiltin("VXLOAD", [this](Interpreter&, const List& a) {
        Interpreter::arity(a, 1, 2);
        const std::string& file = Interpreter::stringArg(a[0]);
        std::string found = file.find('/') == std::string::npos ? locateModule(file) : file;
        std::string error;
        // Returns the file name as given, not the path that was found.
        if (load(found.empty() ? file : found, &error)) return Value::str(file);
        // An optional second argument is returned on failure instead of raising the load error.
        if (a.size() == 2) return a[1];
        Interpreter::raise(error);
    });
    host_.interpreter().defineBuiltin("VXUNLOAD", [this](Interpreter&, const List& a) {
        Interpreter::arity(a, 1, 2);
        const std::string& name = Interpreter::stringArg(a[0]);
        std::string error;
        // Same as vxload: returns the name on success, the optional second argument on failure,
        // and otherwise raises the error.
        if (unload(name, &error)) return Value::str(name);
        if (a.size() == 2) return a[1];
        Interpreter::raise(error);
    });
}

}  // namespace vexa
