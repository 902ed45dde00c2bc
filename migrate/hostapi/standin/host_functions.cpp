// Morlang functions that reach into the host: load, findfile, getvar, setvar, command.
#include <fstream>
#include <sstream>

#include "migrate/hostapi/standin/host.h"
#include "migrate/hostapi/standin/morlang_reader.h"

namespace vexa {

using morlang::Interpreter;
using morlang::List;
using morlang::Value;

namespace {

// An int32 becomes a Morlang integer and a double becomes a real; any other case is read as a
// string.
Value toValue(const SysValue& v) {
    if (auto* i = std::get_if<std::int32_t>(&v)) return Value::integer(*i);
    if (auto* r = std::get_if<double>(&v)) return Value::real(*r);
    return Value::str(std::get<std::string>(v));
}

SysValue toSysValue(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Int:
            return v.asInt();
        case Value::Kind::Real:
            return v.asReal();
        case Value::Kind::Str:
            return v.text();
        default:
            // Anything other than an integer, real or string is refused, with the value printed in
            // the message.
            Interpreter::raise("bad argument type: " + v.print(true));
    }
}

/// Text a value gives when handed to a command as input.
std::string commandText(const Value& v) {
    // Strings pass without quotes. Other values use print(false), so an integer 3 becomes "3".
    if (v.kind() == Value::Kind::Str) return v.text();
    return v.print(false);
}

}  // namespace

void Host::installFunctions() {
    interp_.defineBuiltin("GETVAR", [this](Interpreter&, const List& a) {
        Interpreter::arity(a, 1, 1);
        auto v = getVariable(Interpreter::stringArg(a[0]));
        // An unknown variable gives nil.
        return v ? toValue(*v) : Value();
    });
    interp_.defineBuiltin("SETVAR", [this](Interpreter&, const List& a) {
        Interpreter::arity(a, 2, 2);
        std::string error = setVariable(Interpreter::stringArg(a[0]), toSysValue(a[1]));
        if (!error.empty()) Interpreter::raise("variable setting rejected: " + error);
        // The argument is returned as given. A refusal from setVariable has already become a
        // Morlang error.
        return a[1];
    });
    interp_.defineBuiltin("FINDFILE", [this](Interpreter&, const List& a) {
        Interpreter::arity(a, 1, 1);
        std::string path = findFile(Interpreter::stringArg(a[0]));
        return path.empty() ? Value() : Value::str(path);
    });
    interp_.defineBuiltin("LOAD", [this](Interpreter& in, const List& a) {
        Interpreter::arity(a, 1, 2);
        const std::string& name = Interpreter::stringArg(a[0]);
        std::string path = findFile(name);
        // ".lsp" is tried only when the name has no dot after its last "/". So "lib/util" also
        // tries "lib/util.lsp", while "util.v1" is looked up only as given.
        if (path.empty() &&
            name.find('.', name.rfind('/') == std::string::npos ? 0 : name.rfind('/')) == std::string::npos)
            path = findFile(name + ".lsp");
        std::ifstream file(path, std::ios::binary);
        if (path.empty() || !file) {
            // With a second argument, a missing file returns that argument instead of raising an
            // error.
            if (a.size() == 2) return a[1];
            Interpreter::raise("LOAD failed: \"" + name + "\"");
        }
        std::ostringstream text;
        text << file.rdbuf();
        std::string error;
        auto forms = morlang::readAll(text.str(), &error);
        // The whole file is parsed before any form runs, so a syntax error anywhere means nothing
        // runs.
        if (!forms) Interpreter::raise("malformed file " + path + ": " + error);
        Value last;
        // The result is the value of the last form, or nil for a file with no forms.
        for (const Value& form : *forms) last = in.eval(form);
        return last;
    });
    interp_.defineBuiltin("COMMAND", [this](Interpreter&, const List& a) {
        std::vector<std::string> items;
        for (const Value& v : a)
            if (!v.isNil()) items.push_back(commandText(v));
        // Nil arguments were dropped above. The rest are consumed here only until the pending
        // count falls back to its earlier level, so input queued before the call is left to the
        // caller. Only non-empty text items run as commands, and a quit stops the loop with items
        // still pending.
        const std::size_t before = input_.pendingCount();
        input_.pushItems(items);
        while (input_.pendingCount() > before && !quit_) {
            InputItem item = input_.next();
            if (item.kind == InputItem::Kind::Text && !item.text.empty()) runCommand(item.text);
        }
        return Value();
    });
}

}  // namespace vexa
