// The migrate-reg commands: argument parsing and reg-style output over the registry store.
#include "migrate/platform/reg_tool.h"

#include <cstdio>
#include <ostream>

#include "migrate/platform/registry.h"
#include "migrate/platform/text.h"

namespace platform {
namespace {

// Printed to `out` after every successful change, import or export.
constexpr const char* kDone = "The operation completed successfully.";

// Filled from the arguments after the command; an option given twice keeps its last value.
struct Options {
    std::string command;
    std::vector<std::string> operands;
    std::optional<std::string> valueName;  // /v NAME, or "" for /ve
    std::optional<std::string> type;       // /t
    std::optional<std::string> data;       // /d
    bool recursive = false;                // /s
};

/// Parses the options after the command. Returns an error text or empty.
std::string parseOptions(const std::vector<std::string>& args, Options* o) {
    // The command is matched in lower case, so QUERY and query are the same.
    o->command = toLower(args[0]);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value whatever it looks like, so "/d /x" sets the data to
        // "/x"; fails when the option comes last.
        auto next = [&](std::optional<std::string>* slot) {
            if (i + 1 >= args.size()) return "option " + a + " needs a value";
            *slot = args[++i];
            return std::string();
        };
        std::string what;
        // Options match without regard to case.
        if (iequals(a, "/v"))
            what = next(&o->valueName);
        else if (iequals(a, "/ve"))
            o->valueName = "";
        else if (iequals(a, "/t"))
            what = next(&o->type);
        else if (iequals(a, "/d"))
            what = next(&o->data);
        else if (iequals(a, "/s"))
            o->recursive = true;
        else if (iequals(a, "/f") || iequals(a, "/y"))
            continue;  // never asks: scripts run unattended
        else
            o->operands.push_back(a);  // a key or file name may itself begin with '/'
        // Stops at the first option that lacks its value.
        if (!what.empty()) return what;
    }
    return {};
}

std::string typeName(const RegValue& v) {
    return v.type == RegType::DWord ? "REG_DWORD" : "REG_SZ";
}

// DWORDs show as 0x and unpadded lowercase hex, 42 as 0x2a; strings show as they are.
std::string dataText(const RegValue& v) {
    if (v.type == RegType::String) return v.text;
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", v.number);
    return hex;
}

// One line per value: four spaces, then name, type and data separated by four spaces, with
// (Default) for the empty name.
void printValue(std::ostream& out, const std::string& name, const RegValue& v) {
    out << "    " << (name.empty() ? "(Default)" : name) << "    " << typeName(v) << "    " << dataText(v)
        << '\n';
}

/// "HKEY_CURRENT_USER\A\B" from any accepted spelling of the key.
std::string displayKey(const std::string& key) {
    // The caller must already have checked that splitKey accepts `key`, as the optional is used
    // without a test; "hkcu/A" becomes "HKEY_CURRENT_USER\A".
    const auto split = Registry::splitKey(key);
    return split->second.empty() ? split->first : split->first + "\\" + split->second;
}

// Prints the key and its values, then its sub keys: with `recursive` each sub key gets its own
// full block, otherwise only their paths are listed, followed by a blank line.
void queryKey(Registry& store, const std::string& key, bool recursive, std::ostream& out) {
    out << '\n' << key << '\n';
    for (const auto& [name, value] : store.values(key)) printValue(out, name, value);
    for (const auto& sub : store.subKeys(key)) {
        if (recursive)
            queryKey(store, key + "\\" + sub, true, out);
        else
            out << '\n' << key << '\\' << sub;
    }
    if (!recursive) out << '\n';
}

/// The value of `add` from /t and /d. Returns an error text or empty.
std::string valueFromOptions(const Options& o, RegValue* value) {
    // Without /t the value is a string; the type name matches in any case.
    const std::string type = o.type ? toUpper(*o.type) : "REG_SZ";
    const std::string data = o.data.value_or("");
    if (type == "REG_SZ") {
        *value = RegValue::str(data);
        return {};
    }
    // Only reached when /t was given, since the default is REG_SZ, so *o.type holds a value here.
    if (type != "REG_DWORD") return "unsupported type " + *o.type + " (REG_SZ or REG_DWORD)";
    const std::string digits = trim(data);
    // A 0x prefix selects hex; otherwise the data must be decimal, and a sign or any other
    // character is rejected.
    const bool hex = istartsWith(digits, "0x");
    const std::string body = hex ? digits.substr(2) : digits;
    unsigned long long n = 0;
    // Ten digits fit 4294967295 and keep even ten hex digits within 64 bits, so the range check
    // sees the true number; "0x100000000" gives 4294967296 and is out of range.
    if (body.empty() || body.size() > 10) return "invalid REG_DWORD data \"" + data + "\"";
    for (char c : body) {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0) return "invalid REG_DWORD data \"" + data + "\"";
        n = n * (hex ? 16 : 10) + static_cast<unsigned>(d);
    }
    if (n > 0xFFFFFFFFull) return "REG_DWORD data out of range \"" + data + "\"";
    *value = RegValue::dword(static_cast<std::uint32_t>(n));
    return {};
}

