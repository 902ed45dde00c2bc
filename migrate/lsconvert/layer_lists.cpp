// The working copy of the layers' "ZEP" lists.
#include "migrate/lsconvert/layer_lists.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "migrate/lsconvert/layer_util.h"
#include "migrate/lsconvert/state_lists.h"

namespace lsconvert {

// Returns the id already given to an equal text, or appends a new entry whose id is its position
// in entries_, so ids run 0, 1, 2 in order of first sight. The opening and closing name keys are
// worked out here once, so later lookups are plain field reads.
std::uint32_t TextPool::intern(std::string_view text) {
    if (auto it = ids_.find(text); it != ids_.end()) return it->second;
    const auto id = static_cast<std::uint32_t>(entries_.size());
    // A deque keeps earlier entries in place on emplace_back, so the string_views held as keys in
    // ids_ stay valid.
    Entry& entry = entries_.emplace_back();
    entry.text.assign(text);
    // The map key views the entry's own string, not the caller's text, so it lives as long as the
    // pool.
    ids_.emplace(entry.text, id);
    // nameKey may add names, never texts: `entry` stays where it is.
    if (!text.empty() && text.front() == '{') entry.opens = nameKey(text.substr(1));
    // A text both starting with '{' and ending with '}', such as "{A}", gets both keys;
    // matchRecord rejects such a text as a record's opening or closing.
    if (!text.empty() && text.back() == '}') entry.closes = nameKey(text.substr(0, text.size() - 1));
    return id;
}

// Keys are dense: the argument names_.size() is taken before any insertion, so the first new name
// gets 0 and the next 1. A name already present keeps its key, so "Plan" and "PLAN" share one key
// when upperName maps both to the same form.
std::uint32_t TextPool::nameKey(std::string_view name) {
    auto [it, added] = names_.try_emplace(upperName(name), static_cast<std::uint32_t>(names_.size()));
    return it->second;
}

namespace {
using Positions = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

/// The first position of `key` at or after `from` whose item is live, or npos.
std::size_t firstLive(const Positions& index, const std::vector<Item>& items, std::uint32_t key,
                      std::size_t from) {
    // The index is sorted by (key, position), so lower_bound with (key, from) lands on the first
    // position of `key` at or after `from`. Example: for index {(3,2),(3,7),(5,1)}, key 3 and from
    // 4, the scan starts at (3,7) and stops at (5,1).
    auto it =
        std::lower_bound(index.begin(), index.end(), std::make_pair(key, static_cast<std::uint32_t>(from)));
    for (; it != index.end() && it->first == key; ++it)
        if (items[it->second].live()) return it->second;
    return LayerList::npos;
}
}  // namespace

std::size_t LayerList::firstOpening(std::uint32_t key, std::size_t from) const {
    return firstLive(openings, items, key, from);
}

std::size_t LayerList::firstClosingAfter(std::uint32_t key, std::size_t from) const {
    // `plain` is the first live closing text after `from`. The openings of the same key between
    // `from` and `plain` are then scanned for a live entry record, which counts as a closing at
    // its own position. Example: from 4, a record at 6 and a closing text at 9 give 6; when
    // `plain` is npos, any live record further on is taken.
    const std::size_t plain = firstLive(closings, items, key, from + 1);
    // An entry record closes where it opens: the first live record of the state further on may come first.
    auto it = std::lower_bound(openings.begin(), openings.end(),
                               std::make_pair(key, static_cast<std::uint32_t>(from + 1)));
    for (; it != openings.end() && it->first == key && it->second < plain; ++it)
        if (items[it->second].code == kRecordCode && items[it->second].live()) return it->second;
    return plain;
}

// Killing an item that is already dead does nothing, so the state that first removed it stays
// recorded and liveCount drops only once.
void LayerList::kill(std::size_t position, StateIndex state) {
    Item& item = items[position];
    if (!item.live()) return;
    item.died = state;
    --liveCount;
}

// Items are never erased and keep their order, so two versions differ exactly when some item is in
// one and not the other; each call walks every item.
bool LayerList::differs(StateIndex a, StateIndex b) const {
    if (a == b) return false;
    for (const Item& item : items)
        if (item.liveAt(a) != item.liveAt(b)) return true;
    return false;
}

LayerLists LayerLists::read(VxDbDatabase* db) {
    LayerLists lists;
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
        // The list is keyed by the layer's handle value, which listOf and writeBack use to find it
        // again.
        lists.addList(layer->objectId().handle().value(), xdata);
        // addList copies every text and real into the pools, so the host chain can be released at
        // once.
        vxutRelRb(xdata);
        if (Vexa::ErrorStatus es = layer->close(); es != Vexa::eOk) internalError(104, es);
    }
    delete it;
    if (Vexa::ErrorStatus es = table->close(); es != Vexa::eOk) internalError(105, es);
    return lists;
}

