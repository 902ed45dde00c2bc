// Manages undo and redo for the editor's document: edit records grouped into undo steps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "migrate/kvz/editor/text_position.h"

namespace kvz {

/// One edit as it was made: text inserted between `start` and `end`, or removed from between them.
struct EditRecord {
    enum class Kind { Insert, Delete };
    Kind kind = Kind::Insert;
    TextPosition start;
    TextPosition end;
    std::string text;

    /// "Insert text having length %d at line %d, column %d" or
    /// "Delete text from line %d, column %d to line %d, column %d".
    std::string describe() const;
};

/// One undo step: the records made between a begin-group and the matching end-group, in order.
class SECEditCompositeCommand {
  public:
    void add(EditRecord record) { records_.push_back(std::move(record)); }
    const std::vector<EditRecord>& records() const { return records_; }
    std::vector<EditRecord>& records() { return records_; }
    bool empty() const { return records_.empty(); }

    /// Names the step among all steps of its history, so that a save point can be recognised.
    std::uint64_t serial = 0;
    /// Typed text that the next typed character may still join.
    bool typing = false;

  private:
    std::vector<EditRecord> records_;
};

/// Records outside a group become steps of their own. Groups nest: only the outermost end closes the
/// step, and a group that recorded nothing is discarded. A new record clears the redo steps.
class UndoHistory {
  public:
    void beginGroup();
    void endGroup();
    /// Adds a record. A `typed` insert outside a group joins the latest step when that step holds typing
    /// that ends where this begins, on the same line, and is not the saved state; otherwise it starts a
    /// step that later typing may join.
    void record(EditRecord record, bool typed = false);
    /// Ends the joining of typed text (the caret moved, or something else happened in between).
    void endTyping();

    /// The current state is the saved one: marked by markSaved and reached again by undo or redo.
    void markSaved();
    bool atSavePoint() const;

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    /// Moves the latest step to the redo list and returns it for the caller to revert. Requires canUndo().
    const SECEditCompositeCommand& popUndo();
    /// Moves the latest undone step back and returns it for the caller to apply again. Requires canRedo().
    const SECEditCompositeCommand& popRedo();
    int undoCount() const { return static_cast<int>(undo_.size()); }
    /// Descriptions of the records of the step that Undo would revert, in order.
    std::vector<std::string> nextUndoDescriptions() const;
    void clear();

  private:
    std::vector<SECEditCompositeCommand> undo_;
    std::vector<SECEditCompositeCommand> redo_;
    std::uint64_t topSerial() const { return undo_.empty() ? 0 : undo_.back().serial; }

    SECEditCompositeCommand open_;
    int depth_ = 0;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t savedSerial_ = 0;  // the top step's serial when saved; 0: the empty history
};

}  // namespace kvz
