// The stand-in's opened objects: layer and linetype tables and records, iterators, viewports, the layer
// states dictionary, extended data, and the layer state manager over the host's drawing.
#include "migrate/hostapi/standin/api_database.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "migrate/hostapi/standin/api_guard.h"
#include "migrate/hostapi/standin/host.h"
#include "migrate/hostapi/standin/layer_states.h"
#include "migrate/hostapi/standin/plugin_host.h"

namespace vexa {
namespace {

using XStore = std::vector<std::pair<std::string, XData>>;

/// What every opened object shares: its id, its open mode, closing, and extended data.
template <class Base>
class View : public Base {
  public:
    // Binds the view to the database, the handle of the object it shows and the mode it was opened
    // in; the view does not acquire the handle itself, StandinDatabase::open does that before
    // constructing it.
    View(StandinDatabase& db, Handle h, VxDb::OpenMode mode) : db_(db), h_(h), mode_(mode) {}

    // The id is rebuilt from the handle on each call through db_.idOf, so it always names this
    // database and handle.
    VxDbObjectId objectId() const override { return db_.idOf(h_); }
    bool isErased() const override { return erased(); }
    bool isWriteEnabled() const override { return mode_ == VxDb::kForWrite; }

    // The object is released and deleted on every path, even when "close" is tripped, so the
    // caller must not touch it afterwards whatever status comes back.
    Vexa::ErrorStatus close() override {
        auto fault = db_.faults().trip("close");
        db_.release(h_, mode_);
        delete this;
        return fault ? *fault : Vexa::eOk;
    }

    // A null answer covers an object with no extended data, no matching application and a failed
    // conversion alike.
    VxResBuf* xData(const char* app) const override {
        return guarded<VxResBuf*>(nullptr, [&] { return copyXData(app); });
    }
    // Exceptions escaping replaceXData are turned into eOutOfMemory by guarded; ordinary failures
    // come back as their own status.
    Vexa::ErrorStatus setXData(const VxResBuf* rb) override {
        return guarded(Vexa::eOutOfMemory, [&] { return replaceXData(rb); });
    }

  protected:
    // Builds one caller-owned chain by appending each application's converted list and walking
    // tail to its last link, so the next list is hooked on after it. A null app means every
    // application; otherwise only lists whose name has the same symbolKey as app are copied.
    VxResBuf* copyXData(const char* app) const {
        const XStore* store = xdataStore();
        if (!store) return nullptr;
        // The key is only needed when a single application is asked for; with a null app it stays
        // empty and is never compared.
        const std::string key = app ? symbolKey(app) : std::string();
        VxResBuf* head = nullptr;
        VxResBuf** tail = &head;
        for (const auto& [name, list] : *store) {
            if (app && symbolKey(name) != key) continue;
            *tail = xdataToResBuf(list);
            while (*tail) tail = &(*tail)->rbnext;
        }
        return head;
    }
    Vexa::ErrorStatus replaceXData(const VxResBuf* rb);

    // Overridden by the record views that carry these flags and lists; every other view reports
    // not erased and has no extended data store.
    virtual bool erased() const { return false; }
    virtual XStore* xdataStore() const { return nullptr; }
    // Used by each setter before it changes anything, so a view opened for read can never modify
    // the drawing.
    Vexa::ErrorStatus writable() const {
        return mode_ == VxDb::kForWrite ? Vexa::eOk : Vexa::eNotOpenForWrite;
    }
    /// Marks the drawing changed and answers eOk.
    Vexa::ErrorStatus changed() const {
        // Every successful change goes through here, so the drawing is marked modified exactly
        // when some field was written.
        db_.drawing().setModified();
        return Vexa::eOk;
    }

