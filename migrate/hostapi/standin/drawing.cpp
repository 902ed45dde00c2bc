// The stand-in host's drawing database.
#include "migrate/hostapi/standin/drawing.h"

#include <climits>
#include <cwchar>
#include <cwctype>

namespace vexa {

// Pure ASCII, the common case, is upper-cased byte by byte without touching the C locale: "layer1"
// gives "LAYER1". Any other name is decoded through the current C locale's multibyte encoding.
std::string symbolKey(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    bool ascii = true;
    // A first pass over the whole name picks the path; one byte at 0x80 or above sends the whole
    // name through the slow path.
    for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        for (char c : name) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        return out;
    }
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < name.size()) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // ASCII bytes inside a mixed name are still upper-cased directly, without going through
        // mbrtowc.
        if (c < 0x80) {
            out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
            ++i;
            continue;
        }
        wchar_t wc = 0;
        std::size_t len = std::mbrtowc(&wc, name.data() + i, name.size() - i, &state);
        // An invalid sequence (-1), an incomplete one (-2) or a decoded NUL (0) is copied as one
        // raw byte. The shift state is reset so that the next byte is decoded afresh, and
        // advancing by one byte keeps the loop moving even when len is 0.
        if (len == static_cast<std::size_t>(-1) || len == static_cast<std::size_t>(-2) || len == 0) {
            state = {};
            out += name[i++];
            continue;
        }
        char buf[MB_LEN_MAX];
        std::mbstate_t outState{};
        // The upper-cased character is encoded with a fresh state. If it has no encoding, the
        // original bytes of the character are kept instead.
        std::size_t outLen = std::wcrtomb(buf, static_cast<wchar_t>(std::towupper(wc)), &outState);
        if (outLen == static_cast<std::size_t>(-1))
            out.append(name.data() + i, len);
        else
            out.append(buf, outLen);
        i += len;
    }
    return out;
}

// Goes through the attached applications in order and compares upper-cased keys, so "MyApp" finds
// a list stored under "MYAPP"; the first match wins.
const XData* Layer::findXData(std::string_view app) const {
    std::string key = symbolKey(app);
    for (const auto& [name, list] : xdata)
        if (symbolKey(name) == key) return &list;
    return nullptr;
}

// Linetypes and the plot style come first so that layer "0" can point at CONTINUOUS and Normal. On
// a fresh drawing the handles come out as BYBLOCK 1, BYLAYER 2, CONTINUOUS 3, Normal 4 and layer
// "0" 5, leaving handseed at 6.
Drawing Drawing::makeDefault() {
    Drawing d;
    d.addLinetype({0, "BYBLOCK", ""});
    d.addLinetype({0, "BYLAYER", ""});
    Handle continuous = d.addLinetype({0, "CONTINUOUS", "Solid line"}).handle;
    Handle normal = d.addPlotStyle({0, "Normal"}).handle;
    Layer zero;
    zero.name = "0";
    zero.props.linetype = continuous;
    zero.props.plotStyle = normal;
    d.setCurrentLayer(d.addLayer(std::move(zero)).handle);
    return d;
}

// Raising handseed here means a handle read from a file is never handed out again by newHandle. An
// entry already under `h` is overwritten, so callers check handleInUse first.
void Drawing::indexHandle(Handle h, Kind kind, void* obj) {
    reserveHandle(h);
    index_[h] = {kind, obj};
}

// Returns null both for an unknown handle and for a handle of another kind, for example a
// linetype's handle given to layerByHandle.
void* Drawing::lookup(Handle h, Kind kind) const {
    auto it = index_.find(h);
    return it != index_.end() && it->second.first == kind ? it->second.second : nullptr;
}

// A linear scan that upper-cases every stored name. It serves the kinds that have no name map:
// linetypes, applications and plot styles.
template <typename T>
static T* findByName(std::deque<T>& items, std::string_view name) {
    std::string key = symbolKey(name);
    for (T& item : items)
        if (symbolKey(item.name) == key) return &item;
    return nullptr;
}

// The name map holds, for each upper-cased key, the layer that was last added or renamed under it.
// A layer flagged erased is reported as missing.
Layer* Drawing::findLayer(std::string_view name) {
    auto it = layerNames_.find(symbolKey(name));
    return it == layerNames_.end() || it->second->erased ? nullptr : it->second;
}
// Reuses the non-const look-up through const_cast; findLayer only reads.
const Layer* Drawing::findLayer(std::string_view name) const {
    return const_cast<Drawing*>(this)->findLayer(name);
}
Linetype* Drawing::findLinetype(std::string_view name) {
    return findByName(linetypes_, name);
}
RegApp* Drawing::findRegApp(std::string_view name) {
    return findByName(regApps_, name);
}
PlotStyleName* Drawing::findPlotStyle(std::string_view name) {
    return findByName(plotStyles_, name);
}
LayerState* Drawing::findLayerState(std::string_view name) {
    auto it = stateNames_.find(symbolKey(name));
    return it == stateNames_.end() ? nullptr : it->second;
}

