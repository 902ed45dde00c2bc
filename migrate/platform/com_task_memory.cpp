// The task allocator: blocks that one module allocates and another frees, counted for leak checks.
#include <cstdlib>

#include "migrate/platform/com.h"

namespace platform {
namespace {
// Counts blocks handed out by taskMemAlloc and not yet freed. taskMemRealloc keeps the count
// unchanged when it resizes, because the number of blocks stays the same.
std::atomic<std::size_t> g_outstanding{0};
}

void* taskMemAlloc(std::size_t size) {
    // A zero size gives nullptr and is not counted, so passing that result to taskMemFree does
    // nothing.
    if (size == 0) return nullptr;
    void* block = std::malloc(size);
    if (block) ++g_outstanding;
    return block;
}

void* taskMemRealloc(void* block, std::size_t size) {
    if (!block) return taskMemAlloc(size);
    if (size == 0) {
        taskMemFree(block);
        return nullptr;
    }
    return std::realloc(block, size);
}

void taskMemFree(void* block) {
    if (!block) return;
    std::free(block);
    --g_outstanding;
}

std::size_t taskMemOutstanding() {
    return g_outstanding.load();
}

char16_t* allocString(std::u16string_view s) {
    // Room for the characters plus a terminating zero: a view of 3 units takes 4 × 2 = 8 bytes.
    auto* out = static_cast<char16_t*>(taskMemAlloc((s.size() + 1) * sizeof(char16_t)));
    if (!out) return nullptr;
    s.copy(out, s.size());
    out[s.size()] = u'\0';
    return out;
}

void freeString(char16_t* s) {
    taskMemFree(s);
}

std::u16string_view stringView(const char16_t* s) {
    // A null pointer gives an empty view, so the length scan of std::u16string_view never runs on
    // null.
    return s ? std::u16string_view(s) : std::u16string_view();
}

}  // namespace platform