// Items read here are born at kAsRead. A deque keeps earlier lists in place, so the pointers kept
// in byHandle_ stay valid as lists are added.
LayerList& LayerLists::addList(std::uint64_t handle, const VxResBuf* chain) {
    LayerList& list = lists_.emplace_back();
    list.handle = handle;
    byHandle_[handle] = &list;
    std::size_t n = 0;
    for (const VxResBuf* rb = chain; rb; rb = rb->rbnext) ++n;
    // An entry record turns several host items into one item, so the host item count is an upper
    // bound for the reserve.
    list.items.reserve(n);
    append(list, chain, kAsRead);
    return list;
}

// A layer made during the command was not read at the start; its current list is read now and
// counts as data as read.
LayerList& LayerLists::listOf(const VxDbLayerTableRecord* record) {
    const std::uint64_t handle = record->objectId().handle().value();
    if (auto it = byHandle_.find(handle); it != byHandle_.end()) return *it->second;
    VxResBuf* xdata = record->xData(kLmanApp);
    LayerList& list = addList(handle, xdata);
    vxutRelRb(xdata);
    return list;
}

void LayerLists::add(LayerList& list, std::int16_t code, std::uint32_t value, StateIndex state) {
    const auto position = static_cast<std::uint32_t>(list.items.size());
    list.items.push_back(Item{code, state, kAlive, value});
    ++list.liveCount;
    // Only 1000 texts and entry records can open or close a state, so other items are left out of
    // the position indexes.
    if (code != VXDXF_XDSTRING && code != kRecordCode) return;
    // Items are added at the end, so positions arrive in order; only the keys need sorting in.
    auto index = [&](Positions& positions, std::uint32_t key) {
        if (key == kNoKey) return;
        const auto entry = std::make_pair(key, position);
        // upper_bound places the new pair after every pair that compares equal or lower, which
        // keeps the index sorted by (key, position).
        positions.insert(std::upper_bound(positions.begin(), positions.end(), entry), entry);
    };
    if (code == kRecordCode) {  // its closing is found through its opening (see firstClosingAfter)
        // A record is indexed under its opening's key only; its closing is found through
        // firstClosingAfter.
        index(list.openings, texts_.openingKey(records_[value].opening));
        return;
    }
    index(list.openings, texts_.openingKey(value));
    index(list.closings, texts_.closingKey(value));
}

std::uint32_t LayerLists::value(const VxResBuf* rb) {
    switch (rb->restype) {
        case VXDXF_XDBINARY:
            // A binary chunk with a null buffer is interned as an empty text.
            return texts_.intern(std::string_view(rb->resval.rbinary.buf ? rb->resval.rbinary.buf : "",
                                                  rb->resval.rbinary.buf ? rb->resval.rbinary.clen : 0));
        case VXDXF_XDSTRING:
        case VXDXF_XDAPPNAME:
        case VXDXF_XDCONTROL:
        case VXDXF_XDLAYER:
        case VXDXF_XDHANDLE:
            return texts_.intern(rb->resval.rstring ? rb->resval.rstring : "");
        case VXDXF_XDINT16:
            // The 16-bit value is sign-extended through int32, so -2 is held as 0xFFFFFFFE and
            // makeItem casts it back to -2.
            return static_cast<std::uint32_t>(static_cast<std::int32_t>(rb->resval.rint));
        case VXDXF_XDINT32:
            return static_cast<std::uint32_t>(rb->resval.rlong);
        default: {
            const auto at = static_cast<std::uint32_t>(reals_.size());
            // Codes from the point code up to but not including the real code hold three reals;
            // every other code here holds one. The value is the index of the first real in reals_.
            if (rb->restype >= VXDXF_XDPOINT && rb->restype < VXDXF_XDREAL)
                reals_.insert(reals_.end(), rb->resval.rpoint, rb->resval.rpoint + 3);
            else
                reals_.push_back(rb->resval.rreal);
            return at;
        }
    }
}

