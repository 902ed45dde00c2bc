// Reads and writes the stand-in host's drawing file.
#include "migrate/hostapi/standin/drawing_file.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "migrate/platform/text.h"
#include "migrate/platform/whole_file.h"

namespace vexa {
namespace {

// The first line of a file, blanks trimmed, must equal this exactly; formatDrawing writes it
// first.
constexpr const char* kSignature = "VEXA DRAWING 1";

// One lexed field: `key=value`, or a plain value with an empty key. `quoted` records whether the
// value was written in double quotes.
struct Field {
    std::string key;  // empty for a plain value
    std::string value;
    bool quoted = false;
};

/// Splits one line into fields; false with `error` set on an unterminated string or bad escape.
bool lexLine(std::string_view line, std::vector<Field>* fields, std::string* error) {
    // `i` is shared by readQuoted and the outer loop, so each quoted string continues where the
    // outer scan stopped.
    std::size_t i = 0;
    auto readQuoted = [&](std::string* out) {
        ++i;  // opening quote
        while (i < line.size() && line[i] != '"') {
            char c = line[i++];
            if (c != '\\') {
                *out += c;
                continue;
            }
            // A backslash as the last character stops the loop, and the check below then reports
            // the missing closing quote.
            if (i >= line.size()) break;
            char e = line[i++];
            switch (e) {
                case 'n':
                    *out += '\n';
                    break;
                case 't':
                    *out += '\t';
                    break;
                case '"':
                    *out += '"';
                    break;
                case '\\':
                    *out += '\\';
                    break;
                case 'x': {
                    unsigned v = 0;
                    // \x needs exactly two hexadecimal digits, and both must be consumed: "\x7F"
                    // gives byte 0x7F, while "\x7" at the end of the line or "\x7g" fails.
                    if (i + 2 > line.size() ||
                        std::from_chars(line.data() + i, line.data() + i + 2, v, 16).ptr !=
                            line.data() + i + 2) {
                        *error = "bad \\x escape";
                        return false;
                    }
                    *out += static_cast<char>(v);
                    i += 2;
                    break;
                }
                default:
                    *error = std::string("unknown escape \\") + e;
                    return false;
            }
        }
        if (i >= line.size()) {
            *error = "string without its closing quote";
            return false;
        }
        ++i;  // closing quote
        return true;
    };
    // CR counts as a blank so that a stray CR between or after fields is skipped.
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (true) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i >= line.size()) return true;
        Field f;
        // A field that starts with a quote is a plain quoted value; it cannot carry a key.
        if (line[i] == '"') {
            f.quoted = true;
            if (!readQuoted(&f.value)) return false;
        } else {
            std::size_t start = i;
            while (i < line.size() && !isBlank(line[i]) && line[i] != '=' && line[i] != '"') ++i;
            std::string run(line.substr(start, i - start));
            // `key=value`: the value may be quoted, or else bare up to the next blank, where it
            // may hold '=' or '"'. `color=7` gives key "color" and value "7", and `flags=` gives
            // an empty value.
            if (i < line.size() && line[i] == '=') {
                f.key = run;
                ++i;
                if (i < line.size() && line[i] == '"') {
                    f.quoted = true;
                    if (!readQuoted(&f.value)) return false;
                } else {
                    std::size_t vs = i;
                    while (i < line.size() && !isBlank(line[i])) ++i;
                    f.value = std::string(line.substr(vs, i - vs));
                }
            } else {
                f.value = run;
            }
        }
        fields->push_back(std::move(f));
    }
}

// The whole string must be consumed and fit in T: "+12" gives 12, but "12x", "" or a value past
// T's range is refused. '+' is skipped only in base 10, so hexadecimal handles accept no sign and
// no "0x" prefix.
template <typename T>
bool parseNumber(const std::string& s, T* out, int base = 10) {
    if (s.empty()) return false;
    const char* first = s.data();
    if (base == 10 && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), *out, base);
    return ec == std::errc() && ptr == s.data() + s.size();
}

