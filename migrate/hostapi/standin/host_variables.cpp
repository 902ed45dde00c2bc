// System variables that the stand-in host answers itself.
#include <memory>

#include "migrate/hostapi/standin/host.h"

namespace vexa {

namespace {
/// A settable integer variable kept by the host.
HostVariable intVariable(std::int32_t initial) {
    // The value lives in a shared_ptr that the getter and the setter share, so a set is seen by
    // later gets, even through copies of the HostVariable.
    auto value = std::make_shared<std::int32_t>(initial);
    return {[value] { return SysValue(*value); },
            [value](const SysValue& v) -> std::string {
                // Only an int32 is accepted. The setter returns an error text, and an empty string
                // means success.
                auto* i = std::get_if<std::int32_t>(&v);
                if (!i) return "an integer is required";
                *value = *i;
                return {};
            }};
}
}  // namespace

void Host::installVariables() {
    // The version is fixed; no setter is given.
    addVariable("VEXAVER", {[] { return SysValue(std::string("16.0")); }, nullptr});
    addVariable("DWGNAME", {[this] {
                                // An unnamed drawing reports "Drawing1.dwg"; otherwise the text
                                // after the last '/' is used: "/a/b/plan.dwg" gives "plan.dwg".
                                if (drawingPath_.empty()) return SysValue(std::string("Drawing1.dwg"));
                                auto slash = drawingPath_.rfind('/');
                                return SysValue(slash == std::string::npos ? drawingPath_
                                                                           : drawingPath_.substr(slash + 1));
                            },
                            nullptr});
    addVariable("DWGPREFIX", {[this] {
                                  // The directory part keeps its trailing slash ("/a/b/"). It is
                                  // empty when there is no slash, which includes an unnamed
                                  // drawing.
                                  auto slash = drawingPath_.rfind('/');
                                  return SysValue(slash == std::string::npos
                                                      ? std::string()
                                                      : drawingPath_.substr(0, slash + 1));
                              },
                              nullptr});
    addVariable("CLAYER", {[this] {
                               // When the current layer handle finds no layer, "0" is reported.
                               Layer* l = drawing_.layerByHandle(drawing_.currentLayer());
                               return SysValue(l ? l->name : std::string("0"));
                           },
                           [this](const SysValue& v) -> std::string {
                               auto* name = std::get_if<std::string>(&v);
                               if (!name) return "a layer name is required";
                               // The layer must exist and must not be frozen. Only then does it
                               // become current, and the drawing is marked modified.
                               Layer* l = drawing_.findLayer(*name);
                               if (!l) return "no layer \"" + *name + "\"";
                               if (l->props.frozen) return "layer \"" + l->name + "\" is frozen";
                               drawing_.setCurrentLayer(l->handle);
                               drawing_.setModified();
                               return {};
                           }});
    // Each of these names gets its own storage starting at 1, so setting one leaves the others as
    // they are.
    for (const char* name : {"PROMPTECHO", "FILEPROMPT", "CMDPROMPT"}) addVariable(name, intVariable(1));
    addVariable("QUIETLEVEL", intVariable(0));
}

}  // namespace vexa
