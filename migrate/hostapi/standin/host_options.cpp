// The command line of `vexa`.
#include "migrate/hostapi/standin/host_options.h"

#include <charconv>
#include <fstream>
#include <memory>

#include "migrate/hostapi/standin/host.h"
#include "migrate/hostapi/standin/plugin_host.h"
#include "migrate/platform/text.h"

namespace vexa {

std::string usage() {
    return "usage: vexa [\"drawing\"] [/nologo] [/b \"script\"] [--setvar NAME=VALUE]... [--support "
           "FOLDER]...\n"
           "            [--load PLUGIN.vxp]...\n"
           "Opens the drawing, runs the script, then reads commands and Morlang expressions from standard\n"
           "input until QUIT or its end.\n";
}

// Arguments are read left to right. "/" switches match ignoring case, while "--" options must
// match exactly. A value-taking option consumes the next argument even if it looks like an option.
// On the first problem the function returns false, and `o` may already be partly filled.
bool parseOptions(const std::vector<std::string>& args, Options* o, std::string* error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) {
                *error = "missing value after " + a;
                return false;
            }
            *out = args[++i];
            return true;
        };
        std::string v;
        if (platform::iequals(a, "/nologo")) {
            o->nologo = true;
        } else if (platform::iequals(a, "/b")) {
            if (!value(&o->script)) return false;
        } else if (a == "--setvar") {
            if (!value(&v)) return false;
            auto eq = v.find('=');
            // The text is split at the first "=", so "A=B=C" sets A to "B=C". A missing "=" or an
            // empty name ("=5") is refused, but an empty value ("NAME=") is allowed.
            if (eq == std::string::npos || eq == 0) {
                *error = "--setvar needs NAME=VALUE, not \"" + v + "\"";
                return false;
            }
            o->setvars.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (a == "--support") {
            if (!value(&v)) return false;
            o->support.push_back(v);
        } else if (a == "--load") {
            if (!value(&v)) return false;
            o->plugins.push_back(v);
        } else if (!a.empty() &&
                   (a[0] == '/' && a.size() > 1 && a.find('/', 1) == std::string::npos && a.size() < 12)) {
            *error = "unknown switch " + a;
            // Only short words (under 12 characters) that start with "/" and hold no second "/"
            // count as unknown switches. A path such as "/home/a.dwg" is therefore taken as the
            // drawing.
            return false;
        } else if (a.rfind("--", 0) == 0) {
            *error = "unknown option " + a;
            return false;
        } else if (o->drawing.empty()) {
            // The first plain argument is the drawing, and any further one is an error.
            o->drawing = a;
        } else {
            *error = "more than one drawing: " + a;
            return false;
        }
    }
    return true;
}

/// A forced value keeps the type the variable already has; a new one is an integer, a real or text.
static SysValue typedValue(const Host& host, const std::string& name, const std::string& text) {
    auto current = host.getVariable(name);
    std::int32_t i = 0;
    double r = 0;
    // from_chars must consume the whole text: "12" parses as both integer and real, while "1.5"
    // and "1e3" parse only as reals. Empty text passes both tests, which is why each use also
    // requires non-empty text.
    bool isInt = std::from_chars(text.data(), text.data() + text.size(), i).ptr == text.data() + text.size();
    bool isReal = std::from_chars(text.data(), text.data() + text.size(), r).ptr == text.data() + text.size();
    if (current) {
        // For an existing variable, only its own type is tried. An integer variable given "2.5" is
        // forced to the text "2.5".
        if (std::holds_alternative<std::int32_t>(*current) && isInt && !text.empty()) return i;
        if (std::holds_alternative<double>(*current) && isReal && !text.empty()) return r;
        return text;
    }
    // For a new name, an integer is tried first, then a real, else text: "3" gives integer 3 and
    // "3.0" gives real 3.0.
    if (isInt && !text.empty()) return i;
    if (isReal && !text.empty()) return r;
    return text;
}

void startHost(Host& host, const Options& o, std::istream& in) {
    // Forced values are set before the support folders, the drawing and the plug-ins, so those
    // values are already in place while the drawing opens and plug-ins load.
    for (const auto& [name, text] : o.setvars) host.overrideVariable(name, typedValue(host, name, text));
    for (const std::string& folder : o.support) host.addSupportFolder(folder);
    // A failed open prints its error and keeps the empty drawing, and startup continues.
    if (!o.drawing.empty()) host.openDrawing(o.drawing);
    for (const std::string& plugin : o.plugins) {
        std::string error;
        // A plug-in that fails to load is reported, and the remaining plug-ins still load.
        if (!host.plugins().load(plugin, &error)) host.print(error + "\n");
    }
    // Standard input is pushed before the script, so the script's items are read first, as the
    // usage text describes.
    host.input().pushBorrowedStream(in, "stdin");
    if (!o.script.empty()) {
        auto file = std::make_unique<std::ifstream>(o.script, std::ios::binary);
        // A script that cannot be opened is reported, and standard input is still read.
        if (*file)
            host.input().pushStream(std::move(file), o.script);
        else
            host.print("Cannot open script file \"" + o.script + "\".\n");
    }
}

}  // namespace vexa
