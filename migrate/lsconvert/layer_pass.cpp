// The per-layer pass: the writer, the remover and the reader of layer manager entries.
#include "migrate/lsconvert/layer_pass.h"

#include <cstdlib>
#include <cstring>

#include "migrate/hostapi/vxed.h"
#include "migrate/lsconvert/layer_util.h"

namespace lsconvert {
namespace {

/// Appends items to a list, printing the item's message when one cannot be made.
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

/// Writes the layer's current properties as an entry of state `name` at the end of its list.
bool saveStep(VxDbDatabase* db, VxDbLayerTableRecord* layer, VxResBuf*& list, const std::string& name) {
    if (!list) {
        vxdbRegApp(kLmanApp);
        list = vxutNewRb(VXDXF_XDAPPNAME);
        if (!list || !(list->resval.rstring = strdup(kLmanApp))) {
            vxutPrintf("%s", "\nUnable to save opening layer state name.");
            return false;
        }
    }
    ListWriter out(list);
    const std::string upper = upperName(name);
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

bool isText(const VxResBuf* rb) {
    return rb->restype == VXDXF_XDSTRING && rb->resval.rstring;
}
bool isOpening(const VxResBuf* rb, const std::string& name) {
    return isText(rb) && rb->resval.rstring[0] == '{' && sameName(rb->resval.rstring + 1, name);
}
bool isClosing(const VxResBuf* rb, const std::string& closing) {
    return isText(rb) && sameName(rb->resval.rstring, closing);
}

/// Replaces the layer's "ZEP" data by the bare 1001 item (the host then drops it) and releases `list`.
bool removeWholeData(VxDbLayerTableRecord* layer, VxResBuf*& list) {
    VxResBuf* head = vxutNewRb(VXDXF_XDAPPNAME);
    if (!head || !(head->resval.rstring = strdup(kLmanApp))) {
        vxutRelRb(head);
        return false;
    }
    bool accepted = layer->setXData(head) == Vexa::eOk;
    vxutRelRb(head);
    vxutRelRb(list);
    list = nullptr;
    return accepted;
}

/// Unlinks every run from an opening of `name` through its closing; an opening without a closing stays.
void removeRuns(VxResBuf*& list, const std::string& name) {
    const std::string closing = name + "}";
    for (VxResBuf** link = &list; *link;) {
        VxResBuf* open = *link;
        if (!isOpening(open, name)) {
            link = &open->rbnext;
            continue;
        }
        VxResBuf* close = open->rbnext;
        while (close && !isClosing(close, closing)) close = close->rbnext;
        if (!close) {  // an opening without a closing stays
            link = &open->rbnext;
            continue;
        }
        *link = close->rbnext;
        close->rbnext = nullptr;
        vxutRelRb(open);
    }
}

/// Removes the state's entries. The whole "ZEP" data goes when the drawing had no layer manager states,
/// when the name begins with "*", or when it is the only state; `list` is null afterwards.
bool deleteStep(VxDbLayerTableRecord* layer, VxResBuf*& list, const LmanStateList& lman,
                const std::string& name) {
    if (!list) return true;
    if (lman.empty() || name.starts_with("*") || (lman.contains(name) && lman.size() == 1))
        return removeWholeData(layer, list);
    removeRuns(list, name);
    return true;
}

/// Takes back the entries of a state that a Save pass wrote; a list left with only its head goes whole.
bool retractStep(VxDbLayerTableRecord* layer, VxResBuf*& list, const std::string& name) {
    if (!list) return true;
    removeRuns(list, name);
    return list->rbnext ? true : removeWholeData(layer, list);
}

/// Sets the layer's properties from the first entry of the state; always succeeds.
void applyStep(VxDbDatabase* db, VxDbLayerTableRecord* layer, const VxResBuf* list, const LmanStateList& lman,
               const std::string& name) {
    if (!list || lman.empty() || !lman.contains(name)) return;
    const VxResBuf* rb = list;
    while (rb && !isOpening(rb, name)) rb = rb->rbnext;
    if (!rb) return;
    const std::string closing = name + "}";
    int position = 0;
    for (rb = rb->rbnext; rb && !isClosing(rb, closing); rb = rb->rbnext) {
        const short code = rb->restype;
        switch (position) {
            case 0:
                if (code == VXDXF_XDINT16) {
                    layer->setIsFrozen(rb->resval.rint & 1);
                    layer->setVPDFLT(rb->resval.rint & 2);
                    layer->setIsLocked(rb->resval.rint & 4);
                }
                break;
            case 1:
                if (code == VXDXF_XDINT16) {
                    int value = rb->resval.rint;
                    layer->setIsOff(value < 0);
                    short index = static_cast<short>(value < 0 ? -value : value);
                    layer->setColorIndex(index);
                    layer->setColor(VxCmColor(index));
                }
                break;
            case 2:
                if (isText(rb)) {
                    VxDbLinetypeTable* linetypes = nullptr;
                    if (Vexa::ErrorStatus es = db->getLinetypeTable(linetypes, VxDb::kForRead);
                        es != Vexa::eOk)
                        internalError(211, es);
                    VxDbObjectId id;
                    if (linetypes->getAt(rb->resval.rstring, id) == Vexa::eOk) layer->setLinetypeObjectId(id);
                    if (Vexa::ErrorStatus es = linetypes->close(); es != Vexa::eOk) internalError(212, es);
                }
                break;
            case 3:
                // The optional current-layer and frozen-in-viewport items come before the lineweight.
                if (code != VXDXF_XDINT32) continue;
                layer->setLineWeight(static_cast<VxDb::LineWeight>(rb->resval.rlong));
                break;
            case 4:
                if (code == VXDXF_XDINT32) layer->setIsPlottable(rb->resval.rlong == 1);
                break;
            case 5:
                if (code == VXDXF_XDHANDLE && rb->resval.rstring) {
                    VxDbObjectId id;
                    if (db->getVxDbObjectId(id, false, VxDbHandle(rb->resval.rstring)) == Vexa::eOk)
                        layer->setPlotStyleName(id);
                }
                break;
            default:
                break;
        }
        ++position;
    }
}

}  // namespace

bool forEveryLayer(VxDbDatabase* db, const LmanStateList& lman, LayerPass pass, const std::string& name) {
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
        VxResBuf* list = layer->xData(kLmanApp);
        switch (pass) {
            case LayerPass::Save:
                ok = saveStep(db, layer, list, name);
                break;
            case LayerPass::Delete:
                ok = deleteStep(layer, list, lman, name);
                break;
            case LayerPass::Apply:
                applyStep(db, layer, list, lman, name);
                break;
            case LayerPass::Retract:
                ok = retractStep(layer, list, name);
                break;
        }
        if (ok && pass != LayerPass::Apply && list) ok = layer->setXData(list) == Vexa::eOk;
        if (Vexa::ErrorStatus es = layer->close(); es != Vexa::eOk) internalError(223, es);
        vxutRelRb(list);
    }
    delete it;
    if (Vexa::ErrorStatus es = table->close(); es != Vexa::eOk) internalError(224, es);
    return ok;
}

}  // namespace lsconvert
