// A menu text parsed two ways: as the library reads a file image (a line at a time, common lines whole)
// and as a plain reading of the same characters one by one. Both must give the same events and
// diagnostics.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "migrate/ckcore/file_stream.h"
#include "migrate/ckcore/menu_parser.h"
#include "migrate/ckcore/testing/string_source.h"

namespace Halyard::testing {

/// The library's file stream, keeping a copy of each event it marks lines with.
class RecordingStream : public FileStream {
  public:
    using FileStream::FileStream;
    void acceptEvent(const ParseEvent& event) override {
        events.push_back(record(event));
        FileStream::acceptEvent(event);
    }
    std::vector<RecordedEvent> events;
};

/// What one parse gave.
struct Reading {
    int result = 0;
    std::vector<RecordedEvent> events;
    std::string diagnostics;
};

/// The characters the parser reads from a file's `text`: each line without its line end (LF or CR LF),
/// then a newline.
inline std::string charactersOf(std::string_view text) {
    std::string out;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t nl = text.find('\n', begin);
        std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::size_t contentEnd =
            nl != std::string_view::npos && end > begin && text[end - 1] == '\r' ? end - 1 : end;
        out.append(text.substr(begin, contentEnd - begin));
        out += '\n';
        begin = nl == std::string_view::npos ? text.size() : nl + 1;
    }
    return out;
}

/// Parses what `source` gives, keeping the events it recorded.
template <class RecordingSource>
Reading readFrom(RecordingSource& source, LeadBytes lead) {
    std::ostringstream diagnostics;
    Reading r;
    r.result = parseMenu(source, lead, diagnostics);
    r.events = std::move(source.events);
    r.diagnostics = diagnostics.str();
    return r;
}

/// Parses `image` as the library does.
inline Reading readImage(FileImage& image, LeadBytes lead) {
    RecordingStream stream(image);
    return readFrom(stream, lead);
}

/// Parses the characters of a file's `text` one by one.
inline Reading readCharacters(std::string_view text, LeadBytes lead) {
    StringSource source(charactersOf(text));
    return readFrom(source, lead);
}

}  // namespace Halyard::testing
