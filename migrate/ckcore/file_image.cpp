// Reading a file into one buffer of bytes and line records, changing lines, and finding lines by id.
#include "migrate/ckcore/file_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "migrate/ckcore/messages.h"

namespace Halyard {
namespace {

// An errno of 0 is replaced by EIO, so a failure always carries a message.
Status systemFailure(int error) {
    return Status::fail(platform::E_FAIL, std::strerror(error ? error : EIO));
}

// Reads all of `fd` into one buffer; the file's size is a hint (the file may change while it is read).
bool readWhole(int fd, ByteBlock& bytes, std::size_t& size) {
    // Starts the buffer one byte above the size fstat reports, so a file that does not change
    // while it is read fits without the buffer growing (100 bytes start at 101). When fstat fails
    // or reports a size of zero, the buffer starts at 64 KiB.
    struct stat st {};
    bytes = ByteBlock(::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1
                                                              : 1 << 16);
    size = 0;
    for (;;) {
        // Doubles the buffer when it is full, copying only the bytes read so far.
        if (size == bytes.capacity()) {
            ByteBlock bigger(bytes.capacity() * 2);
            std::memcpy(bigger.data(), bytes.data(), size);
            bytes = std::move(bigger);
        }
        ssize_t n = ::read(fd, bytes.data() + size, bytes.capacity() - size);
        // Retries interrupted reads; any other error leaves errno for the caller.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        size += static_cast<std::size_t>(n);
    }
}

}  // namespace

Status FileImage::read(const std::string& filePath) {
    int fd = ::open(filePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return systemFailure(errno);
    ByteBlock bytes;
    std::size_t size = 0;
    bool ok = readWhole(fd, bytes, size);
    // errno is saved before close, because close may overwrite it.
    int error = errno;
    ::close(fd);
    if (!ok) return systemFailure(error);
    // adopt fails only for a line longer than a uint32 size, which is reported as EFBIG. The path
    // is set only on success.
    if (!adopt(std::move(bytes), size)) return systemFailure(EFBIG);
    path = filePath;
    return Status::ok();
}

void FileImage::assign(std::string_view content) {
    ByteBlock bytes(content.size() + 1);
    std::memcpy(bytes.data(), content.data(), content.size());
    if (!adopt(std::move(bytes), content.size()))
        throw std::length_error("a line longer than a line record holds");
}

// Splits the bytes into records pointing into the buffer that the text store then takes. Each line
// includes its '\n', and a last line without one runs to the end. Ids are kIdStep, 2*kIdStep, ...
// in file order.
bool FileImage::adopt(ByteBlock bytes, std::size_t size) {
    const char* begin = bytes.data();
    const char* end = begin + size;
    FileLines read;
    // Room for lines of 16 bytes on average, so that the records are rarely moved; pages never written to
    // take no memory.
    read.reserve(size / 16 + 16);
    std::int32_t id = 0;
    for (const char* p = begin; p < end;) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* next = nl ? nl + 1 : end;
        // A line too long for the record's size fails the whole call. Lines, store and ids are
        // assigned only after the loop, so the image is left unchanged.
        if (static_cast<std::size_t>(next - p) > std::numeric_limits<std::uint32_t>::max()) return false;
        FileLine& line = read.emplace_back();
        line.data = p;
        line.size = static_cast<std::uint32_t>(next - p);
        line.end = FileLine::endOf(line.text());
        id += kIdStep;
        line.lineId = id;
        p = next;
    }
    auto store = std::make_shared<TextStore>();
    store->adoptFile(std::move(bytes));
    lines = std::move(read);
    store_ = std::move(store);
    nextId_ = id;
    modified = false;
    // Records every line, [0, lines.size()), as a single changed range.
    changed_.assign(1, {0, lines.size()});  // nothing is marked yet
    linesMoved();
    return true;
}

// Joins each line's text together with its line end, reserving the exact size first.
std::string FileImage::content() const {
    std::size_t size = 0;
    for (const auto& line : lines) size += line.size;
    std::string out;
    out.reserve(size);
    for (const auto& line : lines) out += line.text();
    return out;
}

FileLine FileImage::makeLine(std::string_view content, std::string_view lineEnd) {
    FileLine line;
    std::string_view text = store_->add(content, lineEnd);
    line.data = text.data();
    line.size = static_cast<std::uint32_t>(text.size());
    line.end = FileLine::endOf(text);
    return line;
}

// Changes only the text fields; the line's id and label stay as they are.
void FileImage::setText(FileLine& line, std::string_view content, std::string_view lineEnd) {
    const FileLine made = makeLine(content, lineEnd);
    line.data = made.data;
    line.size = made.size;
    line.end = made.end;
}

// Keeps the line's own line end; the line is marked changed only for Marks::Renew.
void FileImage::setContent(std::size_t index, std::string_view content, Marks marks) {
    FileLine& line = lines[index];
    setText(line, content, line.lineEnd());
    modified = true;
    if (marks == Marks::Renew) noteChanged(index, index + 1);
}

// Gives a line that has no end the file's prevailing end, so text can follow it. Lines that
// already have an end are left alone and not marked.
void FileImage::giveLineEnd(std::size_t index) {
    FileLine& line = lines[index];
    if (line.end != FileLine::End::None) return;
    setText(line, line.text(), prevailingLineEnd());
    modified = true;
    noteChanged(index, index + 1);
}

// Keeps the label as a view into the line when it lies within the content or equal text is found
// there; otherwise a copy goes into `store`. For example, content "ALIAS,x" and a separate label
// "x" give a view at offset 6. An empty label clears the line's label.
void FileImage::setLabel(FileLine& line, std::string_view label, TextStore& store) {
    if (label.empty()) {
        line.clearLabel();
        return;
    }
    // Most labels are a part of the line as the parser handed it on.
    const std::string_view content = line.content();
    const auto address = [](const char* p) { return reinterpret_cast<std::uintptr_t>(p); };
    const bool inLine = address(label.data()) >= address(content.data()) &&
                        address(label.data() + label.size()) <= address(content.data() + content.size());
    const std::size_t at =
        inLine ? static_cast<std::size_t>(label.data() - content.data()) : content.find(label);
    std::string_view kept =
        at != std::string_view::npos ? content.substr(at, label.size()) : store.add(label);
    line.labelData = kept.data();
    line.labelSize = static_cast<std::uint32_t>(kept.size());
}

// Stores a copy of the label without the character at `skip`, so "A&B" with skip 1 gives "AB".
void FileImage::setLabelWithout(FileLine& line, std::string_view label, std::size_t skip, TextStore& store) {
    std::string_view kept = store.add(label.substr(0, skip), label.substr(skip + 1));
    line.labelData = kept.data();
    line.labelSize = static_cast<std::uint32_t>(kept.size());
}

// Shifts the changed ranges before inserting: a range at or after `at` moves by n, and a range
// spanning `at` grows by n. For example, inserting 3 lines at 4 turns [2,5) and [7,8) into [2,8)
// and [10,11), and marking [4,7) then merges into [2,8).
void FileImage::insert(std::size_t at, std::vector<FileLine> added) {
    if (added.empty()) return;
    std::size_t n = added.size();
    for (auto& range : changed_) {
        if (range.first >= at) {
            range.first += n;
            range.second += n;
        } else if (range.second > at) {
            range.second += n;
        }
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    modified = true;
    linesMoved();
    noteChanged(at, at + n);
}

// Remaps each range bound: bounds before `begin` stay, bounds inside the erased lines move to
// `begin`, and later bounds move down by n, so erasing [3,5) turns [4,9) into [3,7). An empty
// range at `begin` then records where lines were removed.
void FileImage::erase(std::size_t begin, std::size_t end) {
    if (begin >= end) return;
    std::size_t n = end - begin;
    auto moved = [&](std::size_t p) { return p < begin ? p : p < end ? begin : p - n; };
    for (auto& range : changed_) range = {moved(range.first), moved(range.second)};
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(begin),
                lines.begin() + static_cast<std::ptrdiff_t>(end));
    modified = true;
    linesMoved();
    noteChanged(begin, begin);
}

// A range past the last one is appended, and one starting inside the last range extends it. Any
// other range is inserted in order and the list is re-merged, so adding [2,3) to [0,2),[5,6) gives
// [0,3),[5,6).
void FileImage::noteChanged(std::size_t begin, std::size_t end) {
    // Kept sorted; ranges that overlap or touch become one. Changes mostly come in file order.
    if (changed_.empty() || begin > changed_.back().second) {
        changed_.emplace_back(begin, end);
        return;
    }
    if (begin >= changed_.back().first) {
        changed_.back().second = std::max(changed_.back().second, end);
        return;
    }
    auto at = std::lower_bound(changed_.begin(), changed_.end(), std::make_pair(begin, end));
    at = changed_.insert(at, {begin, end});
    std::vector<std::pair<std::size_t, std::size_t>> merged;
    merged.reserve(changed_.size());
    for (const auto& range : changed_) {
        if (!merged.empty() && range.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    }
    changed_ = std::move(merged);
}

// Builds the table lazily. Each slot holds a line index plus one, so 0 means empty: a line at
// index 4 with id 3*kIdStep puts 5 in slot 3. A slot is used only when its line still has that id;
// otherwise the lines are searched one by one, giving npos when none matches.
std::size_t FileImage::indexOf(std::int32_t id) const {
    // Ids come from this image's counter, so they are multiples of the step: a table by id finds them.
    if (!indexValid_) {
        index_.assign(static_cast<std::size_t>(nextId_ / kIdStep) + 1, 0);
        // Walks backward, so the earliest line with a repeated id is the one the slot keeps.
        for (std::size_t i = lines.size(); i-- > 0;) {  // the first of equal ids wins
            std::int32_t lineId = lines[i].lineId;
            if (lineId > 0 && lineId % kIdStep == 0 && lineId <= nextId_)
                index_[static_cast<std::size_t>(lineId / kIdStep)] = static_cast<std::uint32_t>(i + 1);
        }
        indexValid_ = true;
    }
    if (id > 0 && id % kIdStep == 0 && static_cast<std::size_t>(id / kIdStep) < index_.size()) {
        std::uint32_t slot = index_[static_cast<std::size_t>(id / kIdStep)];
        if (slot != 0 && lines[slot - 1].lineId == id) return slot - 1;
    }
    // An id the counter did not give (a record made elsewhere) is looked for line by line.
    auto found =
        std::find_if(lines.begin(), lines.end(), [id](const FileLine& line) { return line.lineId == id; });
    return found == lines.end() ? npos : static_cast<std::size_t>(found - lines.begin());
}

// CRLF wins only with a strict majority, so a tie or a file with no line ends gives "\n".
std::string_view FileImage::prevailingLineEnd() const {
    std::size_t crlf = 0, lf = 0;
    for (const auto& line : lines) {
        crlf += line.end == FileLine::End::CrLf;
        lf += line.end == FileLine::End::Lf;
    }
    return crlf > lf ? "\r\n" : "\n";
}

}  // namespace Halyard
