// Reading a file into lines and finding lines by id.
#include "migrate/ckcore/file_image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "migrate/ckcore/messages.h"

namespace Halyard {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Splits `chunk` at line ends, continuing `lines`' last line while it has none.
void appendText(std::vector<FileLine>& lines, std::string_view chunk, bool& lastComplete) {
    while (!chunk.empty()) {
        std::size_t nl = chunk.find('\n');
        std::string_view piece = nl == std::string_view::npos ? chunk : chunk.substr(0, nl + 1);
        if (lastComplete) lines.emplace_back();
        lines.back().text.append(piece);
        lastComplete = nl != std::string_view::npos;
        chunk.remove_prefix(piece.size());
    }
}

}  // namespace

Status FileImage::read(const std::string& filePath) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(filePath.c_str(), "rb"));
    if (!f) return Status::fail(platform::E_FAIL, std::strerror(errno));
    std::vector<FileLine> read;
    bool lastComplete = true;
    std::vector<char> buffer(1 << 16);
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f.get())) > 0) {
        appendText(read, std::string_view(buffer.data(), n), lastComplete);
    }
    if (std::ferror(f.get())) return Status::fail(platform::E_FAIL, std::strerror(errno ? errno : EIO));
    adopt(std::move(read));
    path = filePath;
    return Status::ok();
}

void FileImage::assign(std::string_view content) {
    std::vector<FileLine> read;
    bool lastComplete = true;
    appendText(read, content, lastComplete);
    adopt(std::move(read));
}

void FileImage::adopt(std::vector<FileLine> read) {
    lines = std::move(read);
    nextId_ = 0;
    for (auto& line : lines) line.lineId = newId();
    modified = false;
    linesMoved();
}

std::string FileImage::content() const {
    std::size_t size = 0;
    for (const auto& line : lines) size += line.text.size();
    std::string out;
    out.reserve(size);
    for (const auto& line : lines) out += line.text;
    return out;
}

std::size_t FileImage::indexOf(std::int32_t id) const {
    if (!indexValid_) {
        index_.clear();
        index_.reserve(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) index_.emplace(lines[i].lineId, i);
        indexValid_ = true;
    }
    auto it = index_.find(id);
    return it == index_.end() ? npos : it->second;
}

std::string FileImage::prevailingLineEnd() const {
    std::size_t crlf = 0, lf = 0;
    for (const auto& line : lines) {
        std::string_view end = line.lineEnd();
        if (end == "\r\n")
            ++crlf;
        else if (end == "\n")
            ++lf;
    }
    return crlf > lf ? "\r\n" : "\n";
}

}  // namespace Halyard
