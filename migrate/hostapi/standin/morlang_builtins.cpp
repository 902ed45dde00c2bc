// The core built-in functions of the Morlang interpreter: numbers, comparisons, lists, strings, printing.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "migrate/hostapi/standin/morlang.h"
#include "migrate/platform/text.h"

namespace vexa::morlang {
namespace {

using In = Interpreter;

/// Applies `op` from left to right in the type T (one argument: 0 op it, for "-").
template <typename T>
T fold(const List& args, char op, T (*get)(const Value&)) {
    // The first argument seeds the accumulator, so there must be at least one; arith returns early
    // on an empty list. With one argument the loop does nothing, so (+ 5), (* 5) and (/ 5) all
    // give 5, and only "-" negates it.
    T acc = get(args[0]);
    if (args.size() == 1 && op == '-') acc = -acc;
    for (std::size_t i = 1; i < args.size(); ++i) {
        T b = get(args[i]);
        switch (op) {
            case '+':
                acc += b;
                break;
            case '-':
                acc -= b;
                break;
            case '*':
                acc *= b;
                break;
            case '/':
                // The zero check runs for integers and reals alike, so (/ 1.0 0) raises rather
                // than giving infinity. In the long long path the division truncates: (/ 7 2)
                // gives 3.
                if (b == 0) In::raise("divide by zero");
                acc /= b;
                break;
        }
        // Every step is cut back to 32 bits, so an overflowing integer result wraps instead of
        // growing in the 64-bit accumulator: (+ 2147483647 1) gives -2147483648.
        if constexpr (std::is_integral_v<T>)
            acc = static_cast<std::int32_t>(acc);  // 32-bit wrap, as the host
    }
    return acc;
}

/// Numeric arguments folded with `op`, staying integer while every argument is an integer.
Value arith(const List& args, char op) {
    // With no arguments "*" gives 1 and every other operator gives 0, so (/) is 0 as well.
    if (args.empty()) return Value::integer(op == '*' ? 1 : 0);
    bool allInt = true;
    for (const Value& a : args) {
        // Called only for its check: any non-number raises a bad argument type error before
        // folding starts. One real among the arguments makes the whole fold real, so (+ 1 2.5)
        // gives 3.5 and (/ 7 2.0) gives 3.5.
        In::numberArg(a);
        allInt = allInt && a.kind() == Value::Kind::Int;
    }
    if (allInt) {
        auto get = [](const Value& v) -> long long { return v.asInt(); };
        return Value::integer(static_cast<std::int32_t>(fold<long long>(args, op, get)));
    }
    auto get = [](const Value& v) { return v.asReal(); };
    return Value::real(fold<double>(args, op, get));
}

/// Compares neighbouring arguments (numbers with numbers, strings with strings).
Value compare(const List& args, bool (*ok)(int)) {
    // A single argument has no pair to test and gives T.
    In::arity(args, 1, SIZE_MAX);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const Value& a = args[i - 1];
        const Value& b = args[i];
        int c = 0;
        // Two strings compare byte by byte through std::string::compare. A string next to a number
        // falls to numberArg and raises.
        if (a.kind() == Value::Kind::Str && b.kind() == Value::Kind::Str) {
            c = a.text().compare(b.text());
        } else {
            double x = In::numberArg(a), y = In::numberArg(b);
            c = x < y ? -1 : (x > y ? 1 : 0);
        }
        // Stops at the first failing neighbour pair: (< 1 3 2) fails on 3 and 2 and gives nil.
        if (!ok(c)) return Value();
    }
    return Value::t();
}

std::string formatReal(double v, int prec) {
    char buf[64];
    // Precision is clamped to 0..15, and a negative value means 4: 3.14159 at precision 2 prints
    // "3.14", and precision 20 prints 15 decimals.
    std::snprintf(buf, sizeof buf, "%.*f", prec < 0 ? 4 : (prec > 15 ? 15 : prec), v);
    return buf;
}

}  // namespace

