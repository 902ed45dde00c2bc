// Component objects in Morlang: creation by programmatic name and calls by method name.
#include "migrate/hostapi/standin/com_functions.h"

#include <functional>
#include <map>

#include "migrate/hostapi/standin/host.h"
#include "migrate/platform/com.h"
#include "migrate/platform/com_registration.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/catch/trcatch_dll.h"

namespace vexa {

using morlang::Interpreter;
using morlang::List;
using morlang::Value;

namespace {

/// A created object as Morlang holds it; the reference is dropped when released or no longer used.
class ComValue final : public morlang::Object {
  public:
    // Holds a reference to the object and the programmatic name it was created from, used by
    // describe.
    ComValue(platform::ComPtr<platform::IUnknown> object, std::string progId)
        : object_(std::move(object)), progId_(std::move(progId)) {}
    std::string describe() const override { return "#<COM-OBJECT " + progId_ + ">"; }
    platform::IUnknown* get() const { return object_.get(); }
    // Drops the reference early; the Morlang value remains, and INVOKE-METHOD on it then reports
    // "object already released".
    void release() { object_.reset(); }

  private:
    platform::ComPtr<platform::IUnknown> object_;
    std::string progId_;
};

/// A method callable by name: the object, already asked for the method's interface, and the arguments.
using Method = std::function<Value(platform::IUnknown*, const List& args)>;

struct InterfaceBinding {
    platform::IID iid;
    // Keys must be upper case, since INVOKE-METHOD upper-cases the called name before the lookup.
    std::map<std::string, Method> methods;  // upper-case names
};

std::u16string argText(const List& args, std::size_t i) {
    // A missing argument is reported as "too few arguments".
    if (i >= args.size()) Interpreter::raise("too few arguments");
    // Strings are passed as their text; any other value is passed as its printed form.
    return platform::toUtf16(args[i].kind() == Value::Kind::Str ? args[i].text() : args[i].print(false));
}

// A failure reports the method's name, the HRESULT's text and any pending error text.
void check(platform::HRESULT hr, const std::string& method) {
    if (platform::failed(hr)) {
        const std::string why = platform::takeErrorText();
        Interpreter::raise(method + " failed: " + platform::hresultText(hr) + (why.empty() ? "" : " " + why));
    }
}

/// A returned string, freed with the task allocator.
Value takeString(char16_t* s) {
    // The string's ownership passes in with it, so it is converted to ANSI text and then freed.
    Value v = Value::str(platform::toAnsi(platform::stringView(s)));
    platform::freeString(s);
    return v;
}

const std::vector<InterfaceBinding>& bindings() {
    using trcatch::_trCatch_dll_cls;
    // Built once, on first call; it holds the event channel class's interface and its four
    // methods.
    static const std::vector<InterfaceBinding> all{
        {_trCatch_dll_cls::iid,
         {{"POSTEVENT",
           [](platform::IUnknown* o, const List& a) {
               // Takes exactly two arguments, given as text, and answers whether the event was
               // posted.
               Interpreter::arity(a, 2, 2);
               bool posted = false;
               check(static_cast<_trCatch_dll_cls*>(o)->PostEvent(argText(a, 0).c_str(),
                                                                  argText(a, 1).c_str(), &posted),
                     "PostEvent");
               return Value::boolean(posted);
           }},
          {"CURRENTPROCID",
           [](platform::IUnknown* o, const List& a) {
               Interpreter::arity(a, 0, 0);
               char16_t* id = nullptr;
               check(static_cast<_trCatch_dll_cls*>(o)->CurrentProcID(&id), "CurrentProcID");
               return takeString(id);
           }},
          {"TMPSCRFILENAME",
           [](platform::IUnknown* o, const List& a) {
               Interpreter::arity(a, 0, 0);
               char16_t* name = nullptr;
               check(static_cast<_trCatch_dll_cls*>(o)->TmpScrFilename(&name), "TmpScrFilename");
               return takeString(name);
           }},
          {"LATERDUDE",
           [](platform::IUnknown* o, const List& a) {
               Interpreter::arity(a, 0, 0);
               check(static_cast<_trCatch_dll_cls*>(o)->LaterDude(), "LaterDude");
               // LaterDude has no result, so Morlang gets nil.
               return Value();
           }}}},
    };
    return all;
}

ComValue& objectArg(const Value& v) {
    // Only an object value wrapping a ComValue passes; anything else raises with the value
    // printed.
    if (v.kind() == Value::Kind::Object)
        if (auto* com = dynamic_cast<ComValue*>(v.object().get())) return *com;
    Interpreter::raise("bad argument type: object: " + v.print(true));
}

}  // namespace

void installComFunctions(Host& host) {
    Interpreter& in = host.interpreter();
    in.defineBuiltin("CREATE-OBJECT", [&host](Interpreter&, const List& a) {
        Interpreter::arity(a, 1, 1);
        const std::string& progId = Interpreter::stringArg(a[0]);
        platform::ComPtr<platform::IUnknown> object;
        // Only IUnknown is asked for here; each call later asks for the interface its method
        // needs.
        const platform::HRESULT hr = platform::createInstance(progId, platform::IUnknown::iid, object.put());
        if (platform::failed(hr)) {
            const std::string why = platform::takeErrorText();
            host.print("Cannot create " + progId + ": " + platform::hresultText(hr) +
                       (why.empty() ? "" : " " + why) + "\n");
            // A creation failure prints its reason and gives nil instead of raising.
            return Value();
        }
        // Shared ownership: the reference goes when the last Morlang copy is dropped or
        // release-object runs.
        return Value::object(std::make_shared<ComValue>(std::move(object), progId));
    });
    in.defineBuiltin("INVOKE-METHOD", [](Interpreter&, const List& a) {
        if (a.size() < 2) Interpreter::raise("too few arguments");
        ComValue& object = objectArg(a[0]);
        if (!object.get()) Interpreter::raise("object already released");
        // Method names match in any case: "PostEvent" is looked up as "POSTEVENT".
        const std::string name = platform::toUpper(Interpreter::stringArg(a[1]));
        // Everything after the object and the method name is passed to the method.
        const List args(a.begin() + 2, a.end());
        for (const InterfaceBinding& b : bindings()) {
            const auto method = b.methods.find(name);
            if (method == b.methods.end()) continue;
            platform::ComPtr<platform::IUnknown> itf;
            // A binding whose interface the object does not support is skipped and the next one
            // tried.
            if (platform::failed(object.get()->QueryInterface(b.iid, itf.put()))) continue;
            // itf keeps the interface's reference for as long as the method runs.
            return method->second(itf.get(), args);
        }
        Interpreter::raise("no method " + name + " on " + object.describe());
    });
    in.defineBuiltin("RELEASE-OBJECT", [](Interpreter&, const List& a) {
        Interpreter::arity(a, 1, 1);
        // Works on an already released object as well, and always answers T.
        objectArg(a[0]).release();
        return Value::t();
    });
}

}  // namespace vexa
