// Reading and writing the .reg text format, and the key tree the store keeps in memory.
#include "migrate/platform/reg_file.h"

#include <algorithm>
#include <cstdio>

#include "migrate/platform/text.h"

namespace platform {
namespace {

/// Splits off the first '\'-separated component of `path`.
std::pair<std::string_view, std::string_view> firstComponent(std::string_view path) {
    // With no separator the whole path is the head and the rest is empty, which ends a recursive
    // walk; "A\B\C" splits into "A" and "B\C".
    const auto cut = path.find('\\');
    if (cut == std::string_view::npos) return {path, {}};
    return {path.substr(0, cut), path.substr(cut + 1)};
}

// Scans one level from the start, matching names without regard to case, and returns the end
// iterator when none matches.
auto findChild(std::vector<RegKeyNode>& children, std::string_view name) {
    return std::find_if(children.begin(), children.end(),
                        [&](const RegKeyNode& n) { return iequals(n.name, name); });
}

/// UTF-16LE (after its byte order mark) to UTF-8; unpaired surrogates become U+FFFD.
std::string utf16leToUtf8(std::string_view bytes) {
    // Decoding walks two bytes at a time, low byte first, so a trailing odd byte is ignored.
    std::string out;
    auto unit = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A high surrogate followed by a low one joins into one code point: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the second unit is skipped.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c < 0xE000) {
            // Reached for a high surrogate without a following low one, or for a low surrogate not
            // consumed by a pair.
            c = 0xFFFD;
        }
        // UTF-8 length by range: one byte below 0x80, two below 0x800, three below 0x10000, four
        // otherwise; U+00E9 becomes C3 A9.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

/// Reads a quoted string starting at `pos` (at the opening quote). Escapes: \\ \" and, so that a value
/// with a line break stays on one line, \n and \r; any other backslash is kept as it is.
bool readQuoted(std::string_view line, std::size_t* pos, std::string* out) {
    // Starts past the opening quote; on success `pos` moves to just after the closing quote, so
    // the caller can check what follows.
    std::size_t i = *pos + 1;
    out->clear();
    while (i < line.size()) {
        const char c = line[i];
        if (c == '"') {
            *pos = i + 1;
            return true;
        }
        // A backslash as the last character, or before any other character, falls through and is
        // copied as it is; the next character is then read on the following pass.
        if (c == '\\' && i + 1 < line.size()) {
            const char n = line[i + 1];
            if (n == '\\' || n == '"' || n == 'n' || n == 'r') {
                *out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
                i += 2;
                continue;
            }
        }
        *out += c;
        ++i;
    }
    // Running out of line without a closing quote is an error, and `pos` is left unchanged.
    return false;
}

// Escapes exactly the four characters readQuoted decodes, so a string written here and read back
// there comes out unchanged.
std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out + '"';
}

bool parseDword(std::string_view hex, std::uint32_t* number) {
    // At most eight digits keeps the value within 32 bits, so the accumulation cannot overflow;
    // "ffffffff" gives 4294967295.
    if (hex.empty() || hex.size() > 8) return false;
    std::uint32_t n = 0;
    for (char c : hex) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        n = n * 16 + static_cast<std::uint32_t>(digit);
    }
    *number = n;
    return true;
}

/// Parses one value line `"name"=data` or `@=data` into `entry`. Returns an error text or empty.
std::string parseValueLine(std::string_view line, RegEntry* entry) {
    std::string name;
    std::size_t pos = 0;
    // The caller passes a trimmed, non-empty line, so the first character exists. An @ names the
    // default value, kept as the empty name.
    if (line[0] == '@') {
        pos = 1;
    } else if (line[0] == '"') {
        if (!readQuoted(line, &pos, &name)) return "value name without its closing quote";
    } else {
        return "expected a key in brackets, a quoted value name or @";
    }
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    // Spaces or tabs may separate the name from '='; anything else there is a syntax error.
    if (pos >= line.size() || line[pos] != '=') return "expected '=' after the value name";
    const std::string data = trim(line.substr(pos + 1));
    // A lone "-" marks the value for deletion, recorded with no value.
    if (data == "-") {
        entry->values.emplace_back(name, std::nullopt);
        return {};
    }
    if (!data.empty() && data[0] == '"') {
        std::size_t end = 0;
        std::string text;
        if (!readQuoted(data, &end, &text)) return "string value without its closing quote";
        // After readQuoted `end` is just past the closing quote, and that must be the end of the
        // trimmed data.
        if (end != data.size()) return "unexpected text after the string value";
        entry->values.emplace_back(name, RegValue::str(std::move(text)));
        return {};
    }
    // The six prefix characters are dropped and the rest must be bare hex digits; dword:0000002a
    // gives 42.
    if (istartsWith(data, "dword:")) {
        std::uint32_t n = 0;
        if (!parseDword(data.substr(6), &n)) return "dword value must be 1 to 8 hexadecimal digits";
        entry->values.emplace_back(name, RegValue::dword(n));
        return {};
    }
    // Binary and other hex types are recognised only to give a clearer message.
    if (istartsWith(data, "hex")) return "value type not supported (only strings and dword: values)";
    return "value data must be a quoted string, dword:XXXXXXXX or -";
}

}  // namespace

RegKeyNode* RegKeyNode::find(std::string_view path) {
    // An empty path ends the recursion at the current key, so the empty rest after the last
    // component returns that child.
    if (path.empty()) return this;
    auto [head, rest] = firstComponent(path);
    auto it = findChild(children, head);
    return it == children.end() ? nullptr : it->find(rest);
}

const RegKeyNode* RegKeyNode::find(std::string_view path) const {
    // Reuses the lookup of the non-const overload, which changes nothing in the tree.
    return const_cast<RegKeyNode*>(this)->find(path);
}