void installCoreBuiltins(Interpreter& in) {
    for (char op : {'+', '-', '*', '/'})
        in.defineBuiltin(std::string(1, op), [op](In&, const List& a) { return arith(a, op); });
    in.defineBuiltin("=", [](In&, const List& a) { return compare(a, [](int c) { return c == 0; }); });
    in.defineBuiltin("/=", [](In&, const List& a) { return compare(a, [](int c) { return c != 0; }); });
    in.defineBuiltin("<", [](In&, const List& a) { return compare(a, [](int c) { return c < 0; }); });
    in.defineBuiltin(">", [](In&, const List& a) { return compare(a, [](int c) { return c > 0; }); });
    in.defineBuiltin("<=", [](In&, const List& a) { return compare(a, [](int c) { return c <= 0; }); });
    in.defineBuiltin(">=", [](In&, const List& a) { return compare(a, [](int c) { return c >= 0; }); });
    in.defineBuiltin("EQ", [](In&, const List& a) {
        In::arity(a, 2, 2);
        // EQ and EQUAL both use Value::operator==, so lists match item by item and an integer
        // never equals a real: (eq 1 1.0) is nil, although (= 1 1.0) is T.
        return Value::boolean(a[0] == a[1]);
    });
    in.defineBuiltin("EQUAL", [](In&, const List& a) {
        In::arity(a, 2, 3);
        return Value::boolean(a[0] == a[1]);
    });
    in.defineBuiltin("NOT", [](In&, const List& a) {
        In::arity(a, 1, 1);
        // NOT and NULL run the same test: only nil gives T.
        return Value::boolean(a[0].isNil());
    });
    in.defineBuiltin("NULL", [](In&, const List& a) {
        In::arity(a, 1, 1);
        return Value::boolean(a[0].isNil());
    });
    in.defineBuiltin("LIST", [](In&, const List& a) { return Value::list(a); });
    in.defineBuiltin("CAR", [](In&, const List& a) {
        In::arity(a, 1, 1);
        if (!a[0].isNil() && a[0].kind() != Value::Kind::List)
            In::raise("bad argument type: consp " + a[0].print(true));
        // nil has no items, so (car nil) gives nil instead of raising.
        return a[0].items().empty() ? Value() : a[0].items().front();
    });
    in.defineBuiltin("CDR", [](In&, const List& a) {
        In::arity(a, 1, 1);
        if (!a[0].isNil() && a[0].kind() != Value::Kind::List)
            In::raise("bad argument type: consp " + a[0].print(true));
        const List& items = a[0].items();
        // The rest of a one-item list would be empty, and an empty list is nil, so nil is returned
        // directly.
        return items.size() < 2 ? Value() : Value::list(List(items.begin() + 1, items.end()));
    });
    in.defineBuiltin("CONS", [](In&, const List& a) {
        In::arity(a, 2, 2);
        // The second argument must be nil or a list. Consing onto nil gives a one-item list: (cons
        // 1 nil) is (1).
        if (!a[1].isNil() && a[1].kind() != Value::Kind::List) In::raise("dotted pairs are not supported");
        List items{a[0]};
        items.insert(items.end(), a[1].items().begin(), a[1].items().end());
        return Value::list(std::move(items));
    });
    in.defineBuiltin("APPEND", [](In&, const List& a) {
        List items;
        // items() is empty for anything that is not a list, so nil and any non-list argument add
        // nothing.
        for (const Value& l : a) items.insert(items.end(), l.items().begin(), l.items().end());
        return Value::list(std::move(items));
    });
    in.defineBuiltin("LENGTH", [](In&, const List& a) {
        In::arity(a, 1, 1);
        // Uses the same items() rule, so nil or a non-list gives 0.
        return Value::integer(static_cast<std::int32_t>(a[0].items().size()));
    });
    in.defineBuiltin("NTH", [](In&, const List& a) {
        In::arity(a, 2, 2);
        std::int32_t i = In::intArg(a[0]);
        const List& items = a[1].items();
        // The index counts from 0. A negative index or one past the end gives nil: (nth 5 '(a b))
        // is nil.
        return i < 0 || static_cast<std::size_t>(i) >= items.size() ? Value() : items[i];
    });
    in.defineBuiltin("STRCAT", [](In&, const List& a) {
        std::string out;
        for (const Value& v : a) out += In::stringArg(v);
        return Value::str(std::move(out));
    });
    in.defineBuiltin("STRLEN", [](In&, const List& a) {
        std::size_t n = 0;
        // Adds up the byte lengths of all string arguments, so (strlen "ab" "c") is 3.
        for (const Value& v : a) n += In::stringArg(v).size();
        return Value::integer(static_cast<std::int32_t>(n));
    });
    in.defineBuiltin("SUBSTR", [](In&, const List& a) {
        In::arity(a, 2, 3);
        const std::string& s = In::stringArg(a[0]);
        std::int32_t start = In::intArg(a[1]);
        if (start < 1) In::raise("bad argument value: positive " + a[1].print(true));
        // start counts from 1, and a start past the end gives "". For (substr "hello" 2 3), start
        // - 1 is 1 and the length is 3, giving "ell"; without the length it gives "ello".
        if (static_cast<std::size_t>(start) > s.size()) return Value::str("");
        std::size_t len = std::string::npos;
        if (a.size() == 3) {
            std::int32_t l = In::intArg(a[2]);
            if (l < 0) In::raise("bad argument value: non-negative " + a[2].print(true));
            len = static_cast<std::size_t>(l);
        }
        return Value::str(s.substr(start - 1, len));
    });
    in.defineBuiltin("STRCASE", [](In&, const List& a) {
        In::arity(a, 1, 2);
        const std::string& s = In::stringArg(a[0]);
        // The result is upper case unless a second argument is given and is non-nil.
        return Value::str(a.size() == 2 && !a[1].isNil() ? platform::toLower(s) : platform::toUpper(s));
    });
    in.defineBuiltin("ITOA", [](In&, const List& a) {
        In::arity(a, 1, 1);
        return Value::str(std::to_string(In::intArg(a[0])));
    });
    in.defineBuiltin("ATOI", [](In&, const List& a) {
        In::arity(a, 1, 1);
        // atol parses the leading number and the result is cut to 32 bits. Text that does not
        // start with a number gives 0.
        return Value::integer(static_cast<std::int32_t>(std::atol(In::stringArg(a[0]).c_str())));
    });
    in.defineBuiltin("ATOF", [](In&, const List& a) {
        In::arity(a, 1, 1);
        return Value::real(std::atof(In::stringArg(a[0]).c_str()));
    });
    in.defineBuiltin("RTOS", [](In&, const List& a) {
        In::arity(a, 1, 3);
        // The precision comes from the third argument and defaults to 4.
        int prec = a.size() == 3 ? In::intArg(a[2]) : 4;
        return Value::str(formatReal(In::numberArg(a[0]), prec));
    });
    auto printer = [](bool quoted, bool newlineFirst) {
        return [quoted, newlineFirst](In& in, const List& a) {
            In::arity(a, 0, 2);
            if (a.empty()) {
                // With no argument, prints empty text and returns the symbol whose name is empty.
                in.print("");
                return Value::sym("");
            }
            // PRINT writes a newline before and a space after; PRINC prints strings bare and PRIN1
            // prints them quoted. Each returns its argument unchanged, so a print can be nested
            // inside an expression.
            in.print(std::string(newlineFirst ? "\n" : "") + a[0].print(quoted) + (newlineFirst ? " " : ""));
            return a[0];
        };
    };
    in.defineBuiltin("PRINC", printer(false, false));
    in.defineBuiltin("PRIN1", printer(true, false));
    in.defineBuiltin("PRINT", printer(true, true));
    in.defineBuiltin("TERPRI", [](In& in, const List& a) {
        In::arity(a, 0, 0);
        in.print("\n");
        return Value();
    });
    in.defineBuiltin("TYPE", [](In&, const List& a) {
        In::arity(a, 1, 1);
        switch (a[0].kind()) {
            case Value::Kind::Nil:
                // nil has no type and gives nil.
                return Value();
            case Value::Kind::Int:
                return Value::sym("INT");
            case Value::Kind::Real:
                return Value::sym("REAL");
            case Value::Kind::Str:
                return Value::sym("STR");
            case Value::Kind::Sym:
                return Value::sym("SYM");
            case Value::Kind::List:
                return Value::sym("LIST");
            case Value::Kind::Func:
                return Value::sym("USUBR");
            case Value::Kind::Object:
                return Value::sym("VX-OBJECT");
        }
        return Value();
    });
}

}  // namespace vexa::morlang
