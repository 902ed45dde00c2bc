// Large blocks get a mapping of their own, aligned so that the kernel can use huge pages for them.
#include "migrate/ckcore/large_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <limits>

namespace Halyard {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a block comes from the ordinary heap: a mapping's own costs would outweigh what it saves.
constexpr std::size_t kMappedFrom = std::size_t{4} << 20;

std::size_t roundUp(std::size_t n, std::size_t to) {
    return (n + to - 1) / to * to;
}

}  // namespace

void* allocateLarge(std::size_t bytes) {
    if (bytes < kMappedFrom) return ::operator new(bytes);
    if (bytes > std::numeric_limits<std::size_t>::max() - 2 * kHugePage) throw std::bad_alloc();
    // Map one huge page more than needed, then give back the unaligned head and what is left at the tail.
    const std::size_t length = roundUp(bytes, kHugePage);
    void* mapped =
        ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = roundUp(start, kHugePage);
    if (aligned > start) ::munmap(mapped, aligned - start);
    ::munmap(reinterpret_cast<void*>(aligned + length), kHugePage - (aligned - start));
    void* block = reinterpret_cast<void*>(aligned);
    // Only advice: without huge pages the block works the same, with more page faults.
    ::madvise(block, length, MADV_HUGEPAGE);
    return block;
}

void freeLarge(void* block, std::size_t bytes) noexcept {
    if (bytes < kMappedFrom)
        ::operator delete(block);
    else
        ::munmap(block, roundUp(bytes, kHugePage));
}

}  // namespace Halyard
