// Test support for the plug-in.
#include "migrate/lsconvert/tests/lsconvert_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "migrate/hostapi/standin/drawing_file.h"
#include "migrate/hostapi/standin/layer_states.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/standin_host.h"

namespace lsconvert::testing {

std::string Entry::lines() const {
    // An entry is written in the order a reader expects: opening, flags, colour, linetype, any
    // extras, lineweight, plot flag, plot style handle and closing. Without extras that is eight
    // lines, the size the tests count on.
    std::string out = "1000 \"{" + state + "\"\n1070 " + std::to_string(flags) + "\n1070 " +
                      std::to_string(color) + "\n1000 \"" + linetype + "\"\n";
    // Extras go right after the linetype, the slot where the writer puts its own additional items.
    for (const std::string& line : extra) out += line + "\n";
    out += "1071 " + std::to_string(lineWeight) + "\n1071 " + std::to_string(plottable) + "\n1005 \"" +
           plotStyle + "\"\n1000 \"" + state + "}\"\n";
    return out;
}

std::string drawing(const std::string& body, const std::string& viewportFrozen) {
    // Every drawing gets the same linetypes 16 to 18, application 19 and plot styles 20 to 22, so
    // layers and entries can name them by handle. viewportFrozen lists the handles of the layers
    // frozen in viewport 30, which is made current.
    return "VEXA DRAWING 1\n"
           "linetype 16 \"CONTINUOUS\" \"Solid line\"\n"
           "linetype 17 \"DASHED\" \"Dashed\"\n"
           "linetype 18 \"HIDDEN\" \"Hidden\"\n"
           "regapp 19 \"ZEP\"\n"
           "plotstyle 20 \"Normal\"\n"
           "plotstyle 21 \"Thick\"\n"
           "plotstyle 22 \"Thin\"\n" +
           body + "viewport 30 number=2 frozen=" + viewportFrozen + "\ncurrent-viewport 30\n";
}

std::string layer(const std::string& handle, const std::string& name, const std::string& fields,
                  const std::vector<Entry>& entries, const std::string& raw) {
    std::string out = "layer " + handle + " \"" + name + "\" " + fields + "\n";
    // A layer with neither entries nor raw items gets no xdata at all. Otherwise the list is the
    // 1001 head, the entries, then `raw` as given, so a test can append items that are cut short
    // or foreign.
    if (entries.empty() && raw.empty()) return out;
    out += "xdata \"ZEP\"\n1001 \"ZEP\"\n";
    for (const Entry& e : entries) out += e.lines();
    return out + raw + "end\n";
}

std::string hostState(const std::string& handle, const std::string& name,
                      const std::vector<std::string>& layers) {
    // The layer lines are written as given, so a host state can leave fields or whole layers out.
    std::string out = "layerstate " + handle + " \"" + name + "\" mask=511\n";
    for (const std::string& l : layers) out += l + "\n";
    return out + "end\n";
}

std::string planElecLayers() {
    // Four layers, handles 10 to 13, each with PLAN before ELEC. PLAN is therefore the first state
    // met, and each layer's data is the head plus two eight-item entries.
    return layer(
               "10", "0", "color=7 linetype=16 plotstyle=20",
               {Entry{"PLAN", 0, 7, "CONTINUOUS", -3, 1, "20"}, Entry{"ELEC", 2, 4, "HIDDEN", 13, 1, "22"}}) +
           layer("11", "Walls", "color=1 linetype=16 lineweight=35 plotstyle=20",
                 {Entry{"PLAN", 1, -5, "DASHED", 50, 0, "21"},
                  Entry{"ELEC", 4, 1, "CONTINUOUS", 35, 1, "20"}}) +
           layer("12", "Doors", "color=2 linetype=17 plotstyle=21 flags=locked",
                 {Entry{"PLAN", 4, 2, "DASHED", -3, 1, "21"}, Entry{"ELEC", 0, -2, "DASHED", 0, 1, "20"}}) +
           layer(
               "13", "Notes", "color=3 linetype=18 lineweight=0 plotstyle=22 flags=noplot,vpdflt",
               {Entry{"PLAN", 7, -3, "HIDDEN", 0, 0, "22"}, Entry{"ELEC", 2, 9, "CONTINUOUS", 211, 1, "21"}});
}

std::string failureDrawing(const std::string& viewportFrozen) {
    // Host states ARCH and PLAN are added. PLAN shares its name with a layer manager state, so
    // either direction meets a conflict.
    return drawing(
        planElecLayers() + "layerstates 40\n" +
            hostState("41", "ARCH", {"layer \"Walls\" color=30 linetype=\"HIDDEN\" flags=frozen"}) +
            hostState("42", "PLAN", {"layer \"Doors\" color=40 flags=off"}),
        viewportFrozen);
}

Outcome runPlugin(const TempFolder& dir, const std::string& drawingText, const std::string& input,
                  const std::vector<std::string>& extraArgs) {
    // The input is written as in.dwg and the host runs with the plug-in loaded. The test input is
    // followed by SAVEAS to out.dwg and QUIT, so the outcome holds the saved drawing, or none plus
    // the load error.
    const std::string in = dir.write("in.dwg", drawingText);
    const std::string out = dir / "out.dwg";
    std::vector<std::string> args{in, "--load", migrate::testing::builtProgram("VxLSConvert.vxp")};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    Outcome o;
    // Tests reuse a folder across runs, so without this an earlier out.dwg would be read as this
    // run's.
    std::remove(out.c_str());  // not there unless this run saved it
    o.run = migrate::testing::runVexa(args, input + "\nSAVEAS\n" + out + "\nQUIT\n", dir.path());
    o.drawing = vexa::loadDrawing(out, &o.error);
    return o;
}

std::string layerTable(const vexa::Drawing& d) {
    std::string out;
    // One line per layer, erased layers left out, with handles turned into names ("?" when a
    // handle resolves to nothing). Two drawings therefore compare by the values of their layers
    // alone.
    for (const vexa::Layer& l : d.layers()) {
        if (l.erased) continue;
        const vexa::LayerProps& p = l.props;
        const vexa::Linetype* lt = d.linetypeByHandle(p.linetype);
        const vexa::PlotStyleName* ps = d.plotStyleByHandle(p.plotStyle);
        out += l.name + ": color " + std::to_string(p.colorIndex) + (p.off ? " off" : " on") +
               (p.frozen ? " frozen" : "") + (p.vpdflt ? " vpdflt" : "") + (p.locked ? " locked" : "") +
               " linetype " + (lt ? lt->name : "?") + " lineweight " + std::to_string(p.lineWeight) +
               (p.plottable ? " plot" : " noplot") + " plotstyle " + (ps ? ps->name : "?") + "\n";
    }
    return out;
}

std::vector<std::string> stateNames(const vexa::Drawing& d) {
    std::vector<std::string> names;
    // Names come in sortedLayerStates' order, which the tests expect to be the dictionary's sorted
    // order.
    for (const vexa::LayerState* s : vexa::sortedLayerStates(d)) names.push_back(s->name);
    return names;
}

std::string temporaryState(const vexa::Drawing& d) {
    for (std::string& name : stateNames(d))
        if (name.starts_with("TempState_")) return name;
    return {};
}

std::string stateLines(const vexa::Drawing& d, const std::string& name) {
    std::string text = vexa::formatDrawing(d);
    // The state is looked up first so its header is searched under its stored name, even when
    // `name` differs in case. The result is the text between that header line and its end line, or
    // empty when there is no such state.
    const vexa::LayerState* s = const_cast<vexa::Drawing&>(d).findLayerState(name);
    if (!s) return {};
    std::size_t start = text.find("\"" + s->name + "\" mask=");
    start = text.find('\n', start) + 1;
    return text.substr(start, text.find("end\n", start) - start);
}

std::vector<std::string> zep(const vexa::Drawing& d, const std::string& layerName) {
    std::vector<std::string> items;
    const vexa::Layer* l = d.findLayer(layerName);
    const vexa::XData* list = l ? l->findXData("ZEP") : nullptr;
    if (!list) return items;
    for (const vexa::XItem& item : *list) {
        // Texts and 16- and 32-bit integers are shown with their value; any other item, such as a
        // point or a real, is shown by its code alone.
        switch (vexa::xkindOf(item.code)) {
            case vexa::XKind::Text:
                items.push_back(std::to_string(item.code) + " \"" + item.text + "\"");
                break;
            case vexa::XKind::Int16:
            case vexa::XKind::Int32:
                items.push_back(std::to_string(item.code) + " " + std::to_string(item.integer));
                break;
            default:
                items.push_back(std::to_string(item.code));
                break;
        }
    }
    return items;
}

bool has(const std::string& text, const std::string& part) {
    // An empty part is found in any text.
    return text.find(part) != std::string::npos;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // Searching again from one past each match also counts matches that overlap.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

vexa::Drawing parse(const std::string& text) {
    std::string error;
    auto d = vexa::parseDrawing(text, "fixture", &error);
    EXPECT_TRUE(d) << error;
    // A failed parse fails the test but still returns the host's default drawing, so the caller
    // can go on.
    return d ? std::move(*d) : vexa::Drawing::makeDefault();
}

}  // namespace lsconvert::testing