// Walks the fixed shape item by item; on any mismatch it returns false and append keeps `rb` as a
// plain item. Texts met on the way are interned even when matching fails. Example: "{Plan", flags,
// colour, "Continuous", lineweight, plottable, a handle and "Plan}" make one record with current
// false and frozen absent.
bool LayerLists::matchRecord(const VxResBuf* rb, EntryRecord* r, const VxResBuf** next) {
    auto isText = [](const VxResBuf* item, short code) {
        return item && item->restype == code && item->resval.rstring;
    };
    auto isNumber = [](const VxResBuf* item, short code) { return item && item->restype == code; };
    // Texts inside a record may open or close nothing: only its opening and closing are found by name.
    auto plain = [this](std::uint32_t id) {
        return texts_.openingKey(id) == kNoKey && texts_.closingKey(id) == kNoKey;
    };
    if (!isText(rb, VXDXF_XDSTRING)) return false;
    r->opening = texts_.intern(rb->resval.rstring);
    const std::uint32_t key = texts_.openingKey(r->opening);
    if (key == kNoKey || texts_.closingKey(r->opening) != kNoKey) return false;
    rb = rb->rbnext;
    if (!isNumber(rb, VXDXF_XDINT16)) return false;
    r->flags = rb->resval.rint;
    rb = rb->rbnext;
    if (!isNumber(rb, VXDXF_XDINT16)) return false;
    r->colour = rb->resval.rint;
    rb = rb->rbnext;
    if (!isText(rb, VXDXF_XDSTRING) || !plain(r->linetype = texts_.intern(rb->resval.rstring))) return false;
    rb = rb->rbnext;
    // An int16 here other than 1 is not consumed, so the following frozen-text and int32 checks
    // fail and the items are not a record.
    r->current = isNumber(rb, VXDXF_XDINT16) && rb->resval.rint == 1;
    if (r->current) rb = rb->rbnext;
    r->frozen = kNoKey;
    if (isText(rb, VXDXF_XDSTRING)) {
        if (!plain(r->frozen = texts_.intern(rb->resval.rstring))) return false;
        rb = rb->rbnext;
    }
    if (!isNumber(rb, VXDXF_XDINT32)) return false;
    r->lineWeight = rb->resval.rlong;
    rb = rb->rbnext;
    if (!isNumber(rb, VXDXF_XDINT32)) return false;
    r->plottable = rb->resval.rlong;
    rb = rb->rbnext;
    if (!isText(rb, VXDXF_XDHANDLE)) return false;
    r->handle = texts_.intern(rb->resval.rstring);
    rb = rb->rbnext;
    if (!isText(rb, VXDXF_XDSTRING)) return false;
    r->closing = texts_.intern(rb->resval.rstring);
    // The closing must close the same key as the opening, so "{Plan" matches "PLAN}" only when
    // both names upper-case alike, and it must open nothing.
    if (texts_.closingKey(r->closing) != key || texts_.openingKey(r->closing) != kNoKey) return false;
    *next = rb->rbnext;
    return true;
}

void LayerLists::append(LayerList& list, const VxResBuf* chain, StateIndex state) {
    for (const VxResBuf* rb = chain; rb;) {
        EntryRecord record;
        const VxResBuf* next = nullptr;
        if (matchRecord(rb, &record, &next)) {
            records_.push_back(record);
            // The record's value is its index in records_, which pieces later reads back.
            add(list, kRecordCode, static_cast<std::uint32_t>(records_.size() - 1), state);
            rb = next;
        } else {
            add(list, rb->restype, value(rb), state);
            rb = rb->rbnext;
        }
    }
}

