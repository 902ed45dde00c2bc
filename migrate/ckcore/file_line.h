// One line of a file image: where its bytes are, and what the parser recognised on it.
#pragma once

#include <cstdint>
#include <string_view>

namespace Halyard {

/// A compact record: the line's bytes live in its image's storage (the file as read, or the added text of
/// lines the library wrote), and so does its label. Copy a record only within its image, or through
/// FileImage::setText into another.
struct FileLine {
    /// How a line ends.
    enum class End : std::uint8_t { None, Lf, CrLf };

    const char* data = nullptr;   // the line exactly as read, with its line end
    std::uint32_t size = 0;       // bytes at `data`
    std::uint32_t labelSize = 0;  // bytes at `labelData`
    const char* labelData = nullptr;
    std::int32_t depth = 0;  // nesting inside a pop-up menu: 1 title, 2 top-level items, ...
    std::int32_t lineId = 0;
    std::uint16_t lineKind = 0;     // parse event kind (60000 external command, 60001 alias); 0: none
    std::uint16_t sectionKind = 0;  // code of the section the line belongs to
    bool isToolbarDefinition = false;
    bool opensGroup = false;  // a pop-up menu title or a `->` item
    bool significant = false;
    End end = End::None;

    /// The line exactly as read, with its line end.
    std::string_view text() const { return {data, size}; }
    /// The cleaned item label of a menu line (trailing white space removed; pop-up items that are not
    /// DIESEL labels without their first `&`; "--" for separators); empty for other lines.
    std::string_view label() const { return {labelData, labelSize}; }
    /// Gives the line no label.
    void clearLabel() {
        labelData = nullptr;
        labelSize = 0;
    }
    /// The text without its line end (LF or CR LF).
    std::string_view content() const { return {data, size - static_cast<std::uint32_t>(end)}; }
    /// The line end: "\r\n", "\n", or empty for a last line without one.
    std::string_view lineEnd() const {
        return {data + size - static_cast<std::uint32_t>(end), static_cast<std::size_t>(end)};
    }
    /// The line end of `text`.
    static End endOf(std::string_view text) {
        if (text.ends_with("\r\n")) return End::CrLf;
        if (text.ends_with('\n')) return End::Lf;
        return End::None;
    }
};

static_assert(sizeof(FileLine) <= 40, "a line record stays small: a large file has a million of them");

}  // namespace Halyard
