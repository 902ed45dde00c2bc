// Append-only storage for the bytes of a file image.
#include "migrate/ckcore/text_store.h"

#include <algorithm>
#include <cstring>

namespace Halyard {
namespace {
constexpr std::size_t kBlockSize = 1 << 16;
}

void TextStore::adoptFile(ByteBlock bytes) {
    file_ = std::move(bytes);
}

char* TextStore::reserve(std::size_t size) {
    if (size > left_) {
        // A text larger than a block gets a block of its own; the current block stays in use.
        if (size > kBlockSize / 4) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
            return blocks_.back().get();
        }
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
        free_ = blocks_.back().get();
        left_ = kBlockSize;
    }
    char* at = free_;
    free_ += size;
    left_ -= size;
    return at;
}

std::string_view TextStore::add(std::string_view text) {
    return add(text, {});
}

std::string_view TextStore::add(std::string_view a, std::string_view b) {
    std::size_t size = a.size() + b.size();
    if (size == 0) return {};
    char* at = reserve(size);
    std::memcpy(at, a.data(), a.size());
    if (!b.empty()) std::memcpy(at + a.size(), b.data(), b.size());
    return {at, size};
}

void TextStore::absorb(TextStore&& other) {
    for (auto& block : other.blocks_) blocks_.push_back(std::move(block));
    other.blocks_.clear();
    other.free_ = nullptr;
    other.left_ = 0;
}

}  // namespace Halyard