// Gives back a record's host items in the order matchRecord read them, the current item only when
// set and frozen only when present, so there are at most ten pieces, the size of chain's buffer.
int LayerLists::pieces(const Item& item, Piece* out) const {
    if (item.code != kRecordCode) {
        out[0] = {item.code, item.value};
        return 1;
    }
    const EntryRecord& r = records_[item.value];
    auto number = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
    int n = 0;
    out[n++] = {VXDXF_XDSTRING, r.opening};
    out[n++] = {VXDXF_XDINT16, number(r.flags)};
    out[n++] = {VXDXF_XDINT16, number(r.colour)};
    out[n++] = {VXDXF_XDSTRING, r.linetype};
    if (r.current) out[n++] = {VXDXF_XDINT16, 1};
    if (r.frozen != kNoKey) out[n++] = {VXDXF_XDSTRING, r.frozen};
    out[n++] = {VXDXF_XDINT32, number(r.lineWeight)};
    out[n++] = {VXDXF_XDINT32, number(r.plottable)};
    out[n++] = {VXDXF_XDHANDLE, r.handle};
    out[n++] = {VXDXF_XDSTRING, r.closing};
    return n;
}

namespace {
/// Takes back on every item the states for which `undone` holds.
template <typename Undone>
void undo(std::deque<LayerList>& lists, Undone undone) {
    for (LayerList& list : lists) {
        // liveCount is counted again from scratch, since items may come back as well as go.
        list.liveCount = 0;
        for (Item& item : list.items) {
            if (undone(item.born))
                item.died = item.born;  // never in the list
            else if (item.died != kAlive && undone(item.died))
                item.died = kAlive;
            list.liveCount += item.live();
        }
    }
}
}  // namespace

void LayerLists::takeBack(StateIndex state) {
    undo(lists_, [state](StateIndex s) { return s == state; });
}

void LayerLists::takeBackFrom(StateIndex state) {
    // kAsRead is excluded so that items read from the drawing are never undone.
    undo(lists_, [state](StateIndex s) { return s >= state && s != kAsRead; });
}

VxResBuf* LayerLists::chain(const LayerList& list, StateIndex version) const {
    VxResBuf* head = nullptr;
    // The tail pointer appends each new host item in constant time, keeping list order.
    VxResBuf** tail = &head;
    Piece pieces[10];
    for (const Item& item : list.items) {
        if (!item.liveAt(version)) continue;
        const int n = this->pieces(item, pieces);
        for (int k = 0; k < n; ++k) {
            VxResBuf* rb = makeItem(pieces[k]);
            if (!rb) {
                // A partial chain is released, so a failed build returns the same null as a list
                // that holds nothing.
                vxutRelRb(head);
                return nullptr;
            }
            *tail = rb;
            tail = &rb->rbnext;
        }
    }
    return head;
}

VxResBuf* LayerLists::makeItem(const Piece& piece) const {
    VxResBuf* rb = vxutNewRb(piece.code);
    if (!rb) return nullptr;
    switch (piece.code) {
        case VXDXF_XDBINARY: {
            std::string_view bytes = texts_.text(piece.value);
            rb->resval.rbinary.clen = static_cast<std::int32_t>(bytes.size());
            // At least one byte is allocated, so an empty chunk still gets a non-null buffer.
            rb->resval.rbinary.buf = static_cast<char*>(std::malloc(bytes.size() ? bytes.size() : 1));
            if (!rb->resval.rbinary.buf) break;
            std::memcpy(rb->resval.rbinary.buf, bytes.data(), bytes.size());
            return rb;
        }
        case VXDXF_XDSTRING:
        case VXDXF_XDAPPNAME:
        case VXDXF_XDCONTROL:
        case VXDXF_XDLAYER:
        case VXDXF_XDHANDLE: {
            std::string_view text = texts_.text(piece.value);
            rb->resval.rstring = strndup(text.data(), text.size());
            if (!rb->resval.rstring) break;
            return rb;
        }
        case VXDXF_XDINT16:
            rb->resval.rint = static_cast<short>(static_cast<std::int32_t>(piece.value));
            return rb;
        case VXDXF_XDINT32:
            rb->resval.rlong = static_cast<std::int32_t>(piece.value);
            return rb;
        default:
            if (piece.code >= VXDXF_XDPOINT && piece.code < VXDXF_XDREAL)
                std::copy_n(reals(piece), 3, rb->resval.rpoint);
            else
                rb->resval.rreal = *reals(piece);
            return rb;
    }
    // Reached only when a text or chunk copy could not be allocated.
    vxutRelRb(rb);
    return nullptr;
}

