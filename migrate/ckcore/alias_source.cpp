// Listing, copying, replacing and removing alias file entries.
#include "migrate/ckcore/alias_source.h"

#include <cstdio>
#include <map>

#include "migrate/ckcore/menu_edit.h"
#include "migrate/platform/text.h"

namespace Halyard {
namespace {

// Every failure this source reports for a bad id, a missing sink or a line of the wrong kind uses
// this one message.
Status internalError() {
    return Status::fail(platform::E_FAIL, msg::kInternalError);
}

// The value seen most often, or `fallback` when there is none.
template <class T>
T mostCommon(const std::map<T, int>& counts, T fallback) {
    // Ties go to the smaller key, because the map is visited in key order and only a strictly
    // greater count replaces the best. For example, {",": 2, ", ": 2} gives ",", and an empty map
    // gives the fallback.
    int best = 0;
    for (const auto& [value, count] : counts) {
        if (count > best) best = count, fallback = value;
    }
    return fallback;
}

}  // namespace

bool AliasSource::isEntry(std::size_t index) const {
    // An index past the end, FileImage::npos included, is not an entry. Neither is a line of
    // another kind, so comments and blank lines are skipped.
    return index < image_->lines.size() && image_->lines[index].lineKind == lineKind_;
}

platform::HRESULT AliasSource::GetColumns(char16_t** columns) {
    if (!columns) return platform::E_POINTER;
    return guarded([&] {
        *columns = platform::allocString(wide(platform::join(columns_, "\t")));
        if (!*columns) return Status::fail(platform::E_OUTOFMEMORY, msg::kOutOfMemory).report();
        return platform::S_OK;
    });
}

platform::HRESULT AliasSource::Fill(IHalyardListSink* sink) {
    return guarded([&] {
        if (!sink) return internalError().report();
        // The root carries the file's path. If SetRoot fails, its result is returned and no rows
        // are added.
        platform::HRESULT hr = sink->SetRoot(HALYARD_STATUS_ALIAS_ROOT, wide(image_->path).c_str());
        if (platform::failed(hr)) return hr;
        ReportEntries(sink, 0, image_->lines.size(), HALYARD_STATUS_ITEM);
        return platform::S_OK;
    });
}

void AliasSource::ReportEntries(IHalyardListSink* sink, std::size_t from, std::size_t to,
                                std::int32_t status) const {
    if (!sink) return;
    platform::ComPtr<IHalyardRowSink> rows;
    // A sink that also offers IHalyardRowSink gets every cell of a row. Otherwise only the first
    // cell, the name, is added as an item.
    sink->QueryInterface(IHalyardRowSink::iid, rows.put());
    // Lines in the range that are not entries of this source's kind are skipped, and a `to` beyond
    // the image is cut off.
    for (std::size_t i = from; i < to && i < image_->lines.size(); ++i) {
        if (!isEntry(i)) continue;
        const FileLine& line = image_->lines[i];
        std::vector<std::u16string> texts;
        for (const auto& cell : cells(line)) texts.push_back(wide(cell));
        if (rows) {
            std::vector<const char16_t*> pointers;
            for (const auto& t : texts) pointers.push_back(t.c_str());
            rows->AddRow(line.lineId, pointers.data(), static_cast<std::int32_t>(pointers.size()), status);
        } else {
            sink->AddItem(line.lineId, texts[0].c_str(), status);
        }
    }
}

platform::HRESULT AliasSource::GetSortCompare(std::int32_t, IHalyardSortCompare** comparer) {
    if (!comparer) return platform::E_POINTER;
    return guarded([&] {
        *comparer = FileImageSort::create(image_, [this](const FileLine& line, std::int32_t column) {
            auto row = cells(line);
            if (column < 0 || static_cast<std::size_t>(column) >= row.size()) return std::string();
            std::string key = row[static_cast<std::size_t>(column)];
            if (numericColumn(static_cast<std::size_t>(column))) {
                char padded[32];
                std::snprintf(padded, sizeof padded, "%04ld", std::strtol(key.c_str(), nullptr, 10));
                key = padded;
            }
            return key;
        });
        return platform::S_OK;
    });
}

FileLine AliasSource::newLine(const FileLine& from) {
    // `from` must be an accepted entry. Its text is parsed again and rewritten in this file's
    // style rather than copied as it was.
    AliasEntry entry = *parseAliasLine(from.content()).entry;
    // The file's style: where the `*` of aliases stands, and what follows the commas of external commands.
    std::map<std::size_t, int> columns;
    std::map<std::string, int> separators;
    for (const auto& line : image_->lines) {
        std::string_view text = line.content();
        if (line.lineKind == kAliasLine) {
            ++columns[text.find('*')];
        } else if (line.lineKind == kExternalCommandLine) {
            std::size_t comma = text.find(',');
            // A blank or tab right after the first comma marks a line as using the ", " style.
            bool blank = comma + 1 < text.size() && (text[comma + 1] == ' ' || text[comma + 1] == '\t');
            ++separators[blank ? ", " : ","];
        }
    }
    // For example, if most aliases have their `*` at column 8, "CP,*COPY" becomes "CP," plus five
    // blanks and then "*COPY". With no alias lines the column is 0, which gives one blank. The
    // line uses the image's prevailing line end and a fresh id, and is then marked with its kind.
    FileLine line = image_->makeLine(
        formatAliasLine(entry, mostCommon<std::size_t>(columns, 0), mostCommon<std::string>(separators, ",")),
        image_->prevailingLineEnd());
    line.lineId = image_->newId();
    markAliasLine(line);
    return line;
}

std::size_t AliasSource::add(const FileImage& from, std::size_t fromIndex, std::size_t after) {
    FileImage& image = *image_;
    // Without a position, the entry goes after the last entry of this kind. If there is none, it
    // goes after the file's last line, and into an empty image at 0.
    if (after == FileImage::npos) {
        after = image.lines.empty() ? 0 : image.lines.size() - 1;
        for (std::size_t i = 0; i < image.lines.size(); ++i) {
            if (isEntry(i)) after = i;
        }
    }
    std::vector<FileLine> one;
    one.push_back(newLine(from.lines[fromIndex]));
    std::size_t at = image.lines.empty() ? 0 : after + 1;
    return insertPlainLines(image, at, std::move(one));
}

std::size_t AliasSource::replace(const FileImage& from, std::size_t fromIndex, std::size_t toIndex) {
    FileImage& image = *image_;
    FileLine line = newLine(from.lines[fromIndex]);
    // The new text keeps the line end of the line it replaces, then takes that line's slot with
    // its new id.
    image.setText(line, line.content(), image.lines[toIndex].lineEnd());  // the replaced line's own line end
    image.lines[toIndex] = line;
    image.modified = true;
    image.noteChanged(toIndex, toIndex + 1);
    image.linesMoved();
    return toIndex;
}

platform::HRESULT AliasSource::Replace(IHalyardEnvSource* from, std::int32_t fromItem, std::int32_t toItem) {
    return guarded([&] {
        FileImage* source = imageOf(from);
        std::size_t to = indexOf(toItem);
        std::size_t fromIndex = source ? source->indexOf(fromItem) : FileImage::npos;
        if (!source || !isEntry(to) || fromIndex >= source->lines.size() ||
            source->lines[fromIndex].lineKind != lineKind_)
            return internalError().report();
        std::size_t at;
        // When both sides are this file, Replace becomes a move: the source line is taken out and
        // put back right after the target line, keeping its bytes and id, and the target line
        // stays.
        if (source == image_.get()) {
            // A move within the file: the line keeps its bytes and id.
            FileLine moved = image_->lines[fromIndex];
            eraseLines(*image_, fromIndex, fromIndex + 1);
            std::vector<FileLine> one{std::move(moved)};
            // Erasing shifts the indices, so the target is looked up again by its id rather than
            // reusing `to`.
            at = image_->indexOf(toItem) + 1;
            at = insertPlainLines(*image_, at, std::move(one));
            // The moved item's old row is removed from the sink. ReportEntries below re-adds it at
            // its new place, and in the copy case reports the new line after the replaced row is
            // removed.
            if (sink_) sink_->RemoveItem(fromItem);
        } else {
            at = replace(*source, fromIndex, to);
            if (sink_) sink_->RemoveItem(toItem);
        }
        ReportEntries(sink_.get(), at, at + 1, HALYARD_STATUS_ITEM_COPIED);
        return platform::S_OK;
    });
}

platform::HRESULT AliasSource::Add(IHalyardEnvSource* from, std::int32_t fromItem, std::int32_t position,
                                   std::int32_t flags) {
    return guarded([&] {
        FileImage* source = imageOf(from);
        std::size_t fromIndex = source ? source->indexOf(fromItem) : FileImage::npos;
        if (!source || fromIndex >= source->lines.size() || source->lines[fromIndex].lineKind != lineKind_)
            return internalError().report();
        std::size_t after = FileImage::npos;
        // Position 0 means no anchor, so the entry goes after the last entry. A nonzero position
        // that names no line fails.
        if (position != 0) {
            after = indexOf(position);
            if (after == FileImage::npos) return internalError().report();
        }
        std::size_t at = add(*source, fromIndex, after);
        // HALYARD_ADD_AS_READ reports the new row as a plain item, and any other flag reports it
        // as copied.
        ReportEntries(sink_.get(), at, at + 1,
                      flags == HALYARD_ADD_AS_READ ? HALYARD_STATUS_ITEM : HALYARD_STATUS_ITEM_COPIED);
        return platform::S_OK;
    });
}

platform::HRESULT AliasSource::AddInto(IHalyardEnvSource*, std::int32_t, std::int32_t, std::int32_t) {
    return platform::E_NOTIMPL;
}

platform::HRESULT AliasSource::Remove(std::int32_t item) {
    return guarded([&] {
        std::size_t index = indexOf(item);
        // An id that is not an entry of this kind fails without changing the image.
        if (!isEntry(index)) return internalError().report();
        eraseLines(*image_, index, index + 1);
        if (sink_) sink_->RemoveItem(item);
        return platform::S_OK;
    });
}

std::vector<std::string> VexaAliasSource::cells(const FileLine& line) const {
    auto entry = aliasEntryOf(line);
    // A line that no longer parses still gives one cell per column, empty here, so rows keep their
    // column count.
    if (!entry) return {"", ""};
    return {entry->name, entry->command};
}

std::vector<std::string> ShellAliasSource::cells(const FileLine& line) const {
    auto entry = aliasEntryOf(line);
    // Shell rows have four cells: name, command, prompt and return code ("0" when the line does
    // not parse). The memory value is not shown.
    if (!entry) return {"", "", "", "0"};
    return {entry->name, entry->command, entry->prompt, std::to_string(entry->returnCode)};
}

platform::HRESULT FileImageSort::Compare(std::int32_t first, std::int32_t second, std::int32_t column,
                                         std::int32_t* result) {
    if (!result) return platform::E_POINTER;
    return guarded([&] {
        // Ids are resolved to lines on every call, so the sort uses the image as it is now, and an
        // unknown id fails.
        std::size_t a = image_->indexOf(first), b = image_->indexOf(second);
        if (a == FileImage::npos || b == FileImage::npos) return internalError().report();
        // Keys are compared without regard to case, and the result is reduced to -1, 0 or 1.
        int c = platform::icompare(keyOf_(image_->lines[a], column), keyOf_(image_->lines[b], column));
        *result = c < 0 ? -1 : c > 0 ? 1 : 0;
        return platform::S_OK;
    });
}

}  // namespace Halyard