bool parseReal(const std::string& s, double* out) {
    if (s.empty()) return false;
    // No '+' is skipped here, so "+1.5" is refused; from_chars does accept forms such as "1e3",
    // "inf" and "nan".
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

/// Checks hexadecimal bytes (an even number of digits, at most kMaxXDataChunk bytes) and upper-cases them,
/// the form the host keeps.
bool hexBytes(std::string* text) {
    // An empty text passes. Odd lengths fail, and so does anything over 2 * kMaxXDataChunk digits,
    // which is kMaxXDataChunk bytes.
    if (text->size() % 2 != 0 || text->size() > 2 * kMaxXDataChunk) return false;
    for (char& c : *text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return true;
}

// The reverse of readQuoted. Quote and backslash are escaped, newline and tab become \n and \t,
// other control bytes and DEL become upper-case \xHH (byte 1 gives "\x01"), and bytes at 0x80 or
// above are written as they are.
std::string quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Upper-case hexadecimal without leading zeros, the form handleOf reads back: 255 gives "FF".
std::string hex(Handle h) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(h));
    return buf;
}

std::string real(double v) {
    char buf[40];
    // 17 significant digits let a double be read back by parseReal to the same value.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

/// Reads one file's records into a drawing; each method returns false with `err_` set.
class Reader {
  public:
    explicit Reader(Drawing& d) : d_(d) {}

    bool line(const std::vector<Field>& f);
    bool finish();
    const std::string& error() const { return err_; }

  private:
    // Inside an "xdata" or "layerstate" block, lines up to "end" go to that block's handler
    // instead of topLevel.
    enum class Block { None, XData, LayerState };

    bool fail(std::string msg) {
        err_ = std::move(msg);
        return false;
    }
    // A handle is hexadecimal, non-zero and below kReservedHandles, so a file cannot claim one of
    // the host's table handles.
    bool handleOf(const Field& f, Handle* h) {
        if (!parseNumber(f.value, h, 16) || *h == 0 || *h >= kReservedHandles)
            return fail("bad handle \"" + f.value + "\"");
        return true;
    }
    // For records that define an object: the handle must also be unused by any object read so far.
    bool newHandle(const Field& f, Handle* h) {
        if (!handleOf(f, h)) return false;
        if (d_.handleInUse(*h)) return fail("handle " + f.value + " is used twice");
        return true;
    }
    // Checks only the least number of fields; callers reject unknown extra fields themselves.
    bool expect(const std::vector<Field>& f, std::size_t n, const char* what) {
        if (f.size() < n) return fail(std::string("incomplete ") + what + " record");
        return true;
    }
    bool topLevel(const std::vector<Field>& f);
    bool layerRecord(const std::vector<Field>& f);
    bool layerFields(const std::vector<Field>& f, std::size_t from, Layer* layer);
    bool stateLayer(const std::vector<Field>& f);
    bool xdataItem(const std::vector<Field>& f);
    bool viewport(const std::vector<Field>& f);
    bool sysvar(const std::vector<Field>& f);

    Drawing& d_;
    std::string err_;
    Block block_ = Block::None;
    // Points into the drawing's deque, which keeps elements in place as more are added; xdata
    // records attach to it.
    Layer* lastLayer_ = nullptr;
    LayerState* state_ = nullptr;
    std::string xdataApp_;
    XData xdata_;
};

// `f` has at least one field, because parseDrawing skips blank and comment lines and a non-blank
// line always lexes to a field.
bool Reader::line(const std::vector<Field>& f) {
    const std::string& word = f[0].value;
    if (block_ == Block::XData) {
        if (word == "end") {
            // A block's list must open with a 1001 item naming its own application, compared
            // without regard to case, as in `xdata "APP"` followed by `1001 "app"`.
            if (xdata_.empty() || xdata_[0].code != 1001 || symbolKey(xdata_[0].text) != symbolKey(xdataApp_))
                return fail("extended data of \"" + xdataApp_ + "\" must start with 1001 \"" + xdataApp_ +
                            "\"");
            // Appended first so that the total below covers every application's data on the layer,
            // not just this block's.
            lastLayer_->xdata.emplace_back(xdataApp_, std::move(xdata_));
            std::size_t total = 0;
            for (const auto& [app, list] : lastLayer_->xdata) total += list.bytes();
            if (total > kMaxXDataBytes)
                return fail("layer \"" + lastLayer_->name + "\" carries too much extended data");
            // The moved-from list is cleared so the next block starts from an empty list.
            xdata_.clear();
            block_ = Block::None;
            return true;
        }
        return xdataItem(f);
    }
    if (block_ == Block::LayerState) {
        if (word == "end") {
            block_ = Block::None;
            return true;
        }
        if (word != "layer") return fail("expected \"layer\" or \"end\" in a layer state");
        return stateLayer(f);
    }
    return topLevel(f);
}

bool Reader::topLevel(const std::vector<Field>& f) {
    const std::string& word = f[0].value;
    Handle h = 0;
    if (word == "handseed") {
        if (!expect(f, 2, "handseed") || !handleOf(f[1], &h)) return false;
        // The record gives the next handle to use: "handseed 2A" makes 0x2A next unless an object
        // read earlier already went higher. handleOf refused 0, so h - 1 cannot wrap.
        d_.reserveHandle(h - 1);
        return true;
    }
    if (word == "sysvar") return sysvar(f);
    // The three records share the handle and name checks; a name repeated in any case is refused.
    if (word == "linetype" || word == "regapp" || word == "plotstyle") {
        if (!expect(f, 3, word.c_str()) || !newHandle(f[1], &h)) return false;
        const std::string& name = f[2].value;
        if (name.empty()) return fail("empty " + word + " name");
        if (word == "linetype") {
            if (d_.findLinetype(name)) return fail("linetype \"" + name + "\" is defined twice");
            Linetype lt{h, name, {}};
            for (std::size_t i = 3; i < f.size(); ++i) {
                // Only the fourth field may be a plain description. A later plain field has an
                // empty key and ends in the unknown-field error.
                if (f[i].key.empty() && i == 3) {
                    lt.description = f[i].value;
                } else if (f[i].key == "flags") {
                    // Flags are comma-separated, and empty pieces such as in "dependent,,resolved"
                    // are skipped.
                    for (const std::string& flag : platform::split(f[i].value, ',')) {
                        if (flag == "dependent")
                            lt.dependent = true;
                        else if (flag == "resolved")
                            lt.resolved = true;
                        else if (!flag.empty())
                            return fail("unknown linetype flag \"" + flag + "\"");
                    }
                } else {
                    return fail("unknown linetype field \"" + f[i].key + "\"");
                }
            }
            d_.addLinetype(std::move(lt));
        } else if (word == "regapp") {
            if (d_.findRegApp(name)) return fail("application \"" + name + "\" is registered twice");
            d_.addRegApp({h, name});
        } else {
            if (d_.findPlotStyle(name)) return fail("plot style \"" + name + "\" is defined twice");
            d_.addPlotStyle({h, name});
        }
        return true;
    }
    if (word == "layer") return layerRecord(f);
    // Extended data belongs to the layer record just above it. Its application must be registered
    // earlier in the file and appear only once per layer.
    if (word == "xdata") {
        if (!lastLayer_) return fail("extended data without a layer before it");
        if (!expect(f, 2, "xdata")) return false;
        xdataApp_ = f[1].value;
        if (!d_.findRegApp(xdataApp_)) return fail("application \"" + xdataApp_ + "\" is not registered");
        if (lastLayer_->findXData(xdataApp_)) return fail("second extended data of \"" + xdataApp_ + "\"");
        block_ = Block::XData;
        return true;
    }
    if (word == "viewport") return viewport(f);
    if (word == "current-layer" || word == "current-viewport") {
        if (!expect(f, 2, word.c_str()) || !handleOf(f[1], &h)) return false;
        if (word == "current-layer") {
            // The current layer must be a layer defined above and not erased; formatDrawing writes
            // this record after every layer and viewport.
            Layer* l = d_.layerByHandle(h);
            if (!l || l->erased) return fail("current layer " + f[1].value + " is not a layer");
            d_.setCurrentLayer(h);
        } else {
            if (!d_.viewportByHandle(h)) return fail("current viewport " + f[1].value + " is not a viewport");
            d_.setCurrentViewport(h);
        }
        return true;
    }
    if (word == "layerstates") {
        // The dictionary's handle must come before any "layerstate" record.
        if (!expect(f, 2, "layerstates") || !newHandle(f[1], &h)) return false;
        d_.setLayerStatesDictionary(h);
        return true;
    }
    if (word == "layerstate") {
        if (!d_.layerStatesDictionary()) return fail("layer state before the \"layerstates\" record");
        if (!expect(f, 3, "layerstate") || !newHandle(f[1], &h)) return false;
        if (f[2].value.empty()) return fail("empty layer state name");
        if (d_.findLayerState(f[2].value)) return fail("layer state \"" + f[2].value + "\" is defined twice");
        LayerState st{h, f[2].value, kStateAll, {}};
        for (std::size_t i = 3; i < f.size(); ++i) {
            // Only `mask=N` fields are allowed, in decimal and at most kStateAll (511); anything
            // else, plain fields included, fails.
            if (f[i].key != "mask" || !parseNumber(f[i].value, &st.mask) || st.mask > kStateAll)
                return fail("bad layer state field \"" + f[i].key + "=" + f[i].value + "\"");
        }
        // The pointer stays valid because the state sits in a deque; the block's "layer" lines are
        // added through it.
        state_ = &d_.addLayerState(std::move(st));
        block_ = Block::LayerState;
        return true;
    }
    return fail("unknown record \"" + word + "\"");
}

bool Reader::sysvar(const std::vector<Field>& f) {
    if (!expect(f, 4, "sysvar")) return false;
    // The name must be a bare word. It is stored upper-cased, so "clayer" and "CLAYER" are the
    // same variable, and a later record overwrites an earlier one.
    if (f[1].quoted || !f[1].key.empty() || f[1].value.empty())
        return fail("bad system variable name \"" + f[1].value + "\"");
    std::string name = platform::toUpper(f[1].value);
    const std::string& type = f[2].value;
    if (type == "int") {
        std::int32_t v = 0;
        // "int" takes a decimal 32-bit value; anything out of range fails in parseNumber.
        if (!parseNumber(f[3].value, &v)) return fail("bad integer \"" + f[3].value + "\"");
        d_.sysVars()[name] = v;
    } else if (type == "real") {
        double v = 0;
        if (!parseReal(f[3].value, &v)) return fail("bad real \"" + f[3].value + "\"");
        d_.sysVars()[name] = v;
    } else if (type == "str") {
        // "str" keeps the value as lexed, quoted or bare.
        d_.sysVars()[name] = f[3].value;
    } else {
        return fail("unknown system variable type \"" + type + "\"");
    }
    return true;
}

// Reads `key=value` fields from index `from` on. Linetype and plot style handles must belong to
// objects read earlier, which is why formatDrawing writes those before the layers.
bool Reader::layerFields(const std::vector<Field>& f, std::size_t from, Layer* layer) {
    for (std::size_t i = from; i < f.size(); ++i) {
        const Field& fld = f[i];
        Handle h = 0;
        if (fld.key == "color") {
            // Colours 1 to 255 only: 0 or 256 fails, and so does a value too large for an int.
            if (!parseNumber(fld.value, &layer->props.colorIndex) || layer->props.colorIndex < 1 ||
                layer->props.colorIndex > 255)
                return fail("bad colour \"" + fld.value + "\"");
        } else if (fld.key == "lineweight") {
            // Any int is taken as a lineweight; there is no range check.
            if (!parseNumber(fld.value, &layer->props.lineWeight))
                return fail("bad lineweight \"" + fld.value + "\"");
        } else if (fld.key == "linetype") {
            if (!handleOf(fld, &h)) return false;
            if (!d_.linetypeByHandle(h)) return fail("linetype " + fld.value + " is not defined above");
            layer->props.linetype = h;
        } else if (fld.key == "plotstyle") {
            if (!handleOf(fld, &h)) return false;
            if (!d_.plotStyleByHandle(h)) return fail("plot style " + fld.value + " is not defined above");
            layer->props.plotStyle = h;
        } else if (fld.key == "flags") {
            for (const std::string& flag : platform::split(fld.value, ',')) {
                // Empty pieces are skipped, so "flags=" as formatDrawing writes it for a plain
                // layer sets nothing.
                if (flag.empty()) continue;
                if (flag == "off")
                    layer->props.off = true;
                else if (flag == "frozen")
                    layer->props.frozen = true;
                else if (flag == "vpdflt")
                    layer->props.vpdflt = true;
                else if (flag == "locked")
                    layer->props.locked = true;
                else if (flag == "noplot")
                    layer->props.plottable = false;
                else if (flag == "dependent")
                    layer->dependent = true;
                else if (flag == "resolved")
                    layer->resolved = true;
                else if (flag == "erased")
                    layer->erased = true;
                else
                    return fail("unknown layer flag \"" + flag + "\"");
            }
        } else {
            return fail("unknown layer field \"" + fld.key + "\"");
        }
    }
    return true;
}

bool Reader::layerRecord(const std::vector<Field>& f) {
    Handle h = 0;
    if (!expect(f, 3, "layer") || !newHandle(f[1], &h)) return false;
    Layer layer;
    layer.handle = h;
    layer.name = f[2].value;
    if (layer.name.empty()) return fail("empty layer name");
    // The fields are read before the duplicate check because the erased flag decides it: an erased
    // layer may share its name with another layer.
    if (!layerFields(f, 3, &layer)) return false;
    if (!layer.erased && d_.findLayer(layer.name))
        return fail("layer \"" + layer.name + "\" is defined twice");
    // Following "xdata" records attach to this layer.
    lastLayer_ = &d_.addLayer(std::move(layer));
    return true;
}

bool Reader::stateLayer(const std::vector<Field>& f) {
    if (!expect(f, 2, "layer state layer")) return false;
    LayerStateEntry e;
    // A state keeps names, not handles, so it may name layers, linetypes or plot styles that do
    // not exist; an empty name interns to 0.
    e.layer = d_.internName(f[1].value);
    for (std::size_t i = 2; i < f.size(); ++i) {
        const Field& fld = f[i];
        if (fld.key == "color") {
            if (!parseNumber(fld.value, &e.colorIndex) || e.colorIndex < 1 || e.colorIndex > 255)
                return fail("bad colour \"" + fld.value + "\"");
        } else if (fld.key == "lineweight") {
            // Like layerFields, but without the handle look-ups and without the dependent,
            // resolved and erased flags.
            if (!parseNumber(fld.value, &e.lineWeight)) return fail("bad lineweight \"" + fld.value + "\"");
        } else if (fld.key == "linetype") {
            e.linetype = d_.internName(fld.value);
        } else if (fld.key == "plotstyle") {
            e.plotStyle = d_.internName(fld.value);
        } else if (fld.key == "flags") {
            for (const std::string& flag : platform::split(fld.value, ',')) {
                if (flag.empty()) continue;
                if (flag == "off")
                    e.off = true;
                else if (flag == "frozen")
                    e.frozen = true;
                else if (flag == "vpdflt")
                    e.vpdflt = true;
                else if (flag == "locked")
                    e.locked = true;
                else if (flag == "noplot")
                    e.plottable = false;
                else
                    return fail("unknown layer state flag \"" + flag + "\"");
            }
        } else {
            return fail("unknown layer state field \"" + fld.key + "\"");
        }
    }
    // `state_` was set by the "layerstate" record that opened this block.
    state_->layers.push_back(std::move(e));
    return true;
}

bool Reader::xdataItem(const std::vector<Field>& f) {
    int code = 0;
    // Inside an xdata block every line other than "end" starts with a decimal group code, and
    // xkindOf decides what must follow it.
    if (!parseNumber(f[0].value, &code))
        return fail("expected a group code or \"end\", not \"" + f[0].value + "\"");
    XItem item;
    item.code = code;
    switch (xkindOf(code)) {
        case XKind::Text:
            // A text item takes exactly one quoted string. A 1004 string must be hexadecimal
            // digits and is kept upper-cased; the others are checked for length and zero bytes.
            if (f.size() != 2 || !f[1].quoted) return fail("group code " + f[0].value + " takes one string");
            item.text = f[1].value;
            if (code == 1004) {
                if (!hexBytes(&item.text))
                    return fail("group code 1004 takes at most " + std::to_string(kMaxXDataChunk) +
                                " bytes in hexadecimal digits, not \"" + f[1].value + "\"");
            } else if (item.text.size() > kMaxXDataString) {
                return fail("a string of group code " + f[0].value + " holds at most " +
                            std::to_string(kMaxXDataString) + " bytes");
            } else if (item.text.find('\0') != std::string::npos) {
                return fail("a string of group code " + f[0].value + " cannot hold a zero byte");
            }
            // 1001 may only open the list, which the check at "end" also requires.
            if (code == 1001 && !xdata_.empty())
                return fail("a second 1001 item inside the extended data of \"" + xdataApp_ + "\"");
            break;
        case XKind::Point:
            if (f.size() != 4) return fail("group code " + f[0].value + " takes three reals");
            for (int k = 0; k < 3; ++k)
                if (!parseReal(f[k + 1].value, &item.reals[k]))
                    return fail("bad real \"" + f[k + 1].value + "\"");
            break;
        case XKind::Real:
            if (f.size() != 2 || !parseReal(f[1].value, &item.reals[0]))
                return fail("group code " + f[0].value + " takes one real");
            break;
        case XKind::Int16: {
            // Parsing into int16_t makes values beyond -32768..32767 fail before they are widened
            // into `integer`.
            std::int16_t v = 0;
            if (f.size() != 2 || !parseNumber(f[1].value, &v))
                return fail("group code 1070 takes a 16-bit integer");
            item.integer = v;
            break;
        }
        case XKind::Int32:
            if (f.size() != 2 || !parseNumber(f[1].value, &item.integer))
                return fail("group code 1071 takes a 32-bit integer");
            break;
        case XKind::Unknown:
            return fail("group code " + f[0].value + " is not an extended data code");
    }
    // Only a fully checked item is kept.
    xdata_.push_back(std::move(item));
    return true;
}

bool Reader::viewport(const std::vector<Field>& f) {
    Handle h = 0;
    if (!expect(f, 2, "viewport") || !newHandle(f[1], &h)) return false;
    Viewport vp;
    vp.handle = h;
    for (std::size_t i = 2; i < f.size(); ++i) {
        if (f[i].key == "number") {
            if (!parseNumber(f[i].value, &vp.number))
                return fail("bad viewport number \"" + f[i].value + "\"");
        } else if (f[i].key == "frozen") {
            // A comma-separated list of hexadecimal layer handles. Each must name a layer read
            // above, so viewports must follow the layers, and a handle listed twice is kept once
            // by the set.
            for (const std::string& part : platform::split(f[i].value, ',')) {
                if (part.empty()) continue;
                Handle lh = 0;
                if (!parseNumber(part, &lh, 16) || !d_.layerByHandle(lh))
                    return fail("frozen layer " + part + " is not a layer defined above");
                vp.frozenLayers.insert(lh);
            }
        } else {
            return fail("unknown viewport field \"" + f[i].key + "\"");
        }
    }
    d_.addViewport(std::move(vp));
    return true;
}

bool Reader::finish() {
    // A file that ends inside an xdata or layerstate block fails here.
    if (block_ != Block::None) return fail("block without its \"end\"");
    // What every drawing has, added when the file lacks it.
    Handle continuous = 0;
    // Each of the three linetypes is looked up or added; `continuous` ends as CONTINUOUS's handle
    // because it comes last.
    for (const char* name : {"BYBLOCK", "BYLAYER", "CONTINUOUS"}) {
        Linetype* lt = d_.findLinetype(name);
        if (!lt) lt = &d_.addLinetype({0, name, ""});
        continuous = lt->handle;
    }
    PlotStyleName* normal = d_.findPlotStyle("Normal");
    if (!normal) normal = &d_.addPlotStyle({0, "Normal"});
    // findLayer skips erased layers, so a file whose only "0" is erased gets a new live layer "0".
    if (!d_.findLayer("0")) {
        Layer zero;
        zero.name = "0";
        d_.addLayer(std::move(zero));
    }
    // Layers that had no linetype or plot style, handle 0, point at CONTINUOUS and Normal after
    // this loop.
    for (Layer& l : d_.layers()) {
        if (!l.props.linetype) l.props.linetype = continuous;
        if (!l.props.plotStyle) l.props.plotStyle = normal->handle;
    }
    // findLayer("0") cannot be null here, because the step above added it when missing.
    if (!d_.currentLayer()) d_.setCurrentLayer(d_.findLayer("0")->handle);
    return true;
}

}  // namespace

