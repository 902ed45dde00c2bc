// The Morlang evaluator: special forms, dynamic scope, calls.
#include "migrate/hostapi/standin/morlang.h"

#include <cstdio>

#include "migrate/hostapi/standin/morlang_reader.h"
#include "migrate/platform/text.h"

namespace vexa::morlang {

namespace {
// This limits nesting: every evaluated list form and every function call counts one level through
// DepthGuard.
constexpr int kMaxDepth = 2000;

/// Restores the values of dynamically bound symbols when a call ends, also when it ends with an error.
class Bindings {
  public:
    // Each bind saves the previous value; the destructor puts all of them back, also when an Error
    // unwinds the call.
    explicit Bindings(std::map<std::string, Value>& globals) : globals_(globals) {}
    ~Bindings() {
        // Restoring in reverse means a name bound twice ends with its oldest saved value. A nil
        // saved value erases the name, matching setGlobal, which never stores nil.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second.isNil())
                globals_.erase(it->first);
            else
                globals_[it->first] = it->second;
        }
    }
    void bind(const std::string& name, Value v) {
        auto it = globals_.find(name);
        // An unbound name is saved as nil, so restoring it removes it again.
        saved_.emplace_back(name, it == globals_.end() ? Value() : it->second);
        globals_[name] = std::move(v);
    }

  private:
    std::map<std::string, Value>& globals_;
    std::vector<std::pair<std::string, Value>> saved_;
};

struct DepthGuard {
    int& d;
    explicit DepthGuard(int& depth) : d(depth) {
        // The increment is undone before raising because the destructor does not run when the
        // constructor throws.
        if (++d > kMaxDepth) {
            --d;
            Interpreter::raise("stack overflow: recursion too deep");
        }
    }
    ~DepthGuard() { --d; }
};
}  // namespace

Interpreter::Interpreter() {
    // The default output writes to stdout and flushes after each piece.
    output_ = [](const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    };
    installCoreBuiltins(*this);
}

void Interpreter::defineBuiltin(const std::string& name, Builtin fn) {
    // Builtins are keyed by the upper-cased name, so lookup ignores case; defining a name again
    // replaces the old builtin.
    builtins_[platform::toUpper(name)] = std::move(fn);
}
bool Interpreter::removeBuiltin(const std::string& name) {
    return builtins_.erase(platform::toUpper(name)) != 0;
}
bool Interpreter::hasBuiltin(const std::string& name) const {
    return builtins_.count(platform::toUpper(name)) != 0;
}

// Every evaluation error travels as this exception up to evalText.
void Interpreter::raise(std::string message) {
    throw Error{std::move(message)};
}

// Both limits are inclusive.
void Interpreter::arity(const List& args, std::size_t min, std::size_t max) {
    if (args.size() < min) raise("too few arguments");
    if (args.size() > max) raise("too many arguments");
}

const std::string& Interpreter::stringArg(const Value& v) {
    // stringArg accepts only Str. numberArg accepts any number and returns it as a real. intArg
    // needs Int exactly, so a real such as 2.0 is rejected.
    if (v.kind() != Value::Kind::Str) raise("bad argument type: stringp " + v.print(true));
    return v.text();
}

double Interpreter::numberArg(const Value& v) {
    if (!v.isNumber()) raise("bad argument type: numberp: " + v.print(true));
    return v.asReal();
}

std::int32_t Interpreter::intArg(const Value& v) {
    if (v.kind() != Value::Kind::Int) raise("bad argument type: fixnump: " + v.print(true));
    return v.asInt();
}

Value Interpreter::global(const std::string& name) const {
    // global and setGlobal upper-case the name, whereas eval and call look up symbol text as it
    // stands.
    auto it = globals_.find(platform::toUpper(name));
    return it == globals_.end() ? Value() : it->second;
}

void Interpreter::setGlobal(const std::string& name, Value v) {
    std::string key = platform::toUpper(name);
    // Nil is stored as absence: setting a name to nil erases it.
    if (v.isNil())
        globals_.erase(key);
    else
        globals_[key] = std::move(v);
}