    StandinDatabase& db_;
    Handle h_;
    VxDb::OpenMode mode_;
};

/// Converts one item of a caller's chain; false when its code or value is not acceptable.
Vexa::ErrorStatus fromResBuf(const VxResBuf& rb, XItem* item) {
    // The code is copied first so that even a rejected item keeps the caller's group code; the
    // value fields are filled by kind below.
    item->code = rb.restype;
    switch (xkindOf(rb.restype)) {
        case XKind::Text:
            // Binary chunks are stored as text, two upper-case hexadecimal digits per byte; for
            // example the bytes 0x0A and 0xFF become "0AFF".
            if (rb.restype == VXDXF_XDBINARY) {
                const auto& bin = rb.resval.rbinary;
                // A chunk may be 0 to kMaxXDataChunkLength bytes long and needs a buffer only when
                // it is not empty.
                if (bin.clen < 0 || bin.clen > VxDb::kMaxXDataChunkLength || (bin.clen > 0 && !bin.buf))
                    return Vexa::eInvalidExtendedData;
                // Three characters hold two digits and the terminating zero that snprintf writes.
                char hex[3];
                for (int i = 0; i < bin.clen; ++i) {
                    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(bin.buf[i]));
                    item->text += hex;
                }
                return Vexa::eOk;
            }
            // Other text items must carry a string no longer than kMaxXDataStringLength
            // characters.
            if (!rb.resval.rstring) return Vexa::eInvalidExtendedData;
            if (std::strlen(rb.resval.rstring) > VxDb::kMaxXDataStringLength) return Vexa::eStringTooLong;
            item->text = rb.resval.rstring;
            return Vexa::eOk;
        case XKind::Point:
            // A point keeps all three coordinates in reals; a real value uses only reals[0].
            for (int k = 0; k < 3; ++k) item->reals[k] = rb.resval.rpoint[k];
            return Vexa::eOk;
        case XKind::Real:
            item->reals[0] = rb.resval.rreal;
            return Vexa::eOk;
        case XKind::Int16:
            item->integer = rb.resval.rint;
            return Vexa::eOk;
        case XKind::Int32:
            item->integer = rb.resval.rlong;
            return Vexa::eOk;
        // Codes with no known kind fall out of the switch and are rejected.
        case XKind::Unknown:
            break;
    }
    return Vexa::eInvalidExtendedData;
}

template <class Base>
Vexa::ErrorStatus View<Base>::replaceXData(const VxResBuf* rb) {
    // Checks run in order: write mode, presence of a store, the tripped "setXData" status, then
    // the chain must start with an application name item.
    if (Vexa::ErrorStatus es = writable(); es != Vexa::eOk) return es;
    XStore* store = xdataStore();
    if (!store) return Vexa::eNotApplicable;
    if (auto fault = db_.faults().trip("setXData")) return *fault;
    if (!rb || rb->restype != VXDXF_XDAPPNAME) return Vexa::eInvalidExtendedData;

    // The new lists by application; the store changes only when every one of them is acceptable.
    std::vector<std::pair<std::string, XData>> lists;
    // Counts only the items after each application name, over all groups together, so a chain that
    // loops back on itself still ends with eXdataSizeExceeded.
    constexpr std::size_t kMaxItems = 100000;  // a chain longer than any acceptable list (or a loop)
    std::size_t count = 0;
    // Each pass consumes one application group; the inner loop leaves rb on the next application
    // name item or at the end of the chain.
    while (rb) {
        // One application's group: its 1001 item and what follows up to the next 1001.
        XItem head;
        if (Vexa::ErrorStatus es = fromResBuf(*rb, &head); es != Vexa::eOk) return es;
        // Every application named in the chain must already be registered in the drawing, as
        // vxdbRegApp does.
        if (!db_.drawing().findRegApp(head.text)) return Vexa::eRegappIdNotFound;
        XData list{head};
        for (rb = rb->rbnext; rb && rb->restype != VXDXF_XDAPPNAME; rb = rb->rbnext) {
            if (++count > kMaxItems) return Vexa::eXdataSizeExceeded;
            XItem item;
            if (Vexa::ErrorStatus es = fromResBuf(*rb, &item); es != Vexa::eOk) return es;
            list.push_back(std::move(item));
        }
        // Groups are keyed by symbolKey of the name, which is what matches them against the store
        // below.
        lists.emplace_back(symbolKey(head.text), std::move(list));
    }
    // Size of the result: the new lists, and the store's lists of the other applications.
    std::size_t bytes = 0;
    // A group holding only its application name item deletes that application's data, so it adds
    // nothing to the size. For example, with A and B in the store and a chain giving A two items
    // and B none, the size is A's new bytes alone.
    for (const auto& entry : lists) bytes += entry.second.size() == 1 ? 0 : entry.second.bytes();
    // Applications not named in the chain keep their present lists, so their bytes count towards
    // the limit too.
    for (const auto& entry : *store) {
        const std::string key = symbolKey(entry.first);
        if (std::none_of(lists.begin(), lists.end(), [&](const auto& l) { return l.first == key; }))
            bytes += entry.second.bytes();
    }
    // The local limits must equal the interface's limits, so the checks here and in fromResBuf
    // agree with what callers are told.
    static_assert(kMaxXDataBytes == VxDb::kMaxXDataBytes && kMaxXDataString == VxDb::kMaxXDataStringLength &&
                  kMaxXDataChunk == VxDb::kMaxXDataChunkLength);
    // Nothing has been changed yet, so a chain that is too large leaves the store as it was.
    if (bytes > kMaxXDataBytes) return Vexa::eXdataSizeExceeded;
    // Each group replaces, removes or adds the one entry with the same key; the order of the
    // remaining entries in the store is kept.
    for (auto& [key, list] : lists) {
        auto same = std::find_if(store->begin(), store->end(),
                                 [&](const auto& entry) { return symbolKey(entry.first) == key; });
        // A name-only group removes the stored list; when there is none to remove this step does
        // nothing.
        if (list.size() == 1) {
            if (same != store->end()) store->erase(same);
        } else if (same != store->end()) {
            same->second = std::move(list);
        } else {
            // A new entry is stored under the name as the caller spelled it in its application
            // name item.
            std::string app = list.front().text;
            store->emplace_back(std::move(app), std::move(list));
        }
    }
    // The answer is eOk and the drawing is marked modified even when the only effect was removing
    // lists.
    return changed();
}

// Accepts a value only when it is one of the fixed entries in kWeights.
bool isStandardLineWeight(int w) {
    static const int kWeights[] = {-3, 0,  5,  9,  13, 15,  18,  20,  25,  30,  35,  40, 50,
                                   53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
    return std::find(std::begin(kWeights), std::end(kWeights), w) != std::end(kWeights);
}

// The copy is made with malloc and holds the terminating zero; it answers null when memory runs
// out.
char* copyText(const std::string& s) {
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    if (p) std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

/// A symbol table record: its name, as the record's own text or as a copy.
template <class Base>
class RecordView : public View<Base> {
  public:
    // name_ refers to the caller's string, here the name of the layer or linetype record, so that
    // record must outlive the view.
    RecordView(StandinDatabase& db, Handle h, VxDb::OpenMode mode, const std::string& name)
        : View<Base>(db, h, mode), name_(name) {}
    Vexa::ErrorStatus getName(const char*& name) const override {
        name = name_.c_str();
        return Vexa::eOk;
    }
    // This overload hands the caller its own malloc copy; the const char* overload above lends the
    // record's text, valid only while the record keeps it.
    Vexa::ErrorStatus getName(char*& name) const override {
        name = copyText(name_);
        return name ? Vexa::eOk : Vexa::eOutOfMemory;
    }

  protected:
    // Held as a reference, so a rename of the record shows up in later getName calls.
    const std::string& name_;
};

class LayerView final : public RecordView<VxDbLayerTableRecord> {
  public:
    LayerView(StandinDatabase& db, Layer& layer, VxDb::OpenMode mode)
        : RecordView(db, layer.handle, mode, layer.name), l_(layer) {}

    bool isDependent() const override { return l_.dependent; }
    bool isResolved() const override { return l_.resolved; }

    bool isFrozen() const override { return l_.props.frozen; }
    Vexa::ErrorStatus setIsFrozen(bool v) override { return set(l_.props.frozen, v); }
    bool isOff() const override { return l_.props.off; }
    Vexa::ErrorStatus setIsOff(bool v) override { return set(l_.props.off, v); }
    bool VPDFLT() const override { return l_.props.vpdflt; }
    Vexa::ErrorStatus setVPDFLT(bool v) override { return set(l_.props.vpdflt, v); }
    bool isLocked() const override { return l_.props.locked; }
    Vexa::ErrorStatus setIsLocked(bool v) override { return set(l_.props.locked, v); }
    bool isPlottable() const override { return l_.props.plottable; }
    Vexa::ErrorStatus setIsPlottable(bool v) override { return set(l_.props.plottable, v); }

    // The stored index is handed back as a colour built from that index.
    VxCmColor color() const override { return VxCmColor(static_cast<short>(l_.props.colorIndex)); }
    Vexa::ErrorStatus setColor(const VxCmColor& c) override { return setColorIndex(c.colorIndex()); }
    // Only indices 1 to 255 are accepted; setColor goes through here as well, so a colour whose
    // index falls outside that range fails with eInvalidInput.
    Vexa::ErrorStatus setColorIndex(short index) override {
        if (index < 1 || index > 255) return Vexa::eInvalidInput;
        return set(l_.props.colorIndex, static_cast<int>(index));
    }

    VxDbObjectId linetypeObjectId() const override { return db_.idOf(l_.props.linetype); }
    // The id must belong to this database and name a linetype that exists in the drawing; only its
    // handle is stored.
    Vexa::ErrorStatus setLinetypeObjectId(const VxDbObjectId& id) override {
        if (id.database() != &db_ || !db_.drawing().linetypeByHandle(id.handle().value()))
            return Vexa::eInvalidInput;
        return set(l_.props.linetype, id.handle().value());
    }

    VxDb::LineWeight lineWeight() const override {
        return static_cast<VxDb::LineWeight>(l_.props.lineWeight);
    }
    Vexa::ErrorStatus setLineWeight(VxDb::LineWeight w) override {
        // Any weight that isStandardLineWeight does not list is refused before anything changes.
        if (!isStandardLineWeight(w)) return Vexa::eInvalidInput;
        return set(l_.props.lineWeight, static_cast<int>(w));
    }

    VxDbObjectId plotStyleNameId() const override { return db_.idOf(l_.props.plotStyle); }
    Vexa::ErrorStatus setPlotStyleName(const VxDbObjectId& id) override {
        if (id.database() != &db_ || !db_.drawing().plotStyleByHandle(id.handle().value()))
            return Vexa::eInvalidInput;
        return set(l_.props.plotStyle, id.handle().value());
    }

  private:
    // Shared by every layer setter: refuses views not open for write, assigns the value, then
    // marks the drawing modified.
    template <typename T, typename V>
    Vexa::ErrorStatus set(T& field, V value) {
        if (Vexa::ErrorStatus es = writable(); es != Vexa::eOk) return es;
        field = value;
        return changed();
    }
    // The erased flag and extended data list come from the layer record itself, so every view of
    // the same layer shares them.
    bool erased() const override { return l_.erased; }
    XStore* xdataStore() const override { return &l_.xdata; }

    Layer& l_;
};

class LinetypeView final : public RecordView<VxDbLinetypeTableRecord> {
  public:
    LinetypeView(StandinDatabase& db, Linetype& lt, VxDb::OpenMode mode)
        : RecordView(db, lt.handle, mode, lt.name), lt_(lt) {}
    // A name containing '|' makes the linetype dependent even when its dependent flag is not set.
    bool isDependent() const override { return lt_.dependent || name_.find('|') != std::string::npos; }
    // Only a dependent linetype can be resolved.
    bool isResolved() const override { return isDependent() && lt_.resolved; }

  private:
    const Linetype& lt_;
};

class LayerIterator final : public VxDbLayerTableIterator {
  public:
    // The iterator keeps an index into the drawing's layer list rather than a copy, so it follows
    // layers added or erased while it is in use.
    LayerIterator(StandinDatabase& db, bool atBeginning, bool skipErased) : db_(db) {
        start(atBeginning, skipErased);
    }
    // Positions on the first layer, or on the last one when atBeginning is false, skipping erased
    // layers when asked.
    void start(bool atBeginning, bool skipErased) override {
        const auto& layers = db_.drawing().layers();
        if (atBeginning) {
            i_ = 0;
            skip(skipErased, true);
        } else {
            // Starting one past the end and stepping back once lands on the last layer; with three
            // layers and the last one erased and skipped, i_ goes 3, 2, then 1.
            i_ = layers.size();
            step(false, skipErased);
        }
    }
    // An index at or past the end of the list marks the end of the walk in both directions.
    bool done() const override { return i_ >= db_.drawing().layers().size(); }
    void step(bool forward, bool skipErased) override {
        if (forward) {
            if (!done()) ++i_;
            skip(skipErased, true);
        } else {
            // Stepping back from the first layer wraps to the end index, so done() is then true
            // rather than the index underflowing.
            i_ = i_ == 0 ? db_.drawing().layers().size() : i_ - 1;
            skip(skipErased, false);
        }
    }
    // Fails with eInvalidInput once the walk has ended, and getRecord below inherits that answer.
    Vexa::ErrorStatus getRecordId(VxDbObjectId& id) const override {
        if (done()) return Vexa::eInvalidInput;
        id = db_.idOf(db_.drawing().layers()[i_].handle);
        return Vexa::eOk;
    }
    // Opens the current layer through vxdbOpenObject, so the usual checks for open mode and erased
    // records apply to it.
    Vexa::ErrorStatus getRecord(VxDbLayerTableRecord*& record, VxDb::OpenMode mode,
                                bool openErased) const override {
        record = nullptr;
        VxDbObjectId id;
        if (Vexa::ErrorStatus es = getRecordId(id); es != Vexa::eOk) return es;
        return vxdbOpenObject(record, id, mode, openErased);
    }

  private:
    // Moves past erased layers in the walk's direction; going back past the first layer ends at
    // the end index, as step does.
    void skip(bool skipErased, bool forward) {
        const auto& layers = db_.drawing().layers();
        while (skipErased && i_ < layers.size() && layers[i_].erased)
            i_ = forward ? i_ + 1 : (i_ == 0 ? layers.size() : i_ - 1);
    }
    StandinDatabase& db_;
    std::size_t i_ = 0;
};

template <class Base>
class TableView : public View<Base> {
  public:
    using View<Base>::View;
    // Any status other than eOk from getAt, including a tripped or failed lookup, makes has()
    // answer false; erased records are not looked for.
    bool has(const char* name) const override {
        return vexa::guarded(false, [&] {
            VxDbObjectId id;
            return this->getAt(name, id, false) == Vexa::eOk;
        });
    }
};

class LayerTableView final : public TableView<VxDbLayerTable> {
  public:
    using TableView::TableView;
    // A null name gives eInvalidInput and an unknown one gives eKeyNotFound; erased layers are
    // searched only when getErased is set.
    Vexa::ErrorStatus getAt(const char* name, VxDbObjectId& id, bool getErased) const override {
        return vexa::guarded(Vexa::eOutOfMemory, [&] {
            if (!name) return Vexa::eInvalidInput;
            const Layer* found = db_.drawing().findLayer(name);
            if (!found && getErased) {  // erased layers are not in the name index
                const std::string key = symbolKey(name);
                // When several erased layers share the key, the last one in the list is the one
                // found.
                for (const Layer& l : db_.drawing().layers())
                    if (l.erased && symbolKey(l.name) == key) found = &l;
            }
            if (!found) return Vexa::eKeyNotFound;
            id = db_.idOf(found->handle);
            return Vexa::eOk;
        });
    }
    // The "newIterator" trip and a failed allocation both leave it null; otherwise the caller owns
    // the new iterator.
    Vexa::ErrorStatus newIterator(VxDbLayerTableIterator*& it, bool atBeginning,
                                  bool skipErased) const override {
        if (auto fault = db_.faults().trip("newIterator")) {
            it = nullptr;
            return *fault;
        }
        it = new (std::nothrow) LayerIterator(db_, atBeginning, skipErased);
        return it ? Vexa::eOk : Vexa::eOutOfMemory;
    }
};

class LinetypeTableView final : public TableView<VxDbLinetypeTable> {
  public:
    using TableView::TableView;
    // Linetypes are never looked for among erased records, so the getErased flag is ignored.
    Vexa::ErrorStatus getAt(const char* name, VxDbObjectId& id, bool) const override {
        return vexa::guarded(Vexa::eOutOfMemory, [&] {
            if (!name) return Vexa::eInvalidInput;
            const Linetype* lt = db_.drawing().findLinetype(name);
            if (!lt) return Vexa::eKeyNotFound;
            id = db_.idOf(lt->handle);
            return Vexa::eOk;
        });
    }
};

class ViewportView final : public View<VxDbViewport> {
  public:
    ViewportView(StandinDatabase& db, Viewport& vp, VxDb::OpenMode mode)
        : View(db, vp.handle, mode), vp_(vp) {}
    int number() const override { return vp_.number; }
    // An id from another database never counts as frozen; otherwise the layer's handle is looked
    // up in the viewport's set of frozen layers.
    bool isLayerFrozenInViewport(const VxDbObjectId& layerId) const override {
        return layerId.database() == &db_ && vp_.frozenLayers.count(layerId.handle().value()) != 0;
    }

  private:
    Viewport& vp_;
};

class StatesIterator final : public VxDbDictionaryIterator {
  public:
    // The iterator holds a snapshot of names and ids, so states added or removed after it was made
    // are not seen.
    explicit StatesIterator(std::vector<std::pair<std::string, VxDbObjectId>> entries)
        : entries_(std::move(entries)) {}
    const char* name() const override { return done() ? nullptr : entries_[i_].first.c_str(); }
    VxDbObjectId objectId() const override { return done() ? VxDbObjectId::kNull : entries_[i_].second; }
    bool done() const override { return i_ >= entries_.size(); }
    // Answers whether there is still a current entry after the move; once the end is reached it
    // stays there.
    bool next() override {
        if (!done()) ++i_;
        return !done();
    }

  private:
    std::vector<std::pair<std::string, VxDbObjectId>> entries_;
    std::size_t i_ = 0;
};

/// The layer states dictionary.
class StatesDictionaryView final : public View<VxDbDictionary> {
  public:
    using View::View;
    // Entries come in the order sortedLayerStates gives; on failure guarded answers null.
    VxDbDictionaryIterator* newIterator(VxRx::DictIterType) const override {
        return vexa::guarded<VxDbDictionaryIterator*>(nullptr, [&] {
            std::vector<std::pair<std::string, VxDbObjectId>> entries;
            for (const LayerState* s : sortedLayerStates(db_.drawing()))
                entries.emplace_back(s->name, db_.idOf(s->handle));
            return new StatesIterator(std::move(entries));
        });
    }
    // The count is read live from the drawing, so it can differ from an iterator's earlier
    // snapshot.
    std::uint32_t numEntries() const override {
        return static_cast<std::uint32_t>(db_.drawing().layerStates().size());
    }
    Vexa::ErrorStatus getAt(const char* name, VxDbObjectId& id) const override {
        return vexa::guarded(Vexa::eOutOfMemory, [&] {
            // A null name is treated as not found and answers eKeyNotFound.
            const LayerState* s = name ? db_.drawing().findLayerState(name) : nullptr;
            if (!s) return Vexa::eKeyNotFound;
            id = db_.idOf(s->handle);
            return Vexa::eOk;
        });
    }
};

/// Objects plug-ins only refer to: plot style names, registered applications, layer states.
class PlainView final : public View<VxDbObject> {
  public:
    using View::View;
};

}  // namespace

// Builds a new chain, one link per item in list order; when any allocation fails, everything built
// so far is released and null is answered.
VxResBuf* xdataToResBuf(const XData& list) {
    VxResBuf* head = nullptr;
    VxResBuf** tail = &head;
    for (const XItem& item : list) {
        // Each link is made with the item's own group code, so the caller gets back the codes that
        // were stored.
        VxResBuf* rb = vxutNewRb(item.code);
        if (!rb) {
            vxutRelRb(head);
            return nullptr;
        }
        switch (xkindOf(item.code)) {
            case XKind::Text:
                if (item.code == VXDXF_XDBINARY) {
                    // The drawing holds upper-case hexadecimal digits (the reader makes sure of it).
                    auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
                    // Each pair of digits gives one byte; "0A1F" makes a two-byte buffer holding
                    // 0x0A and 0x1F.
                    std::size_t n = item.text.size() / 2;
                    rb->resval.rbinary.clen = static_cast<std::int32_t>(n);
                    // An empty chunk still gets a one-byte buffer, so a null buffer below means
                    // only that allocation failed.
                    rb->resval.rbinary.buf = static_cast<char*>(std::malloc(n ? n : 1));
                    for (std::size_t i = 0; rb->resval.rbinary.buf && i < n; ++i)
                        rb->resval.rbinary.buf[i] =
                            static_cast<char>(digit(item.text[2 * i]) * 16 + digit(item.text[2 * i + 1]));
                } else {
                    rb->resval.rstring = copyText(item.text);
                }
                // Checks whichever pointer this item uses, the binary buffer or the copied string.
                if (!(item.code == VXDXF_XDBINARY ? rb->resval.rbinary.buf : rb->resval.rstring)) {
                    // Out of memory, as when the item could not be made.
                    vxutRelRb(rb);
                    vxutRelRb(head);
                    return nullptr;
                }
                break;
            case XKind::Point:
                for (int k = 0; k < 3; ++k) rb->resval.rpoint[k] = item.reals[k];
                break;
            case XKind::Real:
                rb->resval.rreal = item.reals[0];
                break;
            case XKind::Int16:
                // Sixteen-bit items are narrowed back to short; the reader stored them in the
                // wider integer field.
                rb->resval.rint = static_cast<short>(item.integer);
                break;
            case XKind::Int32:
                rb->resval.rlong = item.integer;
                break;
            case XKind::Unknown:
                break;
        }
        *tail = rb;
        // The next link is hooked onto this one's rbnext, keeping the items in list order.
        tail = &rb->rbnext;
    }
    return head;
}

StandinDatabase::~StandinDatabase() = default;

Drawing& StandinDatabase::drawing() {
    return host_.drawing();
}

// One writer or any number of readers per handle: a write open fails while readers remain, and any
// open fails while a writer holds it. Two reads and then a write answer eWasOpenForRead.
Vexa::ErrorStatus StandinDatabase::acquire(Handle h, VxDb::OpenMode mode) {
    // operator[] creates the entry, but every failing path finds one that already has an opener,
    // so no empty entry is left behind.
    Opens& o = opens_[h];
    if (o.writer) return Vexa::eWasOpenForWrite;
    if (mode == VxDb::kForWrite) {
        if (o.readers > 0) return Vexa::eWasOpenForRead;
        o.writer = true;
    } else {
        ++o.readers;
    }
    return Vexa::eOk;
}

// Releasing a handle that is not open does nothing; the entry is dropped once it has no writer and
// no readers, so opens_ holds only handles in use.
void StandinDatabase::release(Handle h, VxDb::OpenMode mode) {
    auto it = opens_.find(h);
    if (it == opens_.end()) return;
    if (mode == VxDb::kForWrite)
        it->second.writer = false;
    else if (it->second.readers > 0)
        --it->second.readers;
    if (!it->second.writer && it->second.readers == 0) opens_.erase(it);
}

// Checks in order: null handle, the tripped open status, whether the handle is known, erased
// layers, then the open rules in acquire; an object is built only after all of them pass.
Vexa::ErrorStatus StandinDatabase::open(VxDbObject*& object, Handle h, VxDb::OpenMode mode, bool openErased) {
    object = nullptr;
    if (h == 0) return Vexa::eNullObjectId;
    if (auto fault = faults_.trip(mode == VxDb::kForWrite ? "openForWrite" : "openForRead")) return *fault;
    Drawing& d = drawing();
    Layer* layer = d.layerByHandle(h);
    Linetype* linetype = d.linetypeByHandle(h);
    Viewport* viewport = d.viewportByHandle(h);
    // The layer states dictionary and both table handles count as known handles even when
    // handleInUse does not report them.
    const bool dictionary = h == d.layerStatesDictionary();
    const bool table = h == kLayerTableHandle || h == kLinetypeTableHandle;
    if (!layer && !linetype && !viewport && !dictionary && !table && !d.handleInUse(h))
        return Vexa::eUnknownHandle;
    // Only layers are checked for erasure here; other objects open whatever openErased says.
    if (layer && layer->erased && !openErased) return Vexa::eWasErased;
    // Acquiring comes before construction, and each view's close() releases the handle with the
    // same mode.
    if (Vexa::ErrorStatus es = acquire(h, mode); es != Vexa::eOk) return es;
    // Table handles are tested first, then records, viewports and the dictionary; any other handle
    // in use gets a view with no specific behaviour.
    if (h == kLayerTableHandle)
        object = new LayerTableView(*this, h, mode);
    else if (h == kLinetypeTableHandle)
        object = new LinetypeTableView(*this, h, mode);
    else if (layer)
        object = new LayerView(*this, *layer, mode);
    else if (linetype)
        object = new LinetypeView(*this, *linetype, mode);
    else if (viewport)
        object = new ViewportView(*this, *viewport, mode);
    else if (dictionary)
        object = new StatesDictionaryView(*this, h, mode);
    else
        object = new PlainView(*this, h, mode);
    return Vexa::eOk;
}

// The table is opened like any other object, so the same open rules and erased checks apply.
Vexa::ErrorStatus StandinDatabase::getLayerTable(VxDbLayerTable*& table, VxDb::OpenMode mode) {
    table = nullptr;
    if (auto fault = faults_.trip("getLayerTable")) return *fault;
    return vxdbOpenObject(table, idOf(kLayerTableHandle), mode);
}

Vexa::ErrorStatus StandinDatabase::getLinetypeTable(VxDbLinetypeTable*& table, VxDb::OpenMode mode) {
    table = nullptr;
    if (auto fault = faults_.trip("getLinetypeTable")) return *fault;
    return vxdbOpenObject(table, idOf(kLinetypeTableHandle), mode);
}

// Answers the id of whatever handle the drawing names as its current layer.
VxDbObjectId StandinDatabase::clayer() const {
    return const_cast<StandinDatabase*>(this)->idOf(host_.drawing().currentLayer());
}

// The dictionary handle is accepted here too, since handleInUse may not report it; handle 0 is
// always rejected.
Vexa::ErrorStatus StandinDatabase::getVxDbObjectId(VxDbObjectId& id, bool, const VxDbHandle& handle,
                                                   std::uint32_t) {
    Handle h = handle.value();
    if (h == 0 || !(drawing().handleInUse(h) || h == drawing().layerStatesDictionary()))
        return Vexa::eUnknownHandle;
    id = idOf(h);
    return Vexa::eOk;
}

VxDbLayerStateManager* StandinDatabase::getLayerStateManager() {
    return this;
}

// The dictionary is created only on request, with a fresh handle, and that marks the drawing
// modified; otherwise an absent dictionary answers the null id.
VxDbObjectId StandinDatabase::layerStatesDictionaryId(bool createIfNotPresent) {
    Drawing& d = drawing();
    if (!d.layerStatesDictionary()) {
        if (!createIfNotPresent) return VxDbObjectId::kNull;
        d.setLayerStatesDictionary(d.newHandle());
        d.setModified();
    }
    return idOf(d.layerStatesDictionary());
}

// A null name answers false.
bool StandinDatabase::hasLayerState(const char* name) {
    return name && drawing().findLayerState(name) != nullptr;
}

// Each layer state call first checks its own tripped status, then refuses a null name, then hands
// the work to the free function of the same name on the drawing.
Vexa::ErrorStatus StandinDatabase::saveLayerState(const char* name, LayerStateMask mask) {
    return vexa::guarded(Vexa::eOutOfMemory, [&] {
        if (auto fault = faults_.trip("saveLayerState")) return *fault;
        if (!name) return Vexa::eInvalidInput;
        return vexa::saveLayerState(drawing(), name, mask);
    });
}

Vexa::ErrorStatus StandinDatabase::restoreLayerState(const char* name) {
    return vexa::guarded(Vexa::eOutOfMemory, [&] {
        if (auto fault = faults_.trip("restoreLayerState")) return *fault;
        if (!name) return Vexa::eInvalidInput;
        return vexa::restoreLayerState(drawing(), name);
    });
}

Vexa::ErrorStatus StandinDatabase::deleteLayerState(const char* name) {
    return vexa::guarded(Vexa::eOutOfMemory, [&] {
        if (auto fault = faults_.trip("deleteLayerState")) return *fault;
        if (!name) return Vexa::eInvalidInput;
        return vexa::deleteLayerState(drawing(), name);
    });
}

Vexa::ErrorStatus StandinDatabase::renameLayerState(const char* oldName, const char* newName) {
    return vexa::guarded(Vexa::eOutOfMemory, [&] {
        if (auto fault = faults_.trip("renameLayerState")) return *fault;
        if (!oldName || !newName) return Vexa::eInvalidInput;
        return vexa::renameLayerState(drawing(), oldName, newName);
    });
}

}  // namespace vexa

// ---- Free functions of the database interface ------------------------------------------------------

VxDbObject::~VxDbObject() = default;
VxDbLayerTableIterator::~VxDbLayerTableIterator() = default;
VxDbDictionaryIterator::~VxDbDictionaryIterator() = default;
VxDbLayerStateManager::~VxDbLayerStateManager() = default;
VxDbDatabase::~VxDbDatabase() = default;
VxDbHostApplicationServices::~VxDbHostApplicationServices() = default;
VxDbSymbolUtilities::Services::~Services() = default;

// Answers null when no plug-in host is current.
VxDbHostApplicationServices* vxdbHostApplicationServices() {
    vexa::PluginHost* plugins = vexa::PluginHost::current();
    return plugins ? &plugins->database() : nullptr;
}

// Fails with eNoDatabase when no host is current, with eNullObjectId for a null id, and with
// eUnknownHandle for an id from another database; everything else goes to StandinDatabase::open.
Vexa::ErrorStatus vxdbOpenVxDbObject(VxDbObject*& object, const VxDbObjectId& id, VxDb::OpenMode mode,
                                     bool openErased) {
    return vexa::guarded(Vexa::eOutOfMemory, [&] {
        object = nullptr;
        vexa::PluginHost* plugins = vexa::PluginHost::current();
        if (!plugins) return Vexa::eNoDatabase;
        if (id.isNull()) return Vexa::eNullObjectId;
        if (id.database() != &plugins->database()) return Vexa::eUnknownHandle;
        return plugins->database().open(object, id.handle().value(), mode, openErased);
    });
}

// Names that checkSymbolName refuses, a null name, no current host and a tripped "vxdbRegApp" all
// answer VXRTERROR.
int vxdbRegApp(const char* appName) {
    return vexa::guarded(VXRTERROR, [&] {
        vexa::PluginHost* plugins = vexa::PluginHost::current();
        if (!plugins || !appName || vexa::checkSymbolName(appName, false) != Vexa::eOk) return VXRTERROR;
        if (plugins->faults().trip("vxdbRegApp")) return VXRTERROR;
        vexa::Drawing& d = plugins->database().drawing();
        // Registering a name that is already registered still answers VXRTNORM, but adds nothing
        // and does not mark the drawing modified.
        if (!d.findRegApp(appName)) {
            d.addRegApp({0, appName});
            d.setModified();
        }
        return VXRTNORM;
    });
}

namespace {
class SymbolServices final : public VxDbSymbolUtilities::Services {
  public:
    Vexa::ErrorStatus validateSymbolName(const char* name, bool allowVerticalBar) const override {
        return name ? vexa::checkSymbolName(name, allowVerticalBar) : Vexa::eInvalidInput;
    }
};
}  // namespace

// The same function-local instance is answered on every call; it is created on the first one.
const VxDbSymbolUtilities::Services* VxDbSymbolUtilities::servicesPtr() {
    static const SymbolServices services;
    return &services;
}