Layer* Drawing::layerByHandle(Handle h) {
    return static_cast<Layer*>(lookup(h, Kind::Layer));
}
Linetype* Drawing::linetypeByHandle(Handle h) {
    return static_cast<Linetype*>(lookup(h, Kind::Linetype));
}
const Linetype* Drawing::linetypeByHandle(Handle h) const {
    return static_cast<const Linetype*>(lookup(h, Kind::Linetype));
}
PlotStyleName* Drawing::plotStyleByHandle(Handle h) {
    return static_cast<PlotStyleName*>(lookup(h, Kind::PlotStyle));
}
const PlotStyleName* Drawing::plotStyleByHandle(Handle h) const {
    return static_cast<const PlotStyleName*>(lookup(h, Kind::PlotStyle));
}
Viewport* Drawing::viewportByHandle(Handle h) {
    return static_cast<Viewport*>(lookup(h, Kind::Viewport));
}
LayerState* Drawing::layerStateByHandle(Handle h) {
    return static_cast<LayerState*>(lookup(h, Kind::LayerState));
}

// Handle 0 means "give me one". The indexer runs after push_back so that the pointers it stores
// point at the element inside the deque, which stays put when more are appended.
template <typename T, typename K>
static T& addTo(Drawing& d, std::deque<T>& items, T obj, K indexer) {
    if (obj.handle == 0) obj.handle = d.newHandle();
    items.push_back(std::move(obj));
    indexer(items.back());
    return items.back();
}

// Layers are indexed twice, by handle and by upper-cased name, so findLayer needs no scan.
Layer& Drawing::addLayer(Layer layer) {
    return addTo(*this, layers_, std::move(layer), [this](Layer& l) {
        indexHandle(l.handle, Kind::Layer, &l);
        layerNames_[symbolKey(l.name)] = &l;
    });
}
Linetype& Drawing::addLinetype(Linetype lt) {
    return addTo(*this, linetypes_, std::move(lt),
                 [this](Linetype& l) { indexHandle(l.handle, Kind::Linetype, &l); });
}
RegApp& Drawing::addRegApp(RegApp app) {
    return addTo(*this, regApps_, std::move(app),
                 [this](RegApp& a) { indexHandle(a.handle, Kind::RegApp, &a); });
}
PlotStyleName& Drawing::addPlotStyle(PlotStyleName ps) {
    return addTo(*this, plotStyles_, std::move(ps),
                 [this](PlotStyleName& p) { indexHandle(p.handle, Kind::PlotStyle, &p); });
}
Viewport& Drawing::addViewport(Viewport vp) {
    return addTo(*this, viewports_, std::move(vp),
                 [this](Viewport& v) { indexHandle(v.handle, Kind::Viewport, &v); });
}
LayerState& Drawing::addLayerState(LayerState st) {
    return addTo(*this, layerStates_, std::move(st), [this](LayerState& s) {
        indexHandle(s.handle, Kind::LayerState, &s);
        stateNames_[symbolKey(s.name)] = &s;
    });
}

// The name map answers the common "no such state" case without a scan; the loop then finds the
// element to erase.
bool Drawing::removeLayerState(std::string_view name) {
    std::string key = symbolKey(name);
    if (!stateNames_.count(key)) return false;
    for (auto it = layerStates_.begin(); it != layerStates_.end(); ++it) {
        if (symbolKey(it->name) != key) continue;
        index_.erase(it->handle);
        stateNames_.erase(key);
        layerStates_.erase(it);
        // Erasing from a deque may move the other elements: index them again.
        for (LayerState& s : layerStates_) {
            index_[s.handle] = {Kind::LayerState, &s};
            stateNames_[symbolKey(s.name)] = &s;
        }
        return true;
    }
    return false;
}

// An empty name maps to 0 and is never stored. Ids are 1-based positions in names_: "A" gives 1,
// then "B" 2, and "A" again 1. The map's string_view keys point into names_, whose elements stay
// in place as the pool grows.
NameId Drawing::internName(std::string_view name) {
    if (name.empty()) return 0;
    if (auto it = nameIds_.find(name); it != nameIds_.end()) return it->second;
    const std::string& kept = names_.emplace_back(name);
    const auto id = static_cast<NameId>(names_.size());
    nameIds_.emplace(kept, id);
    return id;
}

// Id 0 and any id past the pool give a static empty string rather than an error.
const std::string& Drawing::name(NameId id) const {
    static const std::string empty;
    return id == 0 || id > names_.size() ? empty : names_[id - 1];
}

// The old key is dropped before the name changes, so renaming "abc" to "ABC" leaves one entry. An
// entry already under the new key is replaced.
void Drawing::renameLayerState(LayerState& state, const std::string& newName) {
    stateNames_.erase(symbolKey(state.name));
    state.name = newName;
    stateNames_[symbolKey(newName)] = &state;
}

void Drawing::renameLayer(Layer& layer, const std::string& newName) {
    layerNames_.erase(symbolKey(layer.name));
    layer.name = newName;
    layerNames_[symbolKey(newName)] = &layer;
}

}  // namespace vexa