Value Interpreter::eval(const Value& form) {
    switch (form.kind()) {
        case Value::Kind::Sym: {
            // T evaluates to itself, and an unbound symbol evaluates to nil.
            if (form.isT()) return form;
            auto it = globals_.find(form.text());
            return it == globals_.end() ? Value() : it->second;
        }
        case Value::Kind::List: {
            // Only list forms count toward the depth limit.
            DepthGuard guard(depth_);
            return evalList(form.items());
        }
        // All other kinds evaluate to themselves.
        default:
            return form;
    }
}

Value Interpreter::evalList(const List& form) {
    // Special forms are tried first when the head is a symbol, so a user function named like a
    // special form never runs.
    const Value& head = form[0];
    if (head.kind() == Value::Kind::Sym) {
        bool handled = false;
        Value v = special(head.text(), form, &handled);
        if (handled) return v;
    }
    List args;
    args.reserve(form.size() - 1);
    // Arguments are evaluated left to right before the function is resolved.
    for (std::size_t i = 1; i < form.size(); ++i) args.push_back(eval(form[i]));
    return call(head, args);
}

// Resolution order: a function value, then a global holding a function, then a builtin, then an
// evaluated list head. A defun named like a builtin therefore takes its place.
Value Interpreter::call(const Value& fn, const List& args) {
    if (fn.kind() == Value::Kind::Func) return callFunction(fn.function(), args);
    if (fn.kind() == Value::Kind::Sym) {
        auto g = globals_.find(fn.text());
        if (g != globals_.end() && g->second.kind() == Value::Kind::Func)
            return callFunction(g->second.function(), args);
        auto b = builtins_.find(fn.text());
        if (b != builtins_.end()) {
            // The builtin is copied because the call may redefine the table, which would leave the
            // map entry invalid while it runs.
            Builtin builtin = b->second;  // the call may redefine the table
            return builtin(*this, args);
        }
        raise("no function definition: " + fn.text());
    }
    if (fn.kind() == Value::Kind::List) {
        Value f = eval(fn);
        if (f.kind() == Value::Kind::Func) return callFunction(f.function(), args);
    }
    raise("bad function: " + fn.print(true));
}

Value Interpreter::callFunction(std::shared_ptr<const Function> held, const List& args) {
    // `held` keeps the function alive while its body runs, even if the body redefines or removes
    // it.
    const Function& f = *held;  // held for the call: its body may redefine it
    if (args.size() < f.params.size()) raise("too few arguments");
    if (args.size() > f.params.size()) raise("too many arguments");
    DepthGuard guard(depth_);
    Bindings scope(globals_);
    // Parameters are bound to the arguments and locals to nil, dynamically, so the functions it
    // calls see these bindings. All of them are restored on exit.
    for (std::size_t i = 0; i < f.params.size(); ++i) scope.bind(f.params[i], args[i]);
    for (const std::string& local : f.locals) scope.bind(local, Value());
    Value result;
    // The result is the last body form's value; an empty body gives nil.
    for (const Value& form : f.body) result = eval(form);
    return result;
}

