// The colourer: tags, keywords, numbers and operators of one line.
#include "migrate/kvz/editor/colourer.h"

#include <cctype>

namespace kvz {

namespace {

// Appends a run, or lengthens the previous one when it has the same group and ends where this one
// starts, so that {0,3,"Text"} followed by (3,5,"Text") becomes {0,5,"Text"}; an empty or reversed
// range adds nothing.
void addRun(std::vector<ColourRun>& runs, std::size_t start, std::size_t end, const std::string& group) {
    if (end <= start) return;
    if (!runs.empty() && runs.back().group == group && runs.back().start + runs.back().length == int(start)) {
        runs.back().length += static_cast<int>(end - start);
        return;
    }
    runs.push_back({static_cast<int>(start), static_cast<int>(end - start), group});
}

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool contains(const std::string& set, char c) {
    return set.find(c) != std::string::npos;
}

}  // namespace

// Grows the text at `pos` one character at a time and looks each prefix up. Entries marked
// kPartialTag stand for prefixes of longer begin tags, so the loop goes on past them, and the last
// complete tag seen is the longest one.
int Colourer::tagAt(std::string_view line, std::size_t pos, std::size_t* length) const {
    const auto& table = config_.tagTable();
    int found = -1;
    for (std::size_t n = 1; pos + n <= line.size(); ++n) {
        const auto entry = table.find(std::string(line.substr(pos, n)));
        if (entry == table.end()) break;  // no begin tag starts with this text
        if (entry->second != SECEditLangConfig::kPartialTag) {
            found = entry->second;
            *length = n;
        }
    }
    return found;
}

// A tag with no end tag colours to the end of its line. The escape character skips the character
// after it, so an escaped end tag does not close the region.
std::size_t Colourer::regionEnd(std::string_view line, std::size_t pos, const TagDef& tag) const {
    if (tag.endTag.empty()) return line.size();
    const char escape = tag.escapeChar.empty() ? '\0' : tag.escapeChar[0];
    for (std::size_t i = pos; i < line.size(); ++i) {
        if (escape != '\0' && line[i] == escape) {
            ++i;  // the escaped character belongs to the region
            continue;
        }
        if (line.compare(i, tag.endTag.size(), tag.endTag) == 0) return i + tag.endTag.size();
    }
    return std::string_view::npos;
}

LineState Colourer::colourLine(std::string_view line, LineState state, std::vector<ColourRun>& runs) const {
    runs.clear();
    const auto& tags = config_.tags();
    std::size_t pos = 0;
    // Colours from `from`, where the begin tag is included, to the region's end. An unclosed
    // region takes the rest of the line and stays open into the next line only when its tag is
    // multi-line.
    auto openRegion = [&](int tag, std::size_t from, std::size_t bodyStart) -> bool {
        const TagDef& def = tags[tag];
        const std::size_t end = regionEnd(line, bodyStart, def);
        if (end == std::string_view::npos) {
            addRun(runs, from, line.size(), def.colorGroup);
            pos = line.size();
            state.openTag = def.multiLine ? tag : -1;
            return false;
        }
        addRun(runs, from, end, def.colorGroup);
        pos = end;
        state.openTag = -1;
        return true;
    };
    // A region left open by the previous line resumes at column 0 with no begin tag. A tag index
    // outside the configuration's table is dropped rather than looked up.
    if (state.openTag >= 0 && state.openTag < static_cast<int>(tags.size()))
        openRegion(state.openTag, 0, 0);
    else
        state.openTag = -1;

    while (pos < line.size()) {
        std::size_t tagLength = 0;
        if (const int tag = tagAt(line, pos, &tagLength); tag >= 0) {
            openRegion(tag, pos, pos + tagLength);
            continue;
        }
        const char c = line[pos];
        // A character right after a word-middle character continues the previous word. So in
        // "ab1", with b a middle character, the "1" is no number and falls through to the
        // one-character run at the end.
        const bool wordStart = pos == 0 || !contains(config_.kwMiddleChars(), line[pos - 1]);
        // Digits and dots form one number run, so "3.14.5" is a single "Number" run.
        if (isDigit(c) && wordStart) {
            std::size_t end = pos + 1;
            while (end < line.size() && (isDigit(line[end]) || line[end] == '.')) ++end;
            addRun(runs, pos, end, "Number");
            pos = end;
            continue;
        }
        // The word runs over middle characters until a delimiter or the end of the line.
        if (contains(config_.kwStartChars(), c) && wordStart) {
            std::size_t end = pos + 1;
            while (end < line.size() && contains(config_.kwMiddleChars(), line[end]) &&
                   !contains(config_.delimiters(), line[end]))
                ++end;
            // A keyword ends on one of the end characters; a word ending otherwise is plain text.
            const std::string_view word = line.substr(pos, end - pos);
            const std::string group =
                contains(config_.kwEndChars(), word.back()) ? config_.keywordGroup(word) : std::string();
            addRun(runs, pos, end, group.empty() ? "Text" : group);
            pos = end;
            continue;
        }
        // Every other character is coloured alone; addRun merges neighbouring "Text" or "Operator"
        // characters into one run.
        addRun(runs, pos, pos + 1, contains(config_.operators(), c) ? "Operator" : "Text");
        ++pos;
    }
    return state;
}

}  // namespace kvz
