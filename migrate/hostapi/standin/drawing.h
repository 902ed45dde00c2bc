// The stand-in host's drawing database: layers, linetypes, applications, plot styles, viewports, layer
// states.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "migrate/hostapi/standin/xdata.h"

namespace vexa {

/// An object's handle inside one drawing; 0 is no object.
using Handle = std::uint64_t;
/// Handles from here on are the host's own (its tables); drawing files may not use them.
constexpr Handle kReservedHandles = 0xFFFFFFFF00000000ull;
constexpr Handle kLayerTableHandle = kReservedHandles + 1;
constexpr Handle kLinetypeTableHandle = kReservedHandles + 2;

/// Visible properties of a layer; what a layer state records and what the layer manager keeps.
struct LayerProps {
    bool off = false;
    bool frozen = false;
    bool vpdflt = false;  // frozen in new viewports
    bool locked = false;
    bool plottable = true;
    int colorIndex = 7;  // 1..255
    Handle linetype = 0;
    int lineWeight = -3;  // -3 default, -2 by block, -1 by layer, else hundredths of millimetres
    Handle plotStyle = 0;
    bool operator==(const LayerProps&) const = default;
};

struct Layer {
    Handle handle = 0;
    std::string name;
    LayerProps props;
    bool dependent = false;  // belongs to an external reference
    bool resolved = false;   // its external reference is resolved
    bool erased = false;
    /// Extended data per application, in the order the applications were attached.
    std::vector<std::pair<std::string, XData>> xdata;

    /// The list of `app` (compared without regard to case), or null.
    const XData* findXData(std::string_view app) const;
};

struct Linetype {
    Handle handle = 0;
    std::string name;
    std::string description;
    bool dependent = false;  // belongs to an external reference (so does every name with a '|')
    bool resolved = false;   // its external reference is resolved
};

struct RegApp {
    Handle handle = 0;
    std::string name;
};

/// A plot style name object; layers refer to one by handle.
struct PlotStyleName {
    Handle handle = 0;
    std::string name;
};

struct Viewport {
    Handle handle = 0;
    int number = -1;  // -1: not on screen
    std::set<Handle> frozenLayers;
};

/// A name kept once in a drawing's name pool (Drawing::internName); 0 is the empty name.
using NameId = std::uint32_t;

/// What a layer state remembers of one layer; the layer, its linetype and plot style by name (from the
/// drawing's name pool) so that a state outlives them.
struct LayerStateEntry {
    NameId layer = 0;
    bool off = false, frozen = false, vpdflt = false, locked = false, plottable = true;
    int colorIndex = 7;
    NameId linetype = 0;
    int lineWeight = -3;
    NameId plotStyle = 0;
    bool operator==(const LayerStateEntry&) const = default;
};

/// Bits of a layer state's property mask.
enum LayerStateMask : unsigned {
    kStateOnOff = 0x1,
    kStateFrozen = 0x2,
    kStateLocked = 0x4,
    kStatePlot = 0x8,
    kStateNewViewport = 0x10,
    kStateColor = 0x20,
    kStateLinetype = 0x40,
    kStateLineWeight = 0x80,
    kStatePlotStyle = 0x100,
    kStateAll = 0x1FF,
};

struct LayerState {
    Handle handle = 0;
    std::string name;
    unsigned mask = kStateAll;
    std::vector<LayerStateEntry> layers;
};

/// A system variable's value: integer, real or text.
using SysValue = std::variant<std::int32_t, double, std::string>;

/// The drawing database. Objects live in deques so that pointers to them stay valid while others are added.
class Drawing {
  public:
    Drawing() = default;
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    Drawing(Drawing&&) = default;  // deques and maps keep their elements' addresses when moved
    Drawing& operator=(Drawing&&) = default;

    /// An empty drawing with what every drawing has: layer "0", linetypes "BYBLOCK", "BYLAYER",
    /// "CONTINUOUS", plot style "Normal", layer "0" current.
    static Drawing makeDefault();

    Handle newHandle() { return handseed_++; }
    Handle handseed() const { return handseed_; }
    /// Raises the next handle above `h` (used while reading a file).
    void reserveHandle(Handle h) {
        if (h >= handseed_) handseed_ = h + 1;
    }

