// Named shared memory over POSIX shared memory objects.
#include "migrate/platform/named_shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// POSIX shared memory names need a leading '/'; "1234trMem" becomes "/1234trMem", and a name
// already starting with '/' is kept as it is.
std::string objectName(const std::string& name) {
    return name.starts_with('/') ? name : "/" + name;
}

// Reads errno, so it must be called right after the failing call, before anything else can change
// errno.
std::string systemError(const std::string& what, const std::string& name) {
    return what + " " + name + ": " + std::strerror(errno);
}

}  // namespace

// The source is left closed (descriptor -1, no mapping), so its destructor releases nothing;
// created_ is copied as it is.
NamedSharedMemory::NamedSharedMemory(NamedSharedMemory&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      created_(other.created_) {}

NamedSharedMemory& NamedSharedMemory::operator=(NamedSharedMemory&& other) noexcept {
    if (this != &other) {
        // Releases this object's own descriptor and mapping first so they are not leaked when it
        // takes over the other's.
        close();
        fd_ = std::exchange(other.fd_, -1);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        created_ = other.created_;
    }
    return *this;
}

bool NamedSharedMemory::openOrCreate(const std::string& name, std::size_t size, std::string* error) {
    close();
    const std::string path = objectName(name);
    // Create exclusively so that exactly one process knows the object is new; open it when it exists.
    // The loop covers an object removed between the two attempts.
    for (int attempt = 0; attempt < 10 && fd_ < 0; ++attempt) {
        fd_ = shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            created_ = true;
            // ftruncate zero-fills the new object, which is why created() promises all-zero bytes;
            // until it runs, other openers find a smaller object and are refused by the size check
            // below.
            if (ftruncate(fd_, static_cast<off_t>(size)) != 0) {
                if (error) *error = systemError("Could not size the shared memory", name);
                ::close(std::exchange(fd_, -1));
                shm_unlink(path.c_str());
                return false;
            }
        } else if (errno == EEXIST) {
            created_ = false;
            fd_ = shm_open(path.c_str(), O_RDWR | O_CLOEXEC, 0600);
            // ENOENT means the object was removed after the exclusive create failed, so the loop
            // tries creating again, up to ten attempts in all; any other error stops the loop.
            if (fd_ < 0 && errno != ENOENT) break;
        } else {
            break;
        }
    }
    if (fd_ < 0) {
        if (error) *error = systemError("Could not open the shared memory", name);
        return false;
    }
    // Mapping beyond the object's end would fault on access: a short object is refused.
    struct stat st {};
    if (fstat(fd_, &st) != 0 || static_cast<std::size_t>(st.st_size) < size) {
        if (error)
            *error = "The shared memory " + name + " is smaller than " + std::to_string(size) + " bytes";
        close();
        return false;
    }
    // Maps exactly the requested size, which the fstat check above guarantees the object covers,
    // even when the object is larger.
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (p == MAP_FAILED) {
        if (error) *error = systemError("Could not map the shared memory", name);
        close();
        return false;
    }
    data_ = static_cast<std::uint8_t*>(p);
    size_ = size;
    return true;
}

std::int64_t NamedSharedMemory::modifiedNs() const {
    struct stat st {};
    if (fd_ < 0 || fstat(fd_, &st) != 0) return 0;
    // Seconds and nanoseconds are combined into one count; a failed fstat also gives 0.
    return std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

void NamedSharedMemory::close() {
    // Resetting every field makes close repeatable, so the destructor after an explicit close
    // releases nothing twice.
    if (data_) munmap(data_, size_);
    if (fd_ >= 0) ::close(fd_);
    data_ = nullptr;
    size_ = 0;
    fd_ = -1;
}

bool NamedSharedMemory::remove(const std::string& name) {
    return shm_unlink(objectName(name).c_str()) == 0;
}

bool NamedSharedMemory::exists(const std::string& name) {
    // The object is opened read-only only to test whether the name exists; the descriptor is
    // closed at once.
    int fd = shm_open(objectName(name).c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace platform
