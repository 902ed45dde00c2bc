// A file held in memory as the ordered list of its lines, written back byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "migrate/ckcore/file_line.h"
#include "migrate/ckcore/status.h"

namespace Halyard {

class FileImage {
  public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static constexpr std::int32_t kIdStep = 4;

    std::vector<FileLine> lines;
    std::string path;                       // the file it was read from or last saved to
    std::size_t toolbarSectionLine = npos;  // index of the ***TOOLBARS line
    bool modified = false;
    bool hasMenuGroup = false;
    bool hasToolbarsSection = false;

    /// Reads a file: each line keeps its bytes and line end; lines get ids 4, 8, 12, ...
    /// A file that cannot be opened or read gives E_FAIL with the system's reason; the image is unchanged.
    Status read(const std::string& filePath);
    /// Takes the lines of `content` (as read from a file).
    void assign(std::string_view content);
    /// The whole file as it would be written.
    std::string content() const;

    /// A fresh line id.
    std::int32_t newId() {
        nextId_ += kIdStep;
        return nextId_;
    }
    /// Index of the line with `id`, or npos.
    std::size_t indexOf(std::int32_t id) const;
    /// Called after lines were inserted, removed or moved, so that indexOf looks again.
    void linesMoved() { indexValid_ = false; }
    /// The line end most lines of the file use ("\r\n" or "\n"), for lines the library writes.
    std::string prevailingLineEnd() const;

  private:
    void adopt(std::vector<FileLine> read);

    std::int32_t nextId_ = 0;
    mutable std::unordered_map<std::int32_t, std::size_t> index_;
    mutable bool indexValid_ = false;
};

}  // namespace Halyard
