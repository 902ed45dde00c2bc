// The stand-in host: drawing, output, prompts, the command loop and system variables.
#include "migrate/hostapi/standin/host.h"

#include <cstdio>
#include <filesystem>

#include "migrate/hostapi/standin/drawing_file.h"
#include "migrate/hostapi/standin/plugin_host.h"
#include "migrate/platform/text.h"

namespace vexa {

namespace {
// The Host most recently constructed and still alive; each Host saves the previous one and
// restores it when destroyed, so hosts nest like a stack when destroyed in reverse order of
// creation.
Host* g_current = nullptr;

// The error_code overload makes a missing or unreadable path give false instead of throwing.
bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The trailing slash is kept, e.g. "a/b/c.dwg" gives "a/b/"; a path with no slash gives an empty
// string, which findFile skips.
std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

// Integers print in decimal, reals go through the interpreter's own number printing, and strings
// are returned as they are.
std::string sysValueText(const SysValue& v) {
    if (auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (auto* r = std::get_if<double>(&v)) return morlang::Value::real(*r).print(false);
    return std::get<std::string>(v);
}

// The default output flushes after each write so prompts show before input is read. Interpreter
// output goes through print so atLineStart_ stays in step. Plugins are created last, after
// variables, commands and functions are installed.
Host::Host() : drawing_(Drawing::makeDefault()) {
    previous_ = g_current;
    g_current = this;
    output_ = [](const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    };
    interp_.setOutput([this](const std::string& text) { print(text); });
    installVariables();
    installCommands();
    installFunctions();
    plugins_ = std::make_unique<PluginHost>(*this);
}

// Plugins are released first, while this host is still fully built and still current.
Host::~Host() {
    plugins_.reset();
    g_current = previous_;
}

Host* Host::current() {
    return g_current;
}

// Empty text is dropped so atLineStart_ keeps its state; otherwise it records whether output ended
// with a newline, which decides whether "Command: " needs a leading newline.
void Host::print(const std::string& text) {
    if (text.empty()) return;
    output_(text);
    atLineStart_ = text.back() == '\n';
}

void Host::alert(const std::string& text) {
    std::fprintf(stderr, "[alert] %s\n", text.c_str());
    std::fflush(stderr);
}

// A failed load leaves the drawing, its path and listeners untouched. On success, listeners hear
// an unload for any open document before the swap and a load after it.
bool Host::openDrawing(const std::string& path) {
    std::string error;
    auto loaded = loadDrawing(path, &error);
    if (!loaded) {
        print("\n" + error + "\n");
        std::fprintf(stderr, "vexa: %s\n", error.c_str());
        return false;
    }
    if (documentOpen_) notifyDocument(false);
    drawing_ = std::move(*loaded);
    drawingPath_ = path;
    documentOpen_ = true;
    notifyDocument(true);
    return true;
}

// An empty path means the drawing's current file; the path is stored and the modified flag cleared
// only after the write succeeds.
bool Host::saveDrawing(const std::string& path) {
    std::string target = path.empty() ? drawingPath_ : path;
    if (target.empty()) {
        print("\nThe drawing has no file name yet; use SAVEAS.\n");
        return false;
    }
    std::string error;
    if (!vexa::saveDrawing(drawing_, target, &error)) {
        print("\n" + error + "\n");
        return false;
    }
    drawingPath_ = target;
    drawing_.setModified(false);
    return true;
}

// Listeners are told only when a document is open, so a second call sends nothing.
void Host::closeDocument() {
    if (!documentOpen_) return;
    notifyDocument(false);
    documentOpen_ = false;
}

void Host::notifyDocument(bool loaded) {
    for (auto& listener : docListeners_) listener(loaded);
}

void Host::addCommand(const std::string& name, CommandFn fn) {
    commands_[platform::toUpper(name)] = std::move(fn);
}

// Leading '_' and '.' are stripped after upper-casing, e.g. "_.line" becomes "LINE". resolver_ is
// asked before the table; unknownResolver_ only when the table has no entry.
bool Host::runCommand(const std::string& typed) {
    std::string name = platform::toUpper(typed);
    while (!name.empty() && (name[0] == '_' || name[0] == '.')) name.erase(0, 1);
    if (resolver_ && resolver_(name)) return true;
    auto it = commands_.find(name);
    if (it == commands_.end()) {
        if (unknownResolver_ && unknownResolver_(name)) return true;
        print("Unknown command \"" + name + "\".\n");
        return false;
    }
    // The copy keeps the function alive even if it removes or replaces its own entry while
    // running.
    CommandFn fn = it->second;  // a command may replace the table
    fn(*this);
    return true;
}

// End of input and cancel both give Cancel. An expression is echoed, evaluated and returned as
// printed text, or Error if evaluation fails. Plain text is echoed; an empty reply gives None.
PromptReply Host::prompt(const std::string& promptText) {
    print(promptText);
    InputItem item = input_.next();
    switch (item.kind) {
        case InputItem::Kind::End:
            print("*Cancel*\n");
            return {PromptReply::Cancel, {}};
        case InputItem::Kind::Cancel:
            print("*Cancel*\n");
            return {PromptReply::Cancel, {}};
        case InputItem::Kind::Expression: {
            print(item.text + "\n");
            auto result = interp_.evalText(item.text);
            if (!result.ok) return {PromptReply::Error, {}};
            return {PromptReply::Normal, result.value.print(false)};
        }
        case InputItem::Kind::Text:
            break;
    }
    print(item.text + "\n");
    if (item.text.empty()) return {PromptReply::None, {}};
    return {PromptReply::Normal, item.text};
}

/// Finds the keyword a reply stands for: an exact match first, else the first keyword whose capital
/// letters (its required abbreviation, or the whole keyword when it has none) begin the reply and that the
/// reply begins.
static std::optional<std::string> matchKeyword(const std::string& reply, const std::string& keywords) {
    std::vector<std::string> list;
    for (const std::string& k : platform::split(keywords, ' '))
        if (!k.empty()) list.push_back(k);
    for (const std::string& k : list)
        if (platform::iequals(k, reply)) return k;
    // Example with keywords "Yes No Exit" and reply "ex": no exact match; "Yes" needs 1 letter but
    // does not start with "ex"; "Exit" needs 1, "ex" is 2 of 4 letters and a prefix, so "Exit" is
    // returned.
    for (const std::string& k : list) {
        std::size_t required = 0;
        while (required < k.size() && std::isupper(static_cast<unsigned char>(k[required]))) ++required;
        // A keyword starting with a lowercase letter must be typed in full.
        if (required == 0) required = k.size();
        if (reply.size() >= required && reply.size() <= k.size() && platform::istartsWith(k, reply)) return k;
    }
    return std::nullopt;
}

// An unmatched reply keeps Normal status and its own text, so callers still need to check the
// text.
PromptReply Host::promptKeyword(const std::string& promptText, const std::string& keywords) {
    PromptReply reply = prompt(promptText);
    if (reply.status == PromptReply::Normal) {
        if (auto k = matchKeyword(reply.text, keywords)) reply.text = *k;
    }
    return reply;
}

morlang::Interpreter::Result Host::evalMorlang(const std::string& text) {
    return interp_.evalText(text);
}

// Cancel only reprints the prompt; the loop ends on quit_ or end of input. The open document is
// closed before exitCode_ is returned.
int Host::runCommandLoop() {
    while (!quit_) {
        print(atLineStart_ ? "Command: " : "\nCommand: ");
        InputItem item = input_.next();
        if (item.kind == InputItem::Kind::End) {
            print("\n");
            break;
        }
        if (item.kind == InputItem::Kind::Cancel) {
            print("*Cancel*\n");
            continue;
        }
        print(item.text + "\n");
        if (item.kind == InputItem::Kind::Expression) {
            auto result = interp_.evalText(item.text);
            // The result goes on a fresh line if evaluation left output mid-line.
            if (result.ok) print((atLineStart_ ? "" : "\n") + result.value.print(true) + "\n");
            continue;
        }
        // Blank lines are ignored.
        if (!item.text.empty()) runCommand(item.text);
    }
    closeDocument();
    return exitCode_;
}

void Host::addVariable(const std::string& name, HostVariable var) {
    variables_[platform::toUpper(name)] = std::move(var);
}

// Overrides win, then host variables through their getter, then the drawing's stored system
// variables.
std::optional<SysValue> Host::getVariable(const std::string& name) const {
    std::string key = platform::toUpper(name);
    if (auto o = overrides_.find(key); o != overrides_.end()) return o->second;
    if (auto v = variables_.find(key); v != variables_.end()) return v->second.get();
    if (auto d = drawing_.sysVars().find(key); d != drawing_.sysVars().end()) return d->second;
    return std::nullopt;
}

std::string Host::setVariable(const std::string& name, const SysValue& value) {
    std::string key = platform::toUpper(name);
    if (auto v = variables_.find(key); v != variables_.end()) {
        // A host variable with no setter, or one currently overridden, cannot be set.
        if (!v->second.set || overrides_.count(key)) return "read-only variable " + key;
        return v->second.set(value);
    }
    auto d = drawing_.sysVars().find(key);
    if (d == drawing_.sysVars().end()) return "unknown variable " + key;
    // Drawing variables keep their type, so the variant alternative must match. Success marks the
    // drawing modified and returns an empty string.
    if (d->second.index() != value.index()) return "wrong type of value for " + key;
    d->second = value;
    drawing_.setModified();
    return {};
}

void Host::overrideVariable(const std::string& name, const SysValue& value) {
    overrides_[platform::toUpper(name)] = value;
}

// A name containing '/' is checked as given and returned unchanged. Otherwise the working folder,
// the drawing's folder, then support folders are searched in order; the first hit is returned as
// an absolute normalized path, else an empty string.
std::string Host::findFile(const std::string& name) const {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return isFile(name) ? name : std::string();
    std::vector<std::string> folders{"./"};
    if (!drawingPath_.empty()) folders.push_back(folderOf(drawingPath_));
    folders.insert(folders.end(), support_.begin(), support_.end());
    for (std::string folder : folders) {
        if (folder.empty()) continue;
        if (folder.back() != '/') folder += '/';
        if (isFile(folder + name)) {
            std::error_code ec;
            return std::filesystem::absolute(folder + name, ec).lexically_normal().string();
        }
    }
    return {};
}

}  // namespace vexa
