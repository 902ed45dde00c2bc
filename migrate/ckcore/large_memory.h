// Memory for the large arrays a file image is made of: the file's bytes and its line records.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace Halyard {

/// `bytes` of uninitialised memory. A large block is placed where the kernel can back it with huge pages,
/// so that filling 50 MB costs a few dozen page faults instead of thousands. Throws std::bad_alloc.
void* allocateLarge(std::size_t bytes);
/// Gives back a block from allocateLarge of the same size.
void freeLarge(void* block, std::size_t bytes) noexcept;

/// A standard allocator over allocateLarge, for containers that may grow to millions of elements.
template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocateLarge(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { freeLarge(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const LargeAllocator<U>&) const noexcept {
        return true;
    }
};

/// An uninitialised block of bytes from allocateLarge that owns its memory.
class ByteBlock {
  public:
    ByteBlock() = default;
    explicit ByteBlock(std::size_t capacity)
        : data_(static_cast<char*>(allocateLarge(capacity))), capacity_(capacity) {}
    ByteBlock(ByteBlock&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0)) {}
    ByteBlock& operator=(ByteBlock other) noexcept {
        std::swap(data_, other.data_);
        std::swap(capacity_, other.capacity_);
        return *this;
    }
    ~ByteBlock() {
        if (data_) freeLarge(data_, capacity_);
    }

    char* data() const { return data_; }
    std::size_t capacity() const { return capacity_; }

  private:
    char* data_ = nullptr;
    std::size_t capacity_ = 0;
};

}  // namespace Halyard
