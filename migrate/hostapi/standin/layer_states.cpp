// The host's named layer states.
#include "migrate/hostapi/standin/layer_states.h"

#include <algorithm>

namespace vexa {

// The checks run in order: empty, longer than 255, leading or trailing space, then each character.
// For example "Walls " fails on the trailing space, and "A|B" passes only when allowVerticalBar is
// true.
Vexa::ErrorStatus checkSymbolName(std::string_view name, bool allowVerticalBar) {
    if (name.empty()) return Vexa::eInvalidSymbolTableName;
    if (name.size() > 255) return Vexa::eSymbolNameTooLong;
    if (name.front() == ' ' || name.back() == ' ') return Vexa::eInvalidSymbolTableName;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        // Control bytes below 0x20 and DEL are rejected. Bytes 0x80 and above pass, so multibyte
        // UTF-8 names are allowed.
        if (u < 0x20 || u == 0x7F) return Vexa::eInvalidSymbolTableName;
        if (std::string_view("<>/\\\":;?*,=`").find(c) != std::string_view::npos)
            return Vexa::eInvalidSymbolTableName;
        if (c == '|' && !allowVerticalBar) return Vexa::eInvalidSymbolTableName;
    }
    return Vexa::eOk;
}

Vexa::ErrorStatus saveLayerState(Drawing& d, const std::string& name, unsigned mask) {
    // The name and the mask are checked before anything changes. A mask with bits above kStateAll
    // is rejected.
    if (Vexa::ErrorStatus es = checkSymbolName(name, false); es != Vexa::eOk) return es;
    if (mask > kStateAll) return Vexa::eInvalidInput;
    // The states dictionary is created on the first save, with a fresh handle.
    if (!d.layerStatesDictionary()) d.setLayerStatesDictionary(d.newHandle());
    LayerState state;
    state.name = name;
    state.mask = mask;
    state.layers.reserve(d.layers().size());
    // Erased layers are skipped. Layer, linetype and plot style names are stored interned.
    for (const Layer& l : d.layers()) {
        if (l.erased) continue;
        LayerStateEntry e;
        e.layer = d.internName(l.name);
        e.off = l.props.off;
        e.frozen = l.props.frozen;
        e.vpdflt = l.props.vpdflt;
        e.locked = l.props.locked;
        e.plottable = l.props.plottable;
        e.colorIndex = l.props.colorIndex;
        // The linetype and plot style are recorded only when their handles resolve; otherwise the
        // entry keeps its default.
        if (const Linetype* lt = d.linetypeByHandle(l.props.linetype)) e.linetype = d.internName(lt->name);
        e.lineWeight = l.props.lineWeight;
        if (const PlotStyleName* ps = d.plotStyleByHandle(l.props.plotStyle))
            e.plotStyle = d.internName(ps->name);
        state.layers.push_back(std::move(e));
    }
    // When a state of this name already exists, its handle is kept and its contents are replaced.
    if (LayerState* existing = d.findLayerState(name)) {
        state.handle = existing->handle;
        *existing = std::move(state);
    } else {
        d.addLayerState(std::move(state));
    }
    d.setModified();
    return Vexa::eOk;
}

Vexa::ErrorStatus restoreLayerState(Drawing& d, const std::string& name) {
    const LayerState* state = d.findLayerState(name);
    if (!state) return Vexa::eKeyNotFound;
    // Only the properties selected by the saved mask are applied. Layers that no longer exist are
    // skipped.
    const unsigned m = state->mask;
    for (const LayerStateEntry& e : state->layers) {
        Layer* l = d.findLayer(d.name(e.layer));
        if (!l) continue;
        LayerProps& p = l->props;
        if (m & kStateOnOff) p.off = e.off;
        if (m & kStateFrozen) p.frozen = e.frozen;
        if (m & kStateLocked) p.locked = e.locked;
        if (m & kStatePlot) p.plottable = e.plottable;
        if (m & kStateNewViewport) p.vpdflt = e.vpdflt;
        if (m & kStateColor) p.colorIndex = e.colorIndex;
        if (m & kStateLineWeight) p.lineWeight = e.lineWeight;
        // The linetype and plot style are looked up by their recorded names, and a missing one
        // leaves the layer's property as it is.
        if (m & kStateLinetype)
            if (const Linetype* lt = d.findLinetype(d.name(e.linetype))) p.linetype = lt->handle;
        if (m & kStatePlotStyle)
            if (const PlotStyleName* ps = d.findPlotStyle(d.name(e.plotStyle))) p.plotStyle = ps->handle;
    }
    // The drawing is marked modified even when the state named no existing layer.
    d.setModified();
    return Vexa::eOk;
}

Vexa::ErrorStatus deleteLayerState(Drawing& d, const std::string& name) {
    if (!d.removeLayerState(name)) return Vexa::eKeyNotFound;
    d.setModified();
    return Vexa::eOk;
}

// Checks run in order: old name found, new name valid, then no other state holds the new name. The
// `other != state` test lets a name that finds this same state through.
Vexa::ErrorStatus renameLayerState(Drawing& d, const std::string& oldName, const std::string& newName) {
    LayerState* state = d.findLayerState(oldName);
    if (!state) return Vexa::eKeyNotFound;
    if (Vexa::ErrorStatus es = checkSymbolName(newName, false); es != Vexa::eOk) return es;
    if (const LayerState* other = d.findLayerState(newName); other && other != state)
        return Vexa::eDuplicateKey;
    d.renameLayerState(*state, newName);
    d.setModified();
    return Vexa::eOk;
}

// Each state gets a key from symbolKey, and a stable sort keeps stored order among equal keys.
std::vector<const LayerState*> sortedLayerStates(const Drawing& d) {
    std::vector<std::pair<std::string, const LayerState*>> keyed;
    keyed.reserve(d.layerStates().size());
    for (const LayerState& s : d.layerStates()) keyed.emplace_back(symbolKey(s.name), &s);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const LayerState*> states;
    states.reserve(keyed.size());
    for (const auto& entry : keyed) states.push_back(entry.second);
    return states;
}

}  // namespace vexa
