// The stand-in host's Morlang interpreter: special forms, global symbols with dynamic scope, and a table of
// built-in functions that the host, its extensions and plug-ins add to.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "migrate/hostapi/standin/morlang_value.h"

namespace vexa::morlang {

/// A Morlang error: raised inside evaluation, reported by evalText.
struct Error {
    std::string message;
};

class Interpreter {
  public:
    /// A built-in function: receives its evaluated arguments, returns its result, raises Error on misuse.
    using Builtin = std::function<Value(Interpreter&, const List& args)>;

    /// An interpreter with the core functions (arithmetic, comparisons, lists, strings, princ).
    Interpreter();

    /// Adds or replaces a built-in function; the name is not case-sensitive.
    void defineBuiltin(const std::string& name, Builtin fn);
    /// Removes a built-in function; false when there was none.
    bool removeBuiltin(const std::string& name);
    bool hasBuiltin(const std::string& name) const;

    /// Evaluates one form; raises Error.
    Value eval(const Value& form);
    /// Calls a function value or the function named by a symbol with evaluated arguments; raises Error.
    Value call(const Value& fn, const List& args);

    struct Result {
        bool ok = true;
        Value value;  // of the last form
        std::string error;
    };
    /// Reads and evaluates every form of `text`. On an error stops, prints "; error: <message>" unless the
    /// program defined its own *error* function (then that is called with the message), and reports it.
    Result evalText(std::string_view text);

    Value global(const std::string& name) const;
    void setGlobal(const std::string& name, Value v);

    /// Where princ and its kin write; standard output unless set.
    void setOutput(std::function<void(const std::string&)> sink) { output_ = std::move(sink); }
    void print(const std::string& text) { output_(text); }

    /// Raises an Error with `message`.
    [[noreturn]] static void raise(std::string message);
    /// Raises "too few arguments" / "too many arguments" unless min <= args.size() <= max.
    static void arity(const List& args, std::size_t min, std::size_t max);
    /// Argument checks raising "bad argument type: <what>: <value>".
    static const std::string& stringArg(const Value& v);
    static double numberArg(const Value& v);
    static std::int32_t intArg(const Value& v);

  private:
    Value evalList(const List& form);
    /// Runs a user function; the function is held until it returns, even if its body redefines it.
    Value callFunction(std::shared_ptr<const Function> f, const List& args);
    Value special(const std::string& name, const List& form, bool* handled);

    std::map<std::string, Value> globals_;
    std::map<std::string, Builtin> builtins_;
    std::function<void(const std::string&)> output_;
    int depth_ = 0;
};

/// Installs the core functions into an interpreter (called by its constructor).
void installCoreBuiltins(Interpreter& in);

}  // namespace vexa::morlang
