// Tests of the Morlang interpreter: evaluation, scope, errors and extension functions.
#include "migrate/hostapi/standin/morlang.h"

#include <gtest/gtest.h>

#include "migrate/hostapi/standin/morlang_reader.h"

namespace vexa::morlang {
namespace {

// Runs one interpreter and collects everything it prints in printed. The output handler captures
// this, so a Session must stay where it was built and not be copied.
struct Session {
    Interpreter in;
    std::string printed;
    Session() {
        in.setOutput([this](const std::string& t) { printed += t; });
    }
    // Returns the value printed with its strings quoted, as "\"ab\"" shows, or "error: " followed
    // by the message when evaluation fails.
    std::string eval(const std::string& text) {
        auto r = in.evalText(text);
        return r.ok ? r.value.print(true) : "error: " + r.error;
    }
};

// Among the cases, symbols print in upper case and the empty list prints as nil. Only nil is
// false, so (if 0 1) gives 1, and or returns T rather than its argument. Integer division
// truncates and integer addition wraps at 32 bits. Names after / in a defun are locals, so the
// global tmp stays 1.
TEST(Morlang, EvaluatesTheSubset) {
    struct Case {
        const char* code;
        const char* result;
    } cases[] = {
        {"(+ 1 2 3)", "6"},
        {"(- 10 4.5)", "5.5"},
        {"(/ 7 2)", "3"},
        {"(/ 7 2.0)", "3.5"},
        {"(strcat \"a\" \"b\" \"\")", "\"ab\""},
        {"'(1 \"two\" three)", "(1 \"two\" THREE)"},
        {"(quote x)", "X"},
        {"nil", "nil"},
        {"T", "T"},
        {"'()", "nil"},
        {"(if nil 1 2)", "2"},
        {"(if 0 1)", "1"},
        {"(cond ((= 1 2) 'a) ((< 1 2) 'b) (T 'c))", "B"},
        {"(and 1 nil)", "nil"},
        {"(or nil 2)", "T"},
        {"(not nil)", "T"},
        {"(setq i 0 s \"\") (while (< i 3) (setq s (strcat s (itoa i)) i (+ i 1))) s", "\"012\""},
        {"(progn 1 2 3)", "3"},
        {"(defun sq (x) (* x x)) (sq 12)", "144"},
        {"(defun f (/ tmp) (setq tmp 5)) (setq tmp 1) (f) tmp", "1"},
        {"(defun g (a) (setq a 9)) (setq a 'outer) (g 1) a", "OUTER"},
        {"(car (cdr '(1 2 3)))", "2"},
        {"(cons 0 '(1))", "(0 1)"},
        {"(nth 1 '(a b))", "B"},
        {"(substr \"layer\" 2 3)", "\"aye\""},
        {"(strcase \"abc\")", "\"ABC\""},
        {"(atof \"15.05\")", "15.05"},
        {"(equal '(1 (2)) '(1 (2)))", "T"},
        {"(+ 2147483647 1)", "-2147483648"},
        {"(setq n 0) (repeat 3 (setq n (+ n 2)))", "6"},
        {"(foreach x '(1 2 3) (setq last x)) last", "3"},
        {"(undefined-fn 1)", "error: no function definition: UNDEFINED-FN"},
        {"(+ 1 \"a\")", "error: bad argument type: numberp: \"a\""},
        {"(/ 1 0)", "error: divide by zero"},
        {"(sq)", "error: too few arguments"},
        {"(car 5)", "error: bad argument type: consp 5"},
        {"(setq 5 1)", "error: bad argument type: symbolp 5"},
        {"(+ 1 2", "error: malformed expression: line 1: missing )"},
        {")", "error: malformed expression: line 1: unexpected )"},
        {"(defun loop () (loop)) (loop)", "error: stack overflow: recursion too deep"},
    };
    // One session runs every case in order, so definitions and variables carry over: (sq) is
    // refused for too few arguments because the sq defined in an earlier case is still there.
    Session s;
    for (const Case& c : cases) EXPECT_EQ(s.eval(c.code), c.result) << c.code;
}

TEST(Morlang, PrincWritesTextAndErrorsGoToTheProgramsHandler) {
    Session s;
    // princ writes strings raw and prin1 writes them quoted, and neither adds a line end.
    s.eval("(princ \"a\\nb\") (prin1 \"q\") (princ 1.5)");
    EXPECT_EQ(s.printed, "a\nb\"q\"1.5");

    s.printed.clear();
    s.eval("(car 5)");
    // With no user *error* function, an error is printed as "; error: " plus the message and a
    // line end.
    EXPECT_EQ(s.printed, "; error: bad argument type: consp 5\n");

    s.printed.clear();
    // Defining *error* replaces that default text: it gets the message alone, and its own output
    // is all that is printed.
    s.eval("(defun *error* (msg) (princ (strcat \"caught: \" msg))) (car 5)");
    EXPECT_EQ(s.printed, "caught: bad argument type: consp 5");
}

TEST(Morlang, ExtensionsAddAndRemoveFunctions) {
    Session s;
    // Builtin names ignore case: this one is defined as "twice", called as "TWICE" and removed as
    // "Twice". arity(a, 1, 1) demands exactly one argument.
    s.in.defineBuiltin("twice", [](Interpreter&, const List& a) {
        Interpreter::arity(a, 1, 1);
        return Value::integer(2 * Interpreter::intArg(a[0]));
    });
    EXPECT_EQ(s.eval("(TWICE 21)"), "42");
    EXPECT_TRUE(s.in.removeBuiltin("Twice"));
    EXPECT_EQ(s.eval("(twice 1)"), "error: no function definition: TWICE");
}

// A running call keeps the body it started with. (stub 4) still returns 5 and sets tail after
// redefining stub, and only the next call uses the new body, giving 40.
TEST(Morlang, AFunctionThatRedefinesItselfFinishesItsOwnBody) {
    Session s;
    EXPECT_EQ(s.eval("(defun stub (x) (defun stub (x) (* x 10)) (setq tail (list x x)) (+ x 1)) (stub 4)"),
              "5");
    EXPECT_EQ(s.eval("tail"), "(4 4)");
    EXPECT_EQ(s.eval("(stub 4)"), "40");
}

TEST(Morlang, TypeNamesEveryKindOfValue) {
    struct Handle : Object {
        std::string describe() const override { return "#<VX-OBJECT sample>"; }
    };
    Session s;
    s.in.defineBuiltin("make-handle",
                       [](Interpreter&, const List&) { return Value::object(std::make_shared<Handle>()); });
    EXPECT_EQ(s.eval("(type (make-handle))"), "VX-OBJECT");
    EXPECT_EQ(s.eval("(make-handle)"), "#<VX-OBJECT sample>");
    // The type of nil is nil itself, not a type name.
    EXPECT_EQ(s.eval("(list (type 1) (type 1.5) (type \"a\") (type 'a) (type '(1)) (type nil))"),
              "(INT REAL STR SYM LIST nil)");
}

TEST(MorlangReader, KnowsWhenAnExpressionIsComplete) {
    // Parentheses inside strings and after a ; comment do not count toward the balance, and an
    // escaped quote does not end a string.
    EXPECT_TRUE(isBalanced("(a (b) \"(\")"));
    EXPECT_FALSE(isBalanced("(a (b)"));
    EXPECT_FALSE(isBalanced("(princ \"a)"));
    EXPECT_TRUE(isBalanced("(a) ; (comment"));
    EXPECT_TRUE(isBalanced("(a \"\\\"\")"));
}

}  // namespace
}  // namespace vexa::morlang
