// The layer manager's and the host's lists of layer states.
#include "migrate/lsconvert/state_lists.h"

#include <cstring>

#include "migrate/lsconvert/layer_util.h"

namespace lsconvert {

void LmanStateList::add(std::string_view name) {
    if (keys_.insert(upperName(name)).second) names_.emplace_back(name);
}

bool LmanStateList::contains(std::string_view name) const {
    return keys_.count(upperName(name)) != 0;
}

LmanStateList LmanStateList::build(VxDbDatabase* db) {
    LmanStateList list;
    VxDbLayerTable* table = nullptr;
    if (Vexa::ErrorStatus es = db->getLayerTable(table, VxDb::kForRead); es != Vexa::eOk)
        internalError(101, es);
    VxDbLayerTableIterator* it = nullptr;
    if (Vexa::ErrorStatus es = table->newIterator(it); es != Vexa::eOk) internalError(102, es);
    for (it->start(); !it->done(); it->step()) {
        VxDbLayerTableRecord* layer = nullptr;
        if (Vexa::ErrorStatus es = it->getRecord(layer, VxDb::kForRead); es != Vexa::eOk)
            internalError(103, es);
        VxResBuf* xdata = layer->xData(kLmanApp);
        for (VxResBuf* rb = xdata; rb; rb = rb->rbnext)
            if (rb->restype == VXDXF_XDSTRING && rb->resval.rstring && rb->resval.rstring[0] == '{')
                list.add(rb->resval.rstring + 1);
        vxutRelRb(xdata);
        if (Vexa::ErrorStatus es = layer->close(); es != Vexa::eOk) internalError(104, es);
    }
    delete it;
    if (Vexa::ErrorStatus es = table->close(); es != Vexa::eOk) internalError(105, es);
    return list;
}

HostStateList HostStateList::build(VxDbDatabase* db) {
    HostStateList list;
    list.manager = db->getLayerStateManager();
    if (!list.manager) return list;
    VxDbObjectId dictId = list.manager->layerStatesDictionaryId(false);
    if (dictId.isNull()) return list;
    VxDbDictionary* dict = nullptr;
    if (Vexa::ErrorStatus es = vxdbOpenObject(dict, dictId, VxDb::kForRead); es != Vexa::eOk)
        internalError(111, es);
    VxDbDictionaryIterator* it = dict->newIterator(VxRx::kDictSorted);
    if (!it) internalError(112, Vexa::eOutOfMemory);
    for (; !it->done(); it->next())
        if (it->name()) list.names.emplace_back(it->name());
    delete it;
    if (Vexa::ErrorStatus es = dict->close(); es != Vexa::eOk) internalError(113, es);
    return list;
}

}  // namespace lsconvert