RegKeyNode& RegKeyNode::ensure(std::string_view path) {
    if (path.empty()) return *this;
    auto [head, rest] = firstComponent(path);
    auto it = findChild(children, head);
    if (it == children.end()) {
        // The new key keeps the name as spelled in `path`. The returned reference points into a
        // vector, so it stays valid only until a sibling is added.
        children.push_back(RegKeyNode{std::string(head), {}, {}});
        return children.back().ensure(rest);
    }
    return it->ensure(rest);
}

bool RegKeyNode::erase(std::string_view path) {
    // An empty path would name this key itself, which cannot remove itself, so it is refused.
    if (path.empty()) return false;
    auto [head, rest] = firstComponent(path);
    auto it = findChild(children, head);
    if (it == children.end()) return false;
    // Only the last component is removed from its parent; the keys above it stay.
    if (!rest.empty()) return it->erase(rest);
    children.erase(it);
    return true;
}

const RegValue* RegKeyNode::value(std::string_view valueName) const {
    for (const auto& [n, v] : values) {
        if (iequals(n, valueName)) return &v;
    }
    return nullptr;
}

// A name matching in any case keeps its stored spelling and position and only has its data
// replaced; a new name is appended at the end.
void RegKeyNode::setValue(const std::string& valueName, const RegValue& value) {
    for (auto& [n, v] : values) {
        if (iequals(n, valueName)) {
            v = value;
            return;
        }
    }
    values.emplace_back(valueName, value);
}

// Removes only the first case-insensitive match.
bool RegKeyNode::eraseValue(std::string_view valueName) {
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const auto& nv) { return iequals(nv.first, valueName); });
    if (it == values.end()) return false;
    values.erase(it);
    return true;
}

bool parseRegText(std::string_view text, std::vector<RegEntry>* entries, std::string* error) {
    // Holds the converted text so that `text`, a view, can refer to it for the rest of the
    // function.
    std::string decoded;
    // FF FE marks UTF-16LE and is converted; an EF BB BF mark is just dropped; anything else is
    // read as UTF-8 as it stands.
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFF &&
        static_cast<unsigned char>(text[1]) == 0xFE) {
        decoded = utf16leToUtf8(text.substr(2));
        text = decoded;
    } else if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    entries->clear();
    // Every error also clears the entries gathered so far, so a caller never sees a partial
    // result.
    auto fail = [&](int line, const std::string& what) {
        if (error) *error = "line " + std::to_string(line) + ": " + what;
        entries->clear();
        return false;
    };
    const auto lines = splitLines(text);
    bool sawHeader = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        const std::string line = trim(lines[i]);
        // Blank lines and lines starting with ';' are skipped everywhere, even before the header.
        if (line.empty() || line[0] == ';') continue;
        // The first significant line must be one of the two header forms; nothing else is accepted
        // before it.
        if (!sawHeader) {
            if (line != kRegHeader && line != "REGEDIT4")
                return fail(lineNo, "not a registry file (expected \"" + std::string(kRegHeader) + "\")");
            sawHeader = true;
            continue;
        }
        if (line[0] == '[') {
            if (line.back() != ']') return fail(lineNo, "key name without its closing ']'");
            RegEntry entry;
            entry.line = lineNo;
            // For "[-HKCU\A]" the key is "HKCU\A": the slice starts after "[-" and leaves out
            // those two characters and the final ']'.
            entry.deleteKey = line.size() > 1 && line[1] == '-';
            entry.key = line.substr(entry.deleteKey ? 2 : 1, line.size() - (entry.deleteKey ? 3 : 2));
            // Keys are checked here, so users of the entries can rely on a known root and on names
            // within the limits.
            const auto split = Registry::splitKey(entry.key);
            if (!split) return fail(lineNo, "unknown root key in \"" + entry.key + "\"");
            if (const std::string what = Registry::subKeyError(split->second); !what.empty())
                return fail(lineNo, what);
            entries->push_back(std::move(entry));
            continue;
        }
        // A value line belongs to the latest key block; one before any block, or under a deleting
        // block, is an error.
        if (entries->empty()) return fail(lineNo, "value outside of any key");
        if (entries->back().deleteKey) return fail(lineNo, "value under a key that is being deleted");
        const std::string what = parseValueLine(line, &entries->back());
        if (!what.empty()) return fail(lineNo, what);
    }
    // Text with no significant line at all has no header and is rejected.
    if (!sawHeader) return fail(1, "not a registry file (expected \"" + std::string(kRegHeader) + "\")");
    return true;
}

void appendRegKey(std::string* out, const std::string& fullPath, const RegKeyNode& node, bool skipIfEmpty) {
    // Only the top key can be skipped, since children recurse with the default; an empty sub key
    // is still written as a bare "[...]" block.
    if (!(skipIfEmpty && node.values.empty())) {
        *out += "[" + fullPath + "]\r\n";
        for (const auto& [name, value] : node.values) {
            *out += name.empty() ? std::string("@") : quoted(name);
            // DWORDs are written as eight zero-padded hex digits, 42 as dword:0000002a, the form
            // parseDword reads back; every other type is written as a quoted string.
            if (value.type == RegType::DWord) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "%08x", value.number);
                *out += std::string("=dword:") + hex + "\r\n";
            } else {
                *out += "=" + quoted(value.text) + "\r\n";
            }
        }
        *out += "\r\n";
    }
    // Each child is named by appending its stored name to this key's path, written in stored
    // order, depth first.
    for (const auto& child : node.children) appendRegKey(out, fullPath + "\\" + child.name, child);
}

}  // namespace platform
