// The layer manager's and the host's lists of layer states.
#include "migrate/lsconvert/state_lists.h"

#include <cstring>

#include "migrate/lsconvert/layer_lists.h"
#include "migrate/lsconvert/layer_util.h"

namespace lsconvert {

void LmanStateList::add(std::string_view name) {
    // Names are keyed upper-cased, so one that differs only in case from an earlier one is
    // dropped; the first spelling is kept, in the order of first addition.
    if (keys_.insert(upperName(name)).second) names_.emplace_back(name);
}

bool LmanStateList::contains(std::string_view name) const {
    return keys_.count(upperName(name)) != 0;
}

LmanStateList LmanStateList::build(const LayerLists& lists) {
    LmanStateList list;
    const TextPool& texts = lists.texts();
    // Indexed by the opening's key, so each state name is upper-cased and added at most once,
    // however many layers hold it.
    std::vector<bool> seen(texts.nameCount());
    Piece pieces[10];
    for (const LayerList& layer : lists.lists()) {
        for (const Item& item : layer.items) {
            // Only items live in the data as it was read count, so states written or removed in
            // this command are not listed.
            if (!item.liveAt(kAsRead)) continue;
            // Of an entry record only the opening (its first piece) opens a state.
            lists.pieces(item, pieces);
            if (pieces[0].code != VXDXF_XDSTRING) continue;
            // kNoKey marks a text that is not an opening of a state, e.g. a linetype name or a
            // closing.
            const std::uint32_t key = texts.openingKey(pieces[0].value);
            if (key == kNoKey || seen[key]) continue;
            seen[key] = true;
            // Drops the opening's first character, the "{" the writer puts before the upper-cased
            // name.
            list.add(texts.text(pieces[0].value).substr(1));
        }
    }
    return list;
}

HostStateList HostStateList::build(VxDbDatabase* db) {
    HostStateList list;
    list.manager = db->getLayerStateManager();
    // With no layer state manager, or no states dictionary, the list has no names.
    if (!list.manager) return list;
    VxDbObjectId dictId = list.manager->layerStatesDictionaryId(false);
    if (dictId.isNull()) return list;
    VxDbDictionary* dict = nullptr;
    if (Vexa::ErrorStatus es = vxdbOpenObject(dict, dictId, VxDb::kForRead); es != Vexa::eOk)
        internalError(111, es);
    // Sorted iteration, so the names come in the dictionary's sorted order.
    VxDbDictionaryIterator* it = dict->newIterator(VxRx::kDictSorted);
    if (!it) internalError(112, Vexa::eOutOfMemory);
    for (; !it->done(); it->next())
        if (it->name()) list.names.emplace_back(it->name());
    delete it;
    if (Vexa::ErrorStatus es = dict->close(); es != Vexa::eOk) internalError(113, es);
    return list;
}

}  // namespace lsconvert
