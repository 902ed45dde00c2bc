// Manages undo for the document: records, composite steps and their descriptions.
#include "migrate/kvz/editor/undo_history.h"

#include <cstdio>

namespace kvz {

// snprintf cuts a longer text to the 159 characters that fit and always terminates the buffer.
std::string EditRecord::describe() const {
    char buffer[160];
    if (kind == Kind::Insert)
        std::snprintf(buffer, sizeof buffer, "Insert text having length %d at line %d, column %d",
                      static_cast<int>(text.size()), start.line, start.column);
    else
        std::snprintf(buffer, sizeof buffer, "Delete text from line %d, column %d to line %d, column %d",
                      start.line, start.column, end.line, end.column);
    return buffer;
}

void UndoHistory::beginGroup() {
    ++depth_;
}

// An end without a begin is ignored, and an inner end only lowers the depth. The outermost end
// pushes the step only if it holds records, then empties it for the next group.
void UndoHistory::endGroup() {
    if (depth_ == 0) return;
    if (--depth_ > 0) return;
    if (!open_.empty()) {
        open_.serial = nextSerial_++;
        undo_.push_back(std::move(open_));
    }
    open_ = {};
}

// Inside a group the record joins the open step. Outside a group, only an insert on one line
// counts as typing. Example: typing "a" at (0,3) and then "b" at (0,4) extends the first record to
// the text "ab" ending at (0,5), with no new step.
void UndoHistory::record(EditRecord record, bool typed) {
    redo_.clear();
    if (depth_ > 0) {
        open_.add(std::move(record));
        return;
    }
    typed = typed && record.kind == EditRecord::Kind::Insert && record.start.line == record.end.line;
    // The saved step is never extended, so atSavePoint stays exact after the next keystroke.
    if (typed && !undo_.empty() && undo_.back().typing && undo_.back().serial != savedSerial_) {
        EditRecord& last = undo_.back().records().back();
        if (last.end == record.start) {
            last.text += record.text;
            last.end = record.end;
            return;
        }
    }
    SECEditCompositeCommand step;
    step.add(std::move(record));
    step.serial = nextSerial_++;
    step.typing = typed;
    undo_.push_back(std::move(step));
}

void UndoHistory::endTyping() {
    if (!undo_.empty()) undo_.back().typing = false;
}

// Joining stops first, so text typed after a save starts a new step. savedSerial_ becomes the top
// step's serial, or 0 when there are no steps.
void UndoHistory::markSaved() {
    endTyping();
    savedSerial_ = topSerial();
}

// A group still open with records counts as an unsaved change.
bool UndoHistory::atSavePoint() const {
    return open_.empty() && topSerial() == savedSerial_;
}

// Clearing typing keeps a step that comes back through redo from taking in new typing.
const SECEditCompositeCommand& UndoHistory::popUndo() {
    undo_.back().typing = false;
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    return redo_.back();
}

const SECEditCompositeCommand& UndoHistory::popRedo() {
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    return undo_.back();
}

std::vector<std::string> UndoHistory::nextUndoDescriptions() const {
    std::vector<std::string> out;
    if (undo_.empty()) return out;
    for (const auto& r : undo_.back().records()) out.push_back(r.describe());
    return out;
}

// Serials restart at 1, so savedSerial_ 0 again stands for the empty history.
void UndoHistory::clear() {
    undo_.clear();
    redo_.clear();
    open_ = {};
    depth_ = 0;
    nextSerial_ = 1;
    savedSerial_ = 0;
}

}  // namespace kvz
