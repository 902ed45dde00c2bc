// Values of the Morlang interpreter.
#include "migrate/hostapi/standin/morlang_value.h"

#include <cstdio>

#include "migrate/hostapi/host_command_line.h"
#include "migrate/platform/text.h"

namespace vexa::morlang {

Value Value::sym(std::string name) {
    // Names are upper-cased, so symbols compare and look up without regard to case: foo and FOO
    // are the same symbol.
    return Value(Data(Sym{platform::toUpper(name)}));
}

Value Value::list(List items) {
    // An empty list is stored as nil, so (list) and nil are the same value.
    if (items.empty()) return nil();
    return Value(Data(std::make_shared<const List>(std::move(items))));
}

double Value::asReal() const {
    // std::get throws std::bad_variant_access for any value that is not a number.
    return kind() == Kind::Int ? static_cast<double>(asInt()) : std::get<double>(data_);
}

const std::string& Value::text() const {
    if (kind() == Kind::Str) return std::get<Str>(data_).s;
    // std::get throws std::bad_variant_access unless the value is a string or a symbol.
    return std::get<Sym>(data_).s;
}

const List& Value::items() const {
    // A shared static empty list lets nil and every non-list return a reference.
    static const List empty;
    if (kind() != Kind::List) return empty;
    return *std::get<std::shared_ptr<const List>>(data_);
}

std::string Value::print(bool quoted) const {
    switch (kind()) {
        case Kind::Nil:
            return "nil";
        case Kind::Int:
            return std::to_string(asInt());
        case Kind::Real: {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.6g", asReal());
            std::string s = buf;
            // %.6g prints 2.0 as "2", so ".0" is added to mark it as a real. Text containing an
            // 'e' exponent or the 'n' of inf or nan is left as it is. Six significant digits turn
            // 3.14159265 into 3.14159.
            if (s.find_first_of(".en") == std::string::npos) s += ".0";
            return s;
        }
        case Kind::Str:
            return quoted ? hostapi::morlangString(text()) : text();
        case Kind::Sym:
            return text();
        case Kind::List: {
            std::string out = "(";
            for (std::size_t i = 0; i < items().size(); ++i) {
                if (i) out += ' ';
                out += items()[i].print(quoted);
            }
            return out + ")";
        }
        case Kind::Func:
            return "#<USUBR @" + function()->name + ">";
        case Kind::Object:
            return object()->describe();
    }
    return {};
}

bool Value::operator==(const Value& other) const {
    // A kind mismatch is never equal, so the integer 1 differs from the real 1.0.
    if (kind() != other.kind()) return false;
    switch (kind()) {
        case Kind::Nil:
            return true;
        case Kind::Int:
            return asInt() == other.asInt();
        case Kind::Real:
            return asReal() == other.asReal();
        case Kind::Str:
        case Kind::Sym:
            return text() == other.text();
        case Kind::List:
            // Vector equality compares the items in order, recursing through nested lists.
            return items() == other.items();
        case Kind::Func:
            return function() == other.function();
        case Kind::Object:
            return object() == other.object();
    }
    return false;
}

}  // namespace vexa::morlang