// Checks the signature line, then lexes each line that is not blank or a comment and hands it to
// the Reader. The first error gives "source:line: message" in `error` and nullopt.
std::optional<Drawing> parseDrawing(const std::string& text, const std::string& source, std::string* error) {
    Drawing d;
    Reader reader(d);
    auto where = [&](std::size_t n) { return source + ":" + std::to_string(n) + ": "; };
    // Lines are taken one at a time (LF or CR LF), so that a large drawing is not held twice.
    std::size_t pos = 0, lineNo = 0;
    // Each line is a view into `text`, with no copy and at most one trailing CR removed. A last
    // line without LF is still returned, and a final LF adds no empty line: "A\nB" and "A\nB\n"
    // both give two lines.
    auto nextLine = [&](std::string_view* line) {
        if (pos >= text.size()) return false;
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        *line = std::string_view(text).substr(pos, end - pos);
        if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
        pos = end + 1;
        ++lineNo;
        return true;
    };
    std::string_view line;
    // Leading and trailing blanks around the signature are ignored.
    if (!nextLine(&line) || platform::trim(line) != kSignature) {
        *error = where(1) + "not a drawing (the first line must be \"" + kSignature + "\")";
        return std::nullopt;
    }
    std::vector<Field> fields;
    while (nextLine(&line)) {
        std::size_t first = line.find_first_not_of(" \t\r");
        // '#' starts a comment only as the first non-blank character; inside a line it is ordinary
        // text.
        if (first == std::string_view::npos || line[first] == '#') continue;
        fields.clear();
        std::string lexError;
        if (!lexLine(line, &fields, &lexError)) {
            *error = where(lineNo) + lexError;
            return std::nullopt;
        }
        if (!reader.line(fields)) {
            *error = where(lineNo) + reader.error();
            return std::nullopt;
        }
    }
    if (!reader.finish()) {
        *error = where(lineNo) + reader.error();
        return std::nullopt;
    }
    // A freshly loaded drawing reports no changes, including the defaults added by finish.
    d.setModified(false);
    return d;
}

