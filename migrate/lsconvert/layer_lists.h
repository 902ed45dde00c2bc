// The layers' "ZEP" lists as one compact working copy for a whole command: read once, changed state by state
// with every change marked with the state that made it (so that any state and the later ones can be taken
// back), and written back once.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "migrate/hostapi/vxdb.h"

namespace lsconvert {

/// The states of a command are numbered from 1 in the order they are converted; 0 is the data as read.
using StateIndex = std::uint32_t;
constexpr StateIndex kAsRead = 0;
constexpr StateIndex kAlive = std::numeric_limits<StateIndex>::max();
constexpr std::uint32_t kNoKey = std::numeric_limits<std::uint32_t>::max();

/// Every text the lists hold, each kept once, with the state name it opens or closes (compared without
/// regard to case) worked out once.
class TextPool {
  public:
    /// The id of `text`, added when new.
    std::uint32_t intern(std::string_view text);
    std::string_view text(std::uint32_t id) const { return entries_[id].text; }
    /// Name key of a text "{NAME" (the name after the brace), else kNoKey.
    std::uint32_t openingKey(std::uint32_t id) const { return entries_[id].opens; }
    /// Name key of a text "NAME}" (the name before the brace), else kNoKey.
    std::uint32_t closingKey(std::uint32_t id) const { return entries_[id].closes; }
    /// The key of a state name (its upper-cased form), added when new.
    std::uint32_t nameKey(std::string_view name);
    std::size_t nameCount() const { return names_.size(); }

  private:
    struct Entry {
        std::string text;
        std::uint32_t opens = kNoKey;
        std::uint32_t closes = kNoKey;
    };
    std::deque<Entry> entries_;
    std::unordered_map<std::string_view, std::uint32_t> ids_;  // views into entries_
    std::unordered_map<std::string, std::uint32_t> names_;     // upper-cased name -> key
};

/// An entry of the usual shape (the writer's) kept whole: opening, flags, colour, linetype, the optional
/// current-layer and frozen-in-viewport items, lineweight, plottable, plot style handle and closing. Only an
/// entry whose texts open or close nothing but the entry itself is kept so.
struct EntryRecord {
    std::uint32_t opening, linetype, frozen, handle, closing;  // text ids; frozen kNoKey when absent
    std::int16_t flags, colour;
    std::int32_t lineWeight, plottable;
    bool current;
};

/// One host item of a list, or of an entry record: its group code and value as in Item.
struct Piece {
    std::int16_t code;
    std::uint32_t value;
};

/// Group code of an Item that stands for a whole EntryRecord (its value is the record's number).
constexpr std::int16_t kRecordCode = 0;

/// One item of a list: its group code, its value (a text id, an integer, the first of its reals in the
/// pool, or a record's number), and the states that added and removed it. An item is in the list as it stood
/// after state v when born <= v < died.
struct Item {
    std::int16_t code;
    StateIndex born;
    StateIndex died;
    std::uint32_t value;
    bool liveAt(StateIndex v) const { return born <= v && v < died; }
    bool live() const { return died == kAlive; }
};

/// One layer's list in every version the command made.
struct LayerList {
    std::uint64_t handle = 0;
    std::vector<Item> items;  // in list order; a list that was removed and made again continues here
    /// Positions of the 1000 items that open and close a state, as (name key, position), sorted; an entry
    /// record is among the openings only.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> openings, closings;
    std::size_t liveCount = 0;
    StateIndex hostVersion = kAsRead;  // the version the drawing holds

    bool empty() const { return liveCount == 0; }
    /// Position of the first live opening of the state `key` at or after `from`, or npos.
    std::size_t firstOpening(std::uint32_t key, std::size_t from = 0) const;
    /// Position of the first live closing of `key` after `from`, or npos.
    std::size_t firstClosingAfter(std::uint32_t key, std::size_t from) const;
    /// Marks the item removed by `state`.
    void kill(std::size_t position, StateIndex state);
    /// True when the list after state `a` and after state `b` differ.
    bool differs(StateIndex a, StateIndex b) const;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
};

/// The working copy of every layer's "ZEP" list for one command.
class LayerLists {
  public:
    /// Reads the "ZEP" list of every layer that is not erased, each opened for read, in table order. A host
    /// refusal while reading the layers is an internal error.
    static LayerLists read(VxDbDatabase* db);

    /// The list of the layer `record` (read now when the layer was not there at the start).
    LayerList& listOf(const VxDbLayerTableRecord* record);
    const std::deque<LayerList>& lists() const { return lists_; }
    TextPool& texts() { return texts_; }
    const TextPool& texts() const { return texts_; }

    /// Appends a host item chain (its strings, handles and chunks are copied) as items added by `state`.
    void append(LayerList& list, const VxResBuf* chain, StateIndex state);
    /// Removes every item added by `state` and brings back what it removed, on every layer.
    void takeBack(StateIndex state);
    /// The same for `state` and every later one.
    void takeBackFrom(StateIndex state);
    /// The items of `list` as it stood after state `version`, as a host chain (null when out of memory or the
    /// list holds nothing then). Release with vxutRelRb.
    VxResBuf* chain(const LayerList& list, StateIndex version) const;
    /// The reals (one, or three of a point) of a piece.
    const double* reals(const Piece& piece) const { return &reals_[piece.value]; }
    /// The host items an item stands for, in order, into `out` (room for 10); returns how many.
    int pieces(const Item& item, Piece* out) const;

    /// Writes back every list whose version after state `last` is not what the drawing holds, opening each
    /// layer for write in table order. When the host refuses a layer (its open or its list), earlier versions
    /// of that list are offered from the latest down: the state after the version it accepts is refused, and
    /// every layer is written as it stood before that state. Returns the first state refused, or kAsRead when
    /// every list was written as asked. `refusedList` is set when a layer refused even its list as read.
    StateIndex writeBack(VxDbDatabase* db, StateIndex last, bool* refusedList);

  private:
    void add(LayerList& list, std::int16_t code, std::uint32_t value, StateIndex state);
    LayerList& addList(std::uint64_t handle, const VxResBuf* chain);
    /// Offers version `v` of `list` to the host: true when it was accepted (or the drawing holds it already).
    bool offer(VxDbObjectId id, LayerList& list, StateIndex v);

    /// An entry record of the items from `rb` on, with `*next` the item after it; false when they are not an
    /// entry of the usual shape.
    bool matchRecord(const VxResBuf* rb, EntryRecord* record, const VxResBuf** next);
    std::uint32_t value(const VxResBuf* rb);
    /// A host item for a piece; null when out of memory.
    VxResBuf* makeItem(const Piece& piece) const;

    TextPool texts_;
    std::vector<double> reals_;
    std::vector<EntryRecord> records_;
    std::deque<LayerList> lists_;  // in table order; a deque keeps each list where it is
    std::unordered_map<std::uint64_t, LayerList*> byHandle_;
};

}  // namespace lsconvert
