// Values of the stand-in host's Morlang interpreter: nil, integers, reals, strings, symbols, lists, functions
// and objects owned by extensions (component objects and the like).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vexa::morlang {

class Value;
using List = std::vector<Value>;

/// A function made with defun: parameters, locals after "/", and the body.
struct Function {
    std::string name;
    std::vector<std::string> params;
    std::vector<std::string> locals;
    List body;
};

/// Base of values that extensions hand to Morlang code (a created component object, for example).
class Object {
  public:
    virtual ~Object() = default;
    /// Text shown when the value is printed, such as "#<VX-OBJECT trCatch2>".
    virtual std::string describe() const = 0;
};

class Value {
  public:
    enum class Kind { Nil, Int, Real, Str, Sym, List, Func, Object };

    Value() = default;
    static Value nil() { return Value(); }
    static Value t() { return sym("T"); }
    static Value boolean(bool b) { return b ? t() : nil(); }
    static Value integer(std::int32_t v) { return Value(Data(v)); }
    static Value real(double v) { return Value(Data(v)); }
    static Value str(std::string s) { return Value(Data(Str{std::move(s)})); }
    /// A symbol; names are kept upper-cased.
    static Value sym(std::string name);
    /// A list; an empty list is nil.
    static Value list(List items);
    static Value func(std::shared_ptr<const Function> f) { return Value(Data(std::move(f))); }
    static Value object(std::shared_ptr<Object> o) { return Value(Data(std::move(o))); }

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool isNil() const { return kind() == Kind::Nil; }
    bool isT() const { return kind() == Kind::Sym && text() == "T"; }
    bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Real; }

    std::int32_t asInt() const { return std::get<std::int32_t>(data_); }
    /// The number as a real (integers widened).
    double asReal() const;
    /// Text of a string or name of a symbol.
    const std::string& text() const;
    /// Items of a list; empty for nil.
    const List& items() const;
    const std::shared_ptr<const Function>& function() const {
        return std::get<std::shared_ptr<const Function>>(data_);
    }
    const std::shared_ptr<Object>& object() const { return std::get<std::shared_ptr<Object>>(data_); }

    /// Printed form: `quoted` as prin1 prints (strings in quotes with escapes), else as princ prints.
    std::string print(bool quoted) const;

    /// Same kind and same contents (lists item by item; objects and functions by identity).
    bool operator==(const Value& other) const;

  private:
    struct Str {
        std::string s;
    };
    struct Sym {
        std::string s;
    };
    using Data = std::variant<std::monostate, std::int32_t, double, Str, Sym, std::shared_ptr<const List>,
                              std::shared_ptr<const Function>, std::shared_ptr<Object>>;
    explicit Value(Data d) : data_(std::move(d)) {}
    Data data_;
};

}  // namespace vexa::morlang