bool LayerLists::offer(VxDbObjectId id, LayerList& list, StateIndex v) {
    // When the drawing already holds the same content, no write happens; only hostVersion moves.
    if (!list.differs(list.hostVersion, v)) {
        list.hostVersion = v;
        return true;
    }
    VxDbLayerTableRecord* layer = nullptr;
    if (vxdbOpenObject(layer, id, VxDb::kForWrite) != Vexa::eOk) return false;
    // A list that holds nothing then is written as its bare 1001 item, which removes it.
    VxResBuf* items = chain(list, v);
    // When chain gives null, a lone app-name item is written instead; when that cannot be made,
    // `items` stays null and the offer counts as refused.
    if (!items && (items = vxutNewRb(VXDXF_XDAPPNAME)) && !(items->resval.rstring = strdup(kLmanApp))) {
        vxutRelRb(items);
        items = nullptr;
    }
    const bool accepted = items && layer->setXData(items) == Vexa::eOk;
    vxutRelRb(items);
    if (Vexa::ErrorStatus es = layer->close(); es != Vexa::eOk) internalError(233, es);
    // hostVersion moves only on acceptance, so a refused offer leaves the drawing's version as it
    // was.
    if (accepted) list.hostVersion = v;
    return accepted;
}

// `cutoff` only goes down, and each lowering makes the table be walked again, so the loop ends.
// Example: last 5, a layer refuses version 5, the list after 4 equals the list after 5 but the
// list after 3 differs; the inner loop reaches earlier 4, and version 3 is offered. If it is
// accepted, cutoff becomes 3 and the other layers are walked again, and 4 is returned.
StateIndex LayerLists::writeBack(VxDbDatabase* db, StateIndex last, bool* refusedList) {
    *refusedList = false;
    StateIndex cutoff = last;
    for (bool again = true; again;) {
        again = false;
        VxDbLayerTable* table = nullptr;
        if (Vexa::ErrorStatus es = db->getLayerTable(table, VxDb::kForRead); es != Vexa::eOk)
            internalError(231, es);
        VxDbLayerTableIterator* it = nullptr;
        if (Vexa::ErrorStatus es = table->newIterator(it); es != Vexa::eOk) internalError(232, es);
        for (it->start(); !it->done(); it->step()) {
            VxDbObjectId id;
            // Layers whose id cannot be read, or that have no list in the working copy, are passed
            // over.
            if (it->getRecordId(id) != Vexa::eOk) continue;
            auto found = byHandle_.find(id.handle().value());
            if (found == byHandle_.end()) continue;
            LayerList& list = *found->second;
            StateIndex v = cutoff;
            bool gaveUp = false;
            while (!gaveUp && !offer(id, list, v)) {
                // The latest earlier version that differs from the one refused.
                StateIndex earlier = v;
                while (earlier > kAsRead && !list.differs(earlier - 1, v)) --earlier;
                gaveUp = earlier == kAsRead;  // not even the list as read: it stays as the drawing holds it
                if (!gaveUp) v = earlier - 1;
            }
            *refusedList = *refusedList || gaveUp;
            if (v < cutoff && !gaveUp) {
                cutoff = v;
                again = true;  // layers written before this one hold later states
            }
        }
        delete it;
        if (Vexa::ErrorStatus es = table->close(); es != Vexa::eOk) internalError(234, es);
    }
    for (LayerList& list : lists_)
        if (!list.differs(list.hostVersion, cutoff)) list.hostVersion = cutoff;
    // With cutoff below `last`, the state after it is the first one not written.
    return cutoff < last ? cutoff + 1 : kAsRead;
}

}  // namespace lsconvert
