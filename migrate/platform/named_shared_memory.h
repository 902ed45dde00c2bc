// Named shared memory: a block of bytes that processes of this user open by name (a POSIX shared memory
// object). The object outlives its handles until it is removed by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class NamedSharedMemory {
  public:
    NamedSharedMemory() = default;
    NamedSharedMemory(const NamedSharedMemory&) = delete;
    NamedSharedMemory& operator=(const NamedSharedMemory&) = delete;
    NamedSharedMemory(NamedSharedMemory&& other) noexcept;
    NamedSharedMemory& operator=(NamedSharedMemory&& other) noexcept;
    ~NamedSharedMemory() { close(); }

    /// Opens the object `name` ("1234trMem") or creates it with `size` zero bytes, and maps `size`
    /// bytes of it read/write. False with `error` filled when it cannot be had or the existing object
    /// is smaller than `size` (it may be mid-creation by another process); nothing stays open then.
    bool openOrCreate(const std::string& name, std::size_t size, std::string* error);
    /// Whether the last openOrCreate made a new object (its bytes are all zero).
    bool created() const { return created_; }
    bool isOpen() const { return data_ != nullptr; }
    std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    /// Modification time of the object in nanoseconds since the epoch: when it was created or resized
    /// (writes through a mapping need not move it); 0 when not open.
    std::int64_t modifiedNs() const;
    /// Unmaps and closes; the object itself stays.
    void close();

    /// Removes the name; processes that have it open keep their mapping. False when there was none.
    static bool remove(const std::string& name);
    static bool exists(const std::string& name);

  private:
    int fd_ = -1;
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool created_ = false;
};

}  // namespace platform