Value Interpreter::special(const std::string& name, const List& form, bool* handled) {
    *handled = true;
    const std::size_t n = form.size();
    if (name == "QUOTE") {
        if (n != 2) raise("quote takes one argument");
        return form[1];
    }
    if (name == "SETQ") {
        // The form needs an odd count of at least 3: (setq a 1 b 2) has 5. Each pair is assigned
        // before the next is evaluated, so (setq a 1 b a) sets b to 1.
        if (n < 3 || n % 2 == 0) raise("setq takes pairs of a symbol and a value");
        Value v;
        for (std::size_t i = 1; i < n; i += 2) {
            if (form[i].kind() != Value::Kind::Sym || form[i].isT())
                raise("bad argument type: symbolp " + form[i].print(true));
            v = eval(form[i + 1]);
            setGlobal(form[i].text(), v);
        }
        return v;
    }
    if (name == "DEFUN") {
        if (n < 3 || form[1].kind() != Value::Kind::Sym) raise("bad defun");
        if (!form[2].isNil() && form[2].kind() != Value::Kind::List) raise("bad argument list in defun");
        // Names before "/" become parameters and names after it become locals: (defun f (x / y)
        // ...) gives parameters [x] and locals [y].
        auto f = std::make_shared<Function>();
        f->name = form[1].text();
        bool afterSlash = false;
        for (const Value& p : form[2].items()) {
            if (p.kind() != Value::Kind::Sym) raise("bad argument list in defun");
            if (p.text() == "/") {
                afterSlash = true;
                continue;
            }
            (afterSlash ? f->locals : f->params).push_back(p.text());
        }
        f->body.assign(form.begin() + 3, form.end());
        // The function is stored as the symbol's global value, and defun returns the symbol.
        setGlobal(f->name, Value::func(f));
        return Value::sym(f->name);
    }
    if (name == "PROGN") {
        Value v;
        for (std::size_t i = 1; i < n; ++i) v = eval(form[i]);
        return v;
    }
    if (name == "IF") {
        if (n < 3 || n > 4) raise("if takes a test, a then-form and an optional else-form");
        // Any non-nil test selects the then-form. Without an else-form, a nil test gives nil.
        if (!eval(form[1]).isNil()) return eval(form[2]);
        return n == 4 ? eval(form[3]) : Value();
    }
    if (name == "COND") {
        for (std::size_t i = 1; i < n; ++i) {
            // A clause with only a test returns the test's value.
            const List& clause = form[i].items();
            if (clause.empty()) raise("bad cond clause");
            Value test = eval(clause[0]);
            if (test.isNil()) continue;
            Value v = test;
            for (std::size_t k = 1; k < clause.size(); ++k) v = eval(clause[k]);
            return v;
        }
        return Value();
    }
    if (name == "WHILE") {
        if (n < 2) raise("too few arguments");
        Value v;
        // The result is the last body value, or nil when the body never ran.
        while (!eval(form[1]).isNil())
            for (std::size_t i = 2; i < n; ++i) v = eval(form[i]);
        return v;
    }
    if (name == "REPEAT") {
        if (n < 2) raise("too few arguments");
        // The count must be an Int; zero or a negative count runs nothing.
        std::int32_t count = intArg(eval(form[1]));
        Value v;
        for (std::int32_t k = 0; k < count; ++k)
            for (std::size_t i = 2; i < n; ++i) v = eval(form[i]);
        return v;
    }
    if (name == "FOREACH") {
        if (n < 3 || form[1].kind() != Value::Kind::Sym) raise("bad foreach");
        Value seq = eval(form[2]);
        // The sequence is evaluated once before the loop variable is bound, and the variable's
        // earlier value is restored afterwards.
        Bindings scope(globals_);
        scope.bind(form[1].text(), Value());
        Value v;
        for (const Value& item : seq.items()) {
            setGlobal(form[1].text(), item);
            for (std::size_t i = 3; i < n; ++i) v = eval(form[i]);
        }
        return v;
    }
    if (name == "AND") {
        // AND and OR stop at the deciding form but return T or nil, not that form's value.
        for (std::size_t i = 1; i < n; ++i)
            if (eval(form[i]).isNil()) return Value();
        return Value::t();
    }
    if (name == "OR") {
        for (std::size_t i = 1; i < n; ++i)
            if (!eval(form[i]).isNil()) return Value::t();
        return Value();
    }
    *handled = false;
    return Value();
}

// All forms are read before any of them is evaluated, so a read error evaluates nothing.
Interpreter::Result Interpreter::evalText(std::string_view text) {
    Result result;
    std::string readError;
    auto forms = readAll(text, &readError);
    try {
        if (!forms) raise("malformed expression: " + readError);
        for (const Value& form : *forms) result.value = eval(form);
        return result;
    } catch (const Error& e) {
        result.ok = false;
        result.error = e.message;
    }
    // The depth is reset so the handler starts with the full limit.
    depth_ = 0;
    // A function in *ERROR* receives the message. An error inside the handler is printed instead,
    // and the result reports the failure either way.
    Value handler = global("*ERROR*");
    if (handler.kind() == Value::Kind::Func) {
        try {
            callFunction(handler.function(), {Value::str(result.error)});
        } catch (const Error& e) {
            print("; error: " + e.message + "\n");
        }
    } else {
        print("; error: " + result.error + "\n");
    }
    return result;
}

}  // namespace vexa::morlang
