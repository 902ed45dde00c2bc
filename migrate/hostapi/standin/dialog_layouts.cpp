// The stand-in host's dialog layouts.
#include "migrate/hostapi/standin/dialog_layouts.h"

#include "migrate/platform/text.h"

namespace vexa {

namespace {

// Wraps a caption as a control of window class "Static"; button() below does the same with class
// "Button".
DialogControl text(std::string caption) {
    return {"Static", std::move(caption)};
}
DialogControl button(std::string caption) {
    return {"Button", std::move(caption)};
}

}  // namespace

// Names are matched without regard to case. `argument` counts only for "closeby", and
// `drawingName` only for "three" and "host".
std::optional<DialogLayout> findDialogLayout(const std::string& name, const std::string& argument,
                                             const std::string& drawingName) {
    if (platform::iequals(name, "seven")) {
        return DialogLayout{"seven",
                            "Vexa - Missing Files",
                            {text("Some files this drawing refers to\r\ncannot be found."),
                             text("References: 2"), text("Choose how to go on."), button("&Continue"),
                             button("&Browse..."), button("&Help"), button("&Remember this choice")},
                            {"&Continue"},
                            false};
    }
    if (platform::iequals(name, "three")) {
        return DialogLayout{
            "three",
            "Vexa",
            {text("Save changes to " + drawingName + "?"), button("&Yes"), button("&No"), button("Cancel")},
            {"&Yes", "&No", "Cancel"},
            true};
    }
    // The Edit, ComboBox and progress controls get empty captions; only OK and Cancel can close
    // this one.
    if (platform::iequals(name, "host")) {
        return DialogLayout{"host",
                            "Vexa - Drawing Properties",
                            {text("Drawing:"),
                             text(drawingName),
                             text("Status:"),
                             text("Open"),
                             text("??"),
                             {"Edit", ""},
                             {"ComboBox", ""},
                             {"msctls_progress32", ""},
                             button("OK"),
                             button("Cancel")},
                            {"OK", "Cancel"},
                            true};
    }
    // Its closing list is empty and closesOnWmClose is false, so no press and no WM_CLOSE closes
    // it.
    if (platform::iequals(name, "stuck")) {
        return DialogLayout{"stuck", "Vexa - Busy", {text("Please wait."), button("&Details")}, {}, false};
    }
    // An empty argument skips this branch and ends in nullopt, like an unknown name.
    if (platform::iequals(name, "closeby") && !argument.empty()) {
        // The usual closing captions, last first, so that the order in which they are tried shows.
        std::vector<DialogControl> controls{text("Press the right button."), button("&Retry")};
        bool named = false;
        // A standard caption equal to the argument, ignoring case, is shown in the argument's own
        // spelling, so the closing list {argument} matches it exactly: argument "ok" gives &Retry,
        // &Yes, ok, &Close, Cancel, and only "ok" closes.
        for (const char* caption : {"&Yes", "OK", "&Close", "Cancel"}) {
            const bool isArgument = platform::iequals(caption, argument);
            named = named || isArgument;
            controls.push_back(button(isArgument ? argument : caption));
        }
        // An argument that matches none of the four, such as "&Abort", becomes a seventh control
        // after them.
        if (!named) controls.push_back(button(argument));
        return DialogLayout{"closeby", "Vexa - Question", std::move(controls), {argument}, false};
    }
    return std::nullopt;
}

// Must be kept in step with the names that findDialogLayout accepts.
std::string dialogLayoutNames() {
    return "seven, three, host, stuck, closeby <button>";
}

}  // namespace vexa