    std::deque<Layer>& layers() { return layers_; }
    const std::deque<Layer>& layers() const { return layers_; }
    std::deque<Linetype>& linetypes() { return linetypes_; }
    const std::deque<Linetype>& linetypes() const { return linetypes_; }
    std::deque<RegApp>& regApps() { return regApps_; }
    const std::deque<RegApp>& regApps() const { return regApps_; }
    std::deque<PlotStyleName>& plotStyles() { return plotStyles_; }
    const std::deque<PlotStyleName>& plotStyles() const { return plotStyles_; }
    std::deque<Viewport>& viewports() { return viewports_; }
    const std::deque<Viewport>& viewports() const { return viewports_; }
    std::deque<LayerState>& layerStates() { return layerStates_; }
    const std::deque<LayerState>& layerStates() const { return layerStates_; }

    /// Look-ups without regard to case; null when missing (erased layers are not found by name).
    Layer* findLayer(std::string_view name);
    const Layer* findLayer(std::string_view name) const;
    Linetype* findLinetype(std::string_view name);
    RegApp* findRegApp(std::string_view name);
    PlotStyleName* findPlotStyle(std::string_view name);
    LayerState* findLayerState(std::string_view name);

    /// Look-ups by handle; null when the handle names no object of that kind.
    Layer* layerByHandle(Handle h);
    Linetype* linetypeByHandle(Handle h);
    const Linetype* linetypeByHandle(Handle h) const;
    PlotStyleName* plotStyleByHandle(Handle h);
    const PlotStyleName* plotStyleByHandle(Handle h) const;
    Viewport* viewportByHandle(Handle h);
    LayerState* layerStateByHandle(Handle h);
    /// True when any object of the drawing has this handle.
    bool handleInUse(Handle h) const { return index_.count(h) != 0; }

    /// Adders give the object a new handle when it has none; they do not check names (callers do).
    Layer& addLayer(Layer layer);
    Linetype& addLinetype(Linetype lt);
    RegApp& addRegApp(RegApp app);
    PlotStyleName& addPlotStyle(PlotStyleName ps);
    Viewport& addViewport(Viewport vp);
    LayerState& addLayerState(LayerState st);
    /// Removes a layer state by name; false when there is none.
    bool removeLayerState(std::string_view name);
    /// Renames a layer state, keeping the name index right.
    void renameLayerState(LayerState& state, const std::string& newName);
    /// Renames a layer, keeping the name index right.
    void renameLayer(Layer& layer, const std::string& newName);

    /// The id of a name in the drawing's name pool (added when new); layer states keep names so.
    NameId internName(std::string_view name);
    /// The name of an id of the pool.
    const std::string& name(NameId id) const;

    Handle currentLayer() const { return clayer_; }
    void setCurrentLayer(Handle h) { clayer_ = h; }
    Handle currentViewport() const { return cvport_; }
    void setCurrentViewport(Handle h) { cvport_ = h; }
    /// Handle of the layer states dictionary; 0 while the drawing has none.
    Handle layerStatesDictionary() const { return statesDict_; }
    void setLayerStatesDictionary(Handle h) {
        statesDict_ = h;
        if (h) reserveHandle(h);
    }

    /// System variables stored in the drawing, by upper-cased name.
    std::map<std::string, SysValue>& sysVars() { return sysVars_; }
    const std::map<std::string, SysValue>& sysVars() const { return sysVars_; }

    bool modified() const { return modified_; }
    void setModified(bool m = true) { modified_ = m; }

  private:
    enum class Kind { Layer, Linetype, RegApp, PlotStyle, Viewport, LayerState };
    void indexHandle(Handle h, Kind kind, void* obj);
    void* lookup(Handle h, Kind kind) const;

    Handle handseed_ = 1;
    std::deque<Layer> layers_;
    std::deque<Linetype> linetypes_;
    std::deque<RegApp> regApps_;
    std::deque<PlotStyleName> plotStyles_;
    std::deque<Viewport> viewports_;
    std::deque<LayerState> layerStates_;
    std::unordered_map<Handle, std::pair<Kind, void*>> index_;
    std::unordered_map<std::string, Layer*> layerNames_;       // upper-cased name -> layer
    std::unordered_map<std::string, LayerState*> stateNames_;  // upper-cased name -> layer state
    Handle clayer_ = 0;
    Handle cvport_ = 0;
    Handle statesDict_ = 0;
    std::map<std::string, SysValue> sysVars_;
    std::deque<std::string> names_;                         // name pool: id n is names_[n - 1]
    std::unordered_map<std::string_view, NameId> nameIds_;  // views into names_
    bool modified_ = false;
};

/// Upper-cases a symbol name for comparisons, character by character in the active code page; bytes that
/// are not a valid character are kept.
std::string symbolKey(std::string_view name);

}  // namespace vexa
