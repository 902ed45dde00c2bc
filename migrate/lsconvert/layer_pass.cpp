// The per-layer pass: the writer, the remover and the reader of layer manager entries.
#include "migrate/lsconvert/layer_pass.h"

#include <cstdlib>
#include <cstring>

#include "migrate/hostapi/vxed.h"
#include "migrate/lsconvert/layer_util.h"

namespace lsconvert {
namespace {

/// Appends items to a chain, printing the item's message when one cannot be made.
class ListWriter {
  public:
    explicit ListWriter(VxResBuf*& head) : tail_(&head) {
        while (*tail_) tail_ = &(*tail_)->rbnext;
    }
    bool text(short code, const char* text, const char* failure) {
        VxResBuf* rb = make(code, failure);
        if (!rb) return false;
        rb->resval.rstring = strdup(text);
        if (!rb->resval.rstring) return fail(failure);
        return true;
    }
    bool int16(int value, const char* failure) {
        VxResBuf* rb = make(VXDXF_XDINT16, failure);
        if (rb) rb->resval.rint = static_cast<short>(value);
        return rb != nullptr;
    }
    bool int32(int value, const char* failure) {
        VxResBuf* rb = make(VXDXF_XDINT32, failure);
        if (rb) rb->resval.rlong = value;
        return rb != nullptr;
    }

