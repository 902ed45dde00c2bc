// Fuzz target: any bytes as a menu file through the scanner and parser, in three code pages.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "migrate/ckcore/char_source.h"
#include "migrate/ckcore/menu_parser.h"

namespace {

// Lines without their line ends, each followed by a newline, as the file image hands them to the parser.
class BytesSource : public Halyard::CharSource {
  public:
    BytesSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    int readChar() override {
        if (pos_ >= size_) return kEnd;
        std::uint8_t c = data_[pos_++];
        if (c == '\r' && pos_ < size_ && data_[pos_] == '\n') c = data_[pos_++];
        return c;
    }
    void acceptEvent(const Halyard::ParseEvent& e) override {
        // Touch every text so that a dangling one is caught.
        for (auto t : {e.nameTag, e.label, e.macro, e.icon}) {
            for (char c : t) sum_ += static_cast<unsigned char>(c);
        }
        if (e.line < lastLine_) __builtin_trap();  // events must come in file order
        lastLine_ = e.line;
    }
    void rewind() override { pos_ = 0; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    unsigned sum_ = 0;
    int lastLine_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const Halyard::LeadBytes kLeads[] = {Halyard::LeadBytes(Halyard::LeadBytes::Kind::Utf8),
                                                Halyard::LeadBytes(Halyard::LeadBytes::Kind::ShiftJis),
                                                Halyard::LeadBytes(Halyard::LeadBytes::Kind::SingleByte)};
    const auto& lead = kLeads[data[0] % 3];
    BytesSource source(data + 1, size - 1);
    std::ostringstream diagnostics;
    int result = Halyard::parseMenu(source, lead, diagnostics);
    if (result != 0 && result != 1) __builtin_trap();
    return 0;
}
