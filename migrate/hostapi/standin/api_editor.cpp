// The stand-in's editor services for plug-ins: Morlang functions, prompts, the command line, alerts, system
// variables, help and value formatting.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "migrate/hostapi/standin/api_database.h"
#include "migrate/hostapi/standin/api_guard.h"
#include "migrate/hostapi/standin/host.h"
#include "migrate/hostapi/standin/plugin_host.h"
#include "migrate/hostapi/vxed.h"

namespace {
// Every service below checks this for null and answers VXRTERROR, null or kNull when no plug-in
// host is current.
vexa::PluginHost* plugins() {
    return vexa::PluginHost::current();
}
}  // namespace

int vxedDefun(const char* name, int funcCode) {
    // guarded turns any exception thrown by the host into VXRTERROR, so a plug-in sees a failed
    // throw the same way as a rejected name.
    return vexa::guarded(VXRTERROR, [&] {
        if (!plugins() || !name) return VXRTERROR;
        return plugins()->defineFunction(name, funcCode);
    });
}

int vxedUndef(const char* name, int funcCode) {
    return vexa::guarded(VXRTERROR, [&] {
        if (!plugins() || !name) return VXRTERROR;
        return plugins()->undefineFunction(name, funcCode);
    });
}

int vxedRegFunc(int (*handler)(), int funcCode) {
    return vexa::guarded(VXRTERROR, [&] {
        if (!plugins() || !handler) return VXRTERROR;
        return plugins()->registerHandler(handler, funcCode);
    });
}

// Not guarded: with no plug-in host it gives null, otherwise the current call's arguments as the
// plug-in host holds them.
VxResBuf* vxedGetArgs() {
    return plugins() ? plugins()->callArgs() : nullptr;
}

int vxedRetT() {
    return vexa::guarded(VXRTERROR, [&] {
        // A missing plug-in host and a false answer from setCallResult both give VXRTERROR.
        return plugins() && plugins()->setCallResult(vexa::morlang::Value::t()) ? VXRTNORM : VXRTERROR;
    });
}

int vxedRetNil() {
    return vexa::guarded(VXRTERROR, [&] {
        return plugins() && plugins()->setCallResult(vexa::morlang::Value::nil()) ? VXRTNORM : VXRTERROR;
    });
}

int vxedInitGet(int, const char* keywords) {
    return vexa::guarded(VXRTERROR, [&] {
        if (!plugins()) return VXRTERROR;
        // A null keyword list is stored as empty; vxedGetKword takes the stored list with
        // takeKeywords.
        plugins()->setKeywords(keywords ? keywords : "");
        return VXRTNORM;
    });
}

int vxedGetKword(const char* prompt, char* result) {
    return vexa::guarded(VXRTERROR, [&] {
        if (!plugins() || !result) return VXRTERROR;
        // The buffer is emptied first, so a cancelled or otherwise non-normal reply leaves an
        // empty string in it.
        result[0] = '\0';
        std::string keywords = plugins()->takeKeywords();
        vexa::PromptReply reply = plugins()->host().promptKeyword(prompt ? prompt : "", keywords);
        // A non-normal prompt status is handed back to the plug-in as its own integer value.
        if (reply.status != vexa::PromptReply::Normal) return static_cast<int>(reply.status);
        // The reply buffer holds 132 characters with its terminating zero.
        std::size_t n = std::min<std::size_t>(reply.text.size(), 131);
        // For example, a 200-character reply copies 131 characters and puts the zero at index 131.
        std::memcpy(result, reply.text.data(), n);
        result[n] = '\0';
        return VXRTNORM;
    });
}

int vxutPrintf(const char* format, ...) {
    // These checks run before va_start and outside the guard, so nothing has to be ended on this
    // early return.
    if (!plugins() || !format) return VXRTERROR;
    va_list args;
    va_start(args, format);
    const int rc = vexa::guarded(VXRTERROR, [&] {
        va_list copy;
        va_copy(copy, args);
        // The first pass only measures, on a copy, because a va_list cannot be read twice; the
        // second pass writes into args, and size() + 1 covers the zero std::string keeps past its
        // end. A negative count prints an empty line.
        const int n = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
        if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
        plugins()->host().print(text.c_str());
        return VXRTNORM;
    });
    // va_end runs after guarded returns, so it also runs when printing threw.
    va_end(args);
    return rc;
}

int vxedAlert(const char* text) {
    return vexa::guarded(VXRTERROR, [&] {
        if (!plugins()) return VXRTERROR;
        plugins()->host().alert(text ? text : "");
        return VXRTNORM;
    });
}

int vxedGetVar(const char* name, VxResBuf* result) {
    return vexa::guarded(VXRTERROR, [&] {
        if (!plugins() || !name || !result) return VXRTERROR;
        auto value = plugins()->host().getVariable(name);
        if (!value) return VXRTERROR;
        if (auto* i = std::get_if<std::int32_t>(&*value)) {
            // Values from -32768 to 32767 fit a short and go out as VXRTSHORT; 40000 goes out as
            // VXRTLONG.
            if (*i >= -32768 && *i <= 32767) {
                result->restype = VXRTSHORT;
                result->resval.rint = static_cast<short>(*i);
            } else {
                result->restype = VXRTLONG;
                result->resval.rlong = *i;
            }
        } else if (auto* r = std::get_if<double>(&*value)) {
            result->restype = VXRTREAL;
            result->resval.rreal = *r;
        } else {
            const std::string& s = std::get<std::string>(*value);
            // The string is malloc'd because vxutRelRb frees a VXRTSTR's string with free.
            char* copy = static_cast<char*>(std::malloc(s.size() + 1));
            if (!copy) return VXRTERROR;
            std::memcpy(copy, s.c_str(), s.size() + 1);
            result->restype = VXRTSTR;
            result->resval.rstring = copy;
        }
        return VXRTNORM;
    });
}

int vxedSetFunHelp(const char* name, const char* helpFile, const char* topic, int) {
    return vexa::guarded(VXRTERROR, [&] {
        if (!plugins() || !name) return VXRTERROR;
        plugins()->setHelp(name, helpFile ? helpFile : "", topic ? topic : "");
        return VXRTNORM;
    });
}

int vxdbRToS(double value, int, int precision, char* text) {
    if (!text) return VXRTERROR;
    // The mode argument is ignored; a precision outside 0 to 8 falls back to 4, so precision 12
    // formats as %.4f. The caller's buffer must hold 64 bytes.
    std::snprintf(text, 64, "%.*f", precision < 0 || precision > 8 ? 4 : precision, value);
    return VXRTNORM;
}

int vxdbAngToS(double value, int, int precision, char* text) {
    if (!text) return VXRTERROR;
    // The angle is taken in radians and shown in degrees; a precision outside 0 to 8 gives no
    // decimals, so pi/2 with precision -1 becomes "90".
    std::snprintf(text, 64, "%.*f", precision < 0 || precision > 8 ? 0 : precision, value * 180.0 / M_PI);
    return VXRTNORM;
}

VxDbObjectId vxedGetCurViewportObjectId() {
    if (!plugins()) return VxDbObjectId::kNull;
    vexa::Handle h = plugins()->host().drawing().currentViewport();
    // A zero handle means there is no current viewport and gives kNull.
    return h ? plugins()->database().idOf(h) : VxDbObjectId::kNull;
}