  private:
    VxResBuf* make(short code, const char* failure) {
        VxResBuf* rb = vxutNewRb(code);
        if (!rb) {
            fail(failure);
            return nullptr;
        }
        *tail_ = rb;
        tail_ = &rb->rbnext;
        return rb;
    }
    static bool fail(const char* failure) {
        vxutPrintf("%s", failure);
        return false;
    }
    VxResBuf** tail_;
};

/// Makes the items of an entry of the layer's current properties for the state `upper` (the upper-cased
/// name) in `run`, led by a new 1001 head when the layer has no list yet. False, with the message of the
/// item that could not be made printed, when one could not.
bool writeEntry(VxDbDatabase* db, VxDbLayerTableRecord* layer, bool newList, VxResBuf*& run,
                const std::string& upper) {
    if (newList) {
        vxdbRegApp(kLmanApp);
        run = vxutNewRb(VXDXF_XDAPPNAME);
        if (!run || !(run->resval.rstring = strdup(kLmanApp))) {
            vxutPrintf("%s", "\nUnable to save opening layer state name.");
            return false;
        }
    }
    ListWriter out(run);
    if (!out.text(VXDXF_XDSTRING, ("{" + upper).c_str(), "\nUnable to save opening layer state name."))
        return false;

    int flags = (layer->isFrozen() ? 1 : 0) | (layer->VPDFLT() ? 2 : 0) | (layer->isLocked() ? 4 : 0) |
                (layer->isResolved() ? 16 : 0) | (layer->isDependent() ? 32 : 0);
    if (!out.int16(flags, "\nUnable to save group code 70.")) return false;
    int color = layer->color().colorIndex();
    if (!out.int16(layer->isOff() ? -color : color, "\nUnable to save layer color.")) return false;

    VxDbLinetypeTableRecord* linetype = nullptr;
    if (vxdbOpenObject(linetype, layer->linetypeObjectId(), VxDb::kForRead) != Vexa::eOk) {
        vxutPrintf("%s", "\nUnable to retrieve linetype.");
        return false;
    }
    const char* linetypeName = nullptr;
    bool named = linetype->getName(linetypeName) == Vexa::eOk && linetypeName;
    bool ok = named && out.text(VXDXF_XDSTRING, linetypeName, "\nUnable to save opening layer linetype.");
    if (!named) vxutPrintf("%s", "\nUnable to save opening layer linetype.");
    if (Vexa::ErrorStatus es = linetype->close(); es != Vexa::eOk) internalError(201, es);
    if (!ok) return false;

    if (db->clayer() == layer->objectId() && !out.int16(1, "\nUnable to save the current layer mark."))
        return false;

    VxDbObjectId viewportId = vxedGetCurViewportObjectId();
    VxDbViewport* viewport = nullptr;
    if (!viewportId.isNull() && vxdbOpenObject(viewport, viewportId, VxDb::kForRead) == Vexa::eOk) {
        bool frozenHere = viewport->number() != -1 && viewport->isLayerFrozenInViewport(layer->objectId());
        viewport->close();
        const char* layerName = nullptr;
        if (frozenHere &&
            (layer->getName(layerName) != Vexa::eOk || !layerName ||
             !out.text(VXDXF_XDSTRING, layerName, "\nUnable to save opening layer frozen in viewport.")))
            return false;
    }

    if (!out.int32(layer->lineWeight(), "\nUnable to save layer lineweight.")) return false;
    if (!out.int32(layer->isPlottable() ? 1 : 0, "\nUnable to save the layer's plot setting.")) return false;
    char handle[17];
    layer->plotStyleNameId().handle().getIntoAsciiBuffer(handle);
    if (!out.text(VXDXF_XDHANDLE, handle, "\nUnable to save plotstyle handle.")) return false;
    return out.text(VXDXF_XDSTRING, (upper + "}").c_str(), "\nUnable to save closing layer state name.");
}

/// What every layer's step of one pass needs of the state.
struct StateNames {
    std::string name;
    std::string upper;  // the name upper-cased, as the writer stores it
    std::uint32_t key;  // the name's key in the working copy
    StateIndex state;   // the state's number in this command
};

/// Appends an entry of the layer's current properties to its list: made as host items (so that an item the
/// host cannot make is reported as that item), then taken into the working copy.
bool saveStep(VxDbDatabase* db, VxDbLayerTableRecord* layer, LayerLists& lists, LayerList& list,
              const StateNames& s) {
    VxResBuf* run = nullptr;
    bool ok = writeEntry(db, layer, list.empty(), run, s.upper);
    if (ok) lists.append(list, run, s.state);
    vxutRelRb(run);
    return ok;
}

bool isClosing(const LayerLists& lists, const Piece& piece, std::uint32_t key) {
    return piece.code == VXDXF_XDSTRING && lists.texts().closingKey(piece.value) == key;
}

/// Removes the state's entries: every run from an opening of the name through the first closing after it;
/// an opening without a closing stays. The whole "ZEP" data goes when the drawing had no layer manager
/// states, when the name begins with "*", or when it is the only state.
void deleteStep(LayerList& list, const LmanStateList& lman, const StateNames& s) {
    if (list.empty()) return;
    if (lman.empty() || s.name.starts_with("*") || (lman.contains(s.name) && lman.size() == 1)) {
        for (std::size_t i = 0; i < list.items.size(); ++i) list.kill(i, s.state);
        return;
    }
    for (std::size_t from = 0;;) {
        const std::size_t open = list.firstOpening(s.key, from);
        // An entry record closes itself; otherwise the run ends at the first closing further on.
        const std::size_t close = open == LayerList::npos ? open
                                  : list.items[open].code == kRecordCode
                                      ? open
                                      : list.firstClosingAfter(s.key, open);
        if (close == LayerList::npos) return;  // no closing further on, for this opening or any later one
        for (std::size_t i = open; i <= close; ++i) list.kill(i, s.state);
        from = close + 1;
    }
}

/// Applies the item at `position` (counted from the item after the opening) of an entry to the layer.
void applyItem(VxDbDatabase* db, VxDbLayerTableRecord* layer, const LayerLists& lists, const Piece& piece,
               int position) {
    const auto value = static_cast<std::int32_t>(piece.value);
    switch (position) {
        case 0:
            if (piece.code == VXDXF_XDINT16) {
                layer->setIsFrozen(value & 1);
                layer->setVPDFLT(value & 2);
                layer->setIsLocked(value & 4);
            }
            break;
        case 1:
            if (piece.code == VXDXF_XDINT16) {
                layer->setIsOff(value < 0);
                short index = static_cast<short>(value < 0 ? -value : value);
                layer->setColorIndex(index);
                layer->setColor(VxCmColor(index));
            }
            break;
        case 2:
            if (piece.code == VXDXF_XDSTRING) {
                VxDbLinetypeTable* linetypes = nullptr;
                if (Vexa::ErrorStatus es = db->getLinetypeTable(linetypes, VxDb::kForRead); es != Vexa::eOk)
                    internalError(211, es);
                VxDbObjectId id;
                if (linetypes->getAt(std::string(lists.texts().text(piece.value)).c_str(), id) == Vexa::eOk)
                    layer->setLinetypeObjectId(id);
                if (Vexa::ErrorStatus es = linetypes->close(); es != Vexa::eOk) internalError(212, es);
            }
            break;
        case 3:  // the optional current-layer and frozen-in-viewport items before it are passed over
            layer->setLineWeight(static_cast<VxDb::LineWeight>(value));
            break;
        case 4:
            if (piece.code == VXDXF_XDINT32) layer->setIsPlottable(value == 1);
            break;
        case 5:
            if (piece.code == VXDXF_XDHANDLE) {
                VxDbObjectId id;
                const std::string handle(lists.texts().text(piece.value));
                if (db->getVxDbObjectId(id, false, VxDbHandle(handle.c_str())) == Vexa::eOk)
                    layer->setPlotStyleName(id);
            }
            break;
        default:
            break;
    }
}

/// Sets the layer's properties from the first entry of the state; always succeeds.
void applyStep(VxDbDatabase* db, VxDbLayerTableRecord* layer, const LayerLists& lists, const LayerList& list,
               const LmanStateList& lman, const StateNames& s) {
    if (list.empty() || lman.empty() || !lman.contains(s.name)) return;
    const std::size_t open = list.firstOpening(s.key);
    if (open == LayerList::npos) return;
    int position = 0;
    Piece pieces[10];
    for (std::size_t i = open; i < list.items.size(); ++i) {
        const Item& item = list.items[i];
        if (!item.live()) continue;
        const int n = lists.pieces(item, pieces);
        for (int k = i == open ? 1 : 0; k < n; ++k) {
            const Piece& piece = pieces[k];
            if (isClosing(lists, piece, s.key)) return;
            if (position == 3 && piece.code != VXDXF_XDINT32) continue;
            applyItem(db, layer, lists, piece, position++);
        }
    }
}

}  // namespace

bool forEveryLayer(VxDbDatabase* db, LayerLists& lists, const LmanStateList& lman, LayerPass pass,
                   const std::string& name, StateIndex state) {
    const std::string upper = upperName(name);
    const StateNames s{name, upper, lists.texts().nameKey(name), state};
    VxDbLayerTable* table = nullptr;
    if (Vexa::ErrorStatus es = db->getLayerTable(table, VxDb::kForRead); es != Vexa::eOk)
        internalError(221, es);
    VxDbLayerTableIterator* it = nullptr;
    if (Vexa::ErrorStatus es = table->newIterator(it); es != Vexa::eOk) internalError(222, es);
    bool ok = true;
    for (it->start(); ok && !it->done(); it->step()) {
        VxDbLayerTableRecord* layer = nullptr;
        if (it->getRecord(layer, VxDb::kForWrite) != Vexa::eOk) {
            ok = false;
            break;
        }
        LayerList& list = lists.listOf(layer);
        switch (pass) {
            case LayerPass::Save:
                ok = saveStep(db, layer, lists, list, s);
                break;
            case LayerPass::Delete:
                deleteStep(list, lman, s);
                break;
            case LayerPass::Apply:
                applyStep(db, layer, lists, list, lman, s);
                break;
        }
        if (Vexa::ErrorStatus es = layer->close(); es != Vexa::eOk) internalError(223, es);
    }
    delete it;
    if (Vexa::ErrorStatus es = table->close(); es != Vexa::eOk) internalError(224, es);
    return ok;
}

}  // namespace lsconvert
