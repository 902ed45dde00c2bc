// A character source over a string that records the events it receives, for scanner and parser tests.
#pragma once

#include <string>
#include <vector>

#include "migrate/ckcore/char_source.h"
#include "migrate/ckcore/menu_tokens.h"

namespace Halyard::testing {

/// A parse event with its texts copied.
struct RecordedEvent {
    int kind = 0;
    int line = 0;
    std::string nameTag, label, macro, icon;
    bool hasLabel = false;
    std::uint32_t itemFlags = 0;
    int endHierCount = 0;
    char mnemonic = 0;
    char markChar = 0;
    ItemSubtype subtype = ItemSubtype::Plain;
    int orientation = 0, visibility = 0, positionX = 0, positionY = 0, rows = 0;
    int accelKey = 0;
    std::uint32_t accelFlags = 0;
    int subSectionNumber = 0;

    bool operator==(const RecordedEvent&) const = default;
};

/// The event with its texts copied.
inline RecordedEvent record(const ParseEvent& e) {
    RecordedEvent r;
    r.kind = e.kind;
    r.line = e.line;
    r.nameTag = e.nameTag;
    r.label = e.label;
    r.hasLabel = e.label.data() != nullptr;
    r.macro = e.macro;
    r.icon = e.icon;
    r.itemFlags = e.itemFlags;
    r.endHierCount = e.endHierCount;
    r.mnemonic = e.mnemonic;
    r.markChar = e.markChar;
    r.subtype = e.subtype;
    r.orientation = e.orientation;
    r.visibility = e.visibility;
    r.positionX = e.positionX;
    r.positionY = e.positionY;
    r.rows = e.rows;
    r.accelKey = e.accelKey;
    r.accelFlags = e.accelFlags;
    r.subSectionNumber = e.subSectionNumber;
    return r;
}

/// Gives the scanner one character at a time, as a plain reading of the text.
class StringSource : public CharSource {
  public:
    explicit StringSource(std::string text) : text_(std::move(text)) {}

    int readChar() override { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : kEnd; }
    void acceptEvent(const ParseEvent& e) override { events.push_back(record(e)); }
    void rewind() override {
        pos_ = 0;
        events.clear();
    }

    std::vector<RecordedEvent> events;

  private:
    std::string text_;
    std::size_t pos_ = 0;
};

}  // namespace Halyard::testing
