// The bytes of a file image: the file as read in one piece, and the text of lines written since.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "migrate/ckcore/large_memory.h"

namespace Halyard {

/// Append-only storage: text once placed never moves, so that line records can point into it for the
/// store's lifetime. Images copied from one another share their store.
class TextStore {
  public:
    /// Keeps `bytes`, the file as read; they stay where they are.
    void adoptFile(ByteBlock bytes);
    /// A lasting copy of `text` in the added-text storage.
    std::string_view add(std::string_view text);
    /// A lasting copy of `a` followed by `b`.
    std::string_view add(std::string_view a, std::string_view b);
    /// Takes over the added text of `other` (not a file it holds), which stays where it is.
    void absorb(TextStore&& other);

  private:
    char* reserve(std::size_t size);

    ByteBlock file_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    std::size_t left_ = 0;
};

}  // namespace Halyard