std::string usage() {
    return "usage: migrate-reg query KEY [/v NAME | /ve] [/s]\n"
           "       migrate-reg add KEY [/v NAME | /ve] [/t REG_SZ|REG_DWORD] [/d DATA] [/f]\n"
           "       migrate-reg delete KEY [/v NAME | /ve] [/f]\n"
           "       migrate-reg import FILE.reg\n"
           "       migrate-reg export KEY FILE.reg [/y]\n";
}

}  // namespace

int runRegTool(const std::vector<std::string>& args, Registry& store, std::ostream& out, std::ostream& err) {
    // Every failure writes one ERROR line, sometimes followed by the usage text, and returns exit
    // code 1.
    auto fail = [&](const std::string& what) {
        err << "ERROR: " << what << '\n';
        return 1;
    };
    if (args.empty()) return fail("no command given\n" + usage());
    Options o;
    if (const std::string what = parseOptions(args, &o); !what.empty()) return fail(what + "\n" + usage());
    const bool isImport = o.command == "import";
    // Export takes a key and a file; every other command takes one operand.
    const std::size_t wanted = o.command == "export" ? 2 : 1;
    if ((o.command != "query" && o.command != "add" && o.command != "delete" && !isImport &&
         o.command != "export"))
        return fail("unknown command \"" + args[0] + "\"\n" + usage());
    // Missing or extra operands, including stray words, are rejected.
    if (o.operands.size() != wanted) return fail("invalid syntax\n" + usage());
    // Import names a file, not a key, so it skips the key checks below.
    if (isImport) {
        std::string what;
        if (!store.importFile(o.operands[0], &what)) return fail(what);
        out << kDone << '\n';
        return 0;
    }
    const std::string& key = o.operands[0];
    if (!Registry::splitKey(key))
        return fail("invalid key name \"" + key +
                    "\" (it must begin with a root key such as HKEY_CURRENT_USER)");
    // All store calls get the canonical spelling, which is also what query prints.
    const std::string shown = displayKey(key);
    // Uses the store's own message when it set one, otherwise the command's fallback; reads of a
    // missing key or value leave that message empty.
    auto storeError = [&](const std::string& fallback) {
        return fail(store.lastError().empty() ? fallback : store.lastError());
    };
    const std::string notFound = "The system was unable to find the specified registry key or value.";

    if (o.command == "query") {
        if (o.valueName) {
            // With /ve the name is empty, which reads the default value.
            const auto value = store.getValue(shown, *o.valueName);
            if (!value) return storeError(notFound);
            out << '\n' << shown << '\n';
            printValue(out, *o.valueName, *value);
            out << '\n';
            return 0;
        }
        // keyExists is true for a bare root, so querying a root works even on an empty store.
        if (!store.keyExists(shown)) return storeError(notFound);
        queryKey(store, shown, o.recursive, out);
        return 0;
    }
    if (o.command == "add") {
        bool ok;
        // With /v or /ve a value is written and its key created as needed; without them only the
        // key is created.
        if (o.valueName) {
            RegValue value;
            if (const std::string what = valueFromOptions(o, &value); !what.empty()) return fail(what);
            ok = store.setValue(shown, *o.valueName, value);
        } else {
            if (o.type || o.data) return fail("/t and /d need /v NAME or /ve");
            ok = store.createKey(shown);
        }
        if (!ok) return storeError("cannot write the registry");
        out << kDone << '\n';
        return 0;
    }
    if (o.command == "delete") {
        // With /v or /ve one value is removed, otherwise the key with everything below it.
        const bool ok = o.valueName ? store.deleteValue(shown, *o.valueName) : store.deleteKey(shown);
        if (!ok) return storeError(notFound);
        out << kDone << '\n';
        return 0;
    }
    // Only export is left after the command check above; /y has no effect, as the file is always
    // replaced.
    std::string what;
    if (!store.exportKey(shown, o.operands[1], &what)) return fail(what);
    out << kDone << '\n';
    return 0;
}

}  // namespace platform
