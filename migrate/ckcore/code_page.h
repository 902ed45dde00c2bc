// Which bytes of the active code page begin a multi-byte character, so that a character is never split.
#pragma once

#include <string>

namespace Halyard {

class LeadBytes {
  public:
    enum class Kind { SingleByte, Utf8, ShiftJis, Gbk, Korean, Big5 };

    LeadBytes() = default;
    explicit LeadBytes(Kind kind) : kind_(kind) {}
    /// The classifier for a character set name ("UTF-8", "CP932", "SHIFT_JIS", "GBK", "BIG5", "CP949",
    /// "CP1252", ...). Unknown names are treated as single-byte code pages.
    static LeadBytes forCodePage(const std::string& name);

    Kind kind() const { return kind_; }
    /// Number of trail bytes that belong to a character beginning with `byte` (0 for a single-byte one).
    int trailCount(unsigned char byte) const;
    /// Whether `byte` may follow a lead byte. In UTF-8 only continuation bytes do; in the double-byte
    /// code pages any byte is taken, as the platform does.
    bool acceptsTrail(unsigned char byte) const;

  private:
    Kind kind_ = Kind::Utf8;
};

}  // namespace Halyard