// The flag words and their order match what layerFields and stateLayer accept. With no flags the
// result is empty and the line ends in "flags=".
static std::string layerFlags(const LayerProps& p, bool dependent, bool resolved, bool erased) {
    std::vector<std::string> flags;
    if (p.off) flags.push_back("off");
    if (p.frozen) flags.push_back("frozen");
    if (p.vpdflt) flags.push_back("vpdflt");
    if (p.locked) flags.push_back("locked");
    if (!p.plottable) flags.push_back("noplot");
    if (dependent) flags.push_back("dependent");
    if (resolved) flags.push_back("resolved");
    if (erased) flags.push_back("erased");
    return platform::join(flags, ",");
}

// Records come in the order the reader needs: handseed and system variables, then linetypes,
// applications and plot styles before the layers that refer to them, then viewports after layers,
// then the current layer and viewport, and finally the dictionary before its states.
std::string formatDrawing(const Drawing& d) {
    std::ostringstream out;
    out << kSignature << "\n";
    out << "handseed " << hex(d.handseed()) << "\n";
    // sysVars is a std::map, so the variables come out sorted by name.
    for (const auto& [name, value] : d.sysVars()) {
        out << "sysvar " << name << ' ';
        if (auto* i = std::get_if<std::int32_t>(&value))
            out << "int " << *i;
        else if (auto* r = std::get_if<double>(&value))
            out << "real " << real(*r);
        else
            out << "str " << quote(std::get<std::string>(value));
        out << "\n";
    }
    for (const Linetype& lt : d.linetypes()) {
        out << "linetype " << hex(lt.handle) << ' ' << quote(lt.name) << ' ' << quote(lt.description);
        // At least one flag is set here, so the value is "dependent", "resolved" or
        // "dependent,resolved", as the reader splits it.
        if (lt.dependent || lt.resolved)
            out << " flags=" << (lt.dependent ? "dependent" : "") << (lt.dependent && lt.resolved ? "," : "")
                << (lt.resolved ? "resolved" : "");
        out << "\n";
    }
    for (const RegApp& app : d.regApps())
        out << "regapp " << hex(app.handle) << ' ' << quote(app.name) << "\n";
    for (const PlotStyleName& ps : d.plotStyles())
        out << "plotstyle " << hex(ps.handle) << ' ' << quote(ps.name) << "\n";
    for (const Layer& l : d.layers()) {
        // Every layer is written with all its fields, defaults and erased layers included. Its
        // extended data blocks follow at once, so on reading they attach to it as lastLayer_.
        out << "layer " << hex(l.handle) << ' ' << quote(l.name) << " color=" << l.props.colorIndex
            << " linetype=" << hex(l.props.linetype) << " lineweight=" << l.props.lineWeight
            << " plotstyle=" << hex(l.props.plotStyle)
            << " flags=" << layerFlags(l.props, l.dependent, l.resolved, l.erased) << "\n";
        for (const auto& [app, list] : l.xdata) {
            out << "xdata " << quote(app) << "\n";
            for (const XItem& item : list) {
                out << item.code;
                switch (xkindOf(item.code)) {
                    case XKind::Text:
                        out << ' ' << quote(item.text);
                        break;
                    case XKind::Point:
                        out << ' ' << real(item.reals[0]) << ' ' << real(item.reals[1]) << ' '
                            << real(item.reals[2]);
                        break;
                    case XKind::Real:
                        out << ' ' << real(item.reals[0]);
                        break;
                    // Every kind not handled above is written as the item's integer.
                    default:
                        out << ' ' << item.integer;
                        break;
                }
                out << "\n";
            }
            out << "end\n";
        }
    }
    for (const Viewport& vp : d.viewports()) {
        std::vector<std::string> frozen;
        for (Handle h : vp.frozenLayers) frozen.push_back(hex(h));
        out << "viewport " << hex(vp.handle) << " number=" << vp.number
            << " frozen=" << platform::join(frozen, ",") << "\n";
    }
    // The current layer is always written; the current viewport and the dictionary only when they
    // are set.
    out << "current-layer " << hex(d.currentLayer()) << "\n";
    if (d.currentViewport()) out << "current-viewport " << hex(d.currentViewport()) << "\n";
    if (d.layerStatesDictionary()) out << "layerstates " << hex(d.layerStatesDictionary()) << "\n";
    for (const LayerState& st : d.layerStates()) {
        out << "layerstate " << hex(st.handle) << ' ' << quote(st.name) << " mask=" << st.mask << "\n";
        for (const LayerStateEntry& e : st.layers) {
            // A LayerProps is built only to reuse layerFlags. Dependent, resolved and erased are
            // passed as false because stateLayer would refuse them.
            LayerProps p;
            p.off = e.off;
            p.frozen = e.frozen;
            p.vpdflt = e.vpdflt;
            p.locked = e.locked;
            p.plottable = e.plottable;
            // Pool ids are written as their names, and id 0 writes "".
            out << "layer " << quote(d.name(e.layer)) << " color=" << e.colorIndex
                << " linetype=" << quote(d.name(e.linetype)) << " lineweight=" << e.lineWeight
                << " plotstyle=" << quote(d.name(e.plotStyle))
                << " flags=" << layerFlags(p, false, false, false) << "\n";
        }
        out << "end\n";
    }
    return out.str();
}

std::optional<Drawing> loadDrawing(const std::string& path, std::string* error) {
    // A folder opens like a file but cannot be read: it is refused like a missing drawing.
    std::string text;
    // A non-zero result from readWholeFile means the text could not be read.
    if (platform::readWholeFile(path, &text) != 0) {
        *error = path + ": cannot open the drawing";
        return std::nullopt;
    }
    return parseDrawing(text, path, error);
}

bool saveDrawing(const Drawing& drawing, const std::string& path, std::string* error) {
    // The text goes to a temporary beside the target, and the drawing at `path` is replaced only
    // after the whole text has been written.
    const std::string tmp = path + ".vx$";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << formatDrawing(drawing);
        // Flushing before the check lets write errors show in the stream's state while the file is
        // still open.
        out.flush();
        if (!out) {
            std::remove(tmp.c_str());
            *error = path + ": cannot write the drawing";
            return false;
        }
    }
    // On failure the temporary is removed and the error names `path`.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        *error = path + ": cannot replace the drawing";
        return false;
    }
    return true;
}

}  // namespace vexa
