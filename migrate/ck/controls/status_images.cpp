// The item icons, drawn for this program: thirteen 16 x 16 images side by side in one strip of sixteen
// colours; '.' is pure green, the transparent colour.
#include "migrate/ck/controls/status_images.h"

#include <cstring>
#include <string_view>

namespace Halyard {

namespace {

// Images, left to right: 0 unknown status, 1 menu file, 2 other file, 3 menu title, 5 submenu, 7 item,
// 9 toolbar, 11 alias, 12 external command; 4, 6, 8 and 10 are 3, 5, 7 and 9 with the yellow mark of an
// item copied in during this run.
constexpr const char* kStrip[StatusImageList::kHeight] = {
    "........................................................................................................"
    "......................................................................................................."
    ".",
    "..................kkkkkkkkkk......kkkkkkkkkk............................................................"
    "......................................................................................................."
    ".",
    "..................kwwwwwwwwwk.....kwwwwwwwwwk....kkkkkkkkkkkkkk..kkkkkkkkkkkkkk........................."
    "..........................................................................pppppppppppp..."
    "gggggggggggggg.",
    "...gggggggggg.....kwwwwwwwwwk.....kwwwwwwwwwk....kbbbbbbbbbbbbk..kbbbbbbbbbbbbk..kkkkkkkkkkkkk..."
    "kkkkkkkkkkkkk....................................................................pwwwwwwwwwwp..."
    "gkkkkkkkkkkkkg.",
    "...g........g.....kwbbbbbbbwk.....kwtttttttwk....kbbbbbbbbbbbbk..kbbbbbbbbbbbbk..kssssssbssssk..."
    "kssssssbssssk..................................gggggggggggggggggggggggggggggggg..pwwwppppwwwp..."
    "gkkkkkkkkkkkkg.",
    "...g..kkkk..g.....kwwwwwwwwwk.....kwwwwwwwwwk....kbbbbbbbbbbbbk..kbbbbbbbbbbbbk..kssssssbbsssk..."
    "kssssssbbsssk...gggggggggggggg..gggggggggggggg.gkkkkkkkkkkkkkkkgkkkkkkkkkkkkkkk..pwwpwwwwpwwp..."
    "gkwwkkkkkkkkkg.",
    "...g.....k..g.....kwbbbbbbbwk.....kwtttttttwk....kwwwwwwwwwwwwk..kwwwwwwwwwwwwk..kssssssbbbssk..."
    "kssssssbbbssk...gwwwwwwwwwwwwg..gwwwwwwwwwwwwg.gkrrrkkbbbkkoookgkrrrkkbbbkkoook..pwwpwwwwpwwp..."
    "gkkkwwkkkkkkkg.",
    "...g.....k..g.....kwwwwwwwwwk.....kwwwwwwwwwk....kwggggggggwwwk..kwggggggggwwwk..kskkkkkbbbbsk..."
    "kskkkkkbbbbsk...gwttwkkkkkkkwg..gwttwkkkkkkkwg.gkrrrkkbbbkkoookgkrrrkkbbbkkoook..pwwpwwwwpwwp..."
    "gkwwkkkkkkkkkg.",
    "...g...kk...g.....kwbbbbbbbwk.....kwtttttttwk....kwwwwwwwwwwwwk..kwwwwwwwwwwwwk..kskkkkkbbbbsk..."
    "kskkkkkbbbbsk...gwttwkkkkkkkwg..gwttwkkkkkkkwg.gkrrrkkbbbkkoookgkrrrkkbbbkkoook..pwwppppppwwp..."
    "gkkkkkkkkkkkkg.",
    "...g........g.....kwwwwwwwwwk.....kwwwwwwwwwk....kwggggggggwwwk..kwggggggggkkkkk.kssssssbbbssk..."
    "kssssssbbbkkkkk.gwwwwwwwwwwwwg..gwwwwwwwwwkkkkkgkrrrkkbbbkkoookgkrrrkkbbbkkkkkk..pwwpwwwwpwwp..."
    "gkkkkkkkkkkkkg.",
    "...g...kk...g.....kwbbbbbbbwk.....kwtttttttwk....kwwwwwwwwwwwwk..kwwwwwwwwwkyryk.kssssssbbsssk..."
    "kssssssbbskyryk.gggggggggggggg..ggggggggggkyrykgkkkkkkkkkkkkkkkgkkkkkkkkkkkyryk..pwwpwwwwpwwp..."
    "gkkkkkwwwwwkkg.",
    "...g...kk...g.....kwwwwwwwwwk.....kwwwwwwwwwk....kwggggggggwwwk..kwggggggggkyryk.kssssssbssssk..."
    "kssssssbsskyryk...........................kyrykgggggggggggggggggggggggggggkyryk..pwwpwwwwpwwp..."
    "gkkkkkkkkkkkkg.",
    "...gggggggggg.....kwbbbbbbbwk.....kwtttttttwk....kwwwwwwwwwwwwk..kwwwwwwwwwkrrrk.kkkkkkkkkkkkk..."
    "kkkkkkkkkkkrrrk...........................krrrk...........................krrrk..pwwwwwwwwwwp..."
    "gkkkkkkkkkkkkg.",
    "..................kwwwwwwwwwk.....kwwwwwwwwwk....kkkkkkkkkkkkkk..kkkkkkkkkkkyryk........................"
    "...kyryk...........................kyryk...........................kyryk..pppppppppppp..."
    "gggggggggggggg.",
    "..................kkkkkkkkkkk.....kkkkkkkkkkk..............................kyryk........................"
    "...kyryk...........................kyryk...........................kyryk..............................."
    ".",
    "...........................................................................kkkkk........................"
    "...kkkkk...........................kkkkk...........................kkkkk..............................."
    ".",
};

// The sixteen colours; each is named by one character in the strip.
constexpr std::string_view kColourNames = "kmdobptsgr.yBfaw";
// Entry i is the colour of the character at position i of kColourNames. '.' sits at position 10,
// whose entry {0, 255, 0} equals kTransparent, so the background needs no special case in pixel. A
// new colour needs a character and an entry at the same position, and the table stays at the 16
// entries palette() callers read.
constexpr Rgb kPalette[16] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

}  // namespace

// Coordinates outside 0..kWidth-1 by 0..kHeight-1 get the transparent colour before the strip is
// indexed, so callers may ask past an image's edge. Each strip row must hold at least kWidth
// characters for the indexing to stay inside it.
Rgb StatusImageList::pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return kTransparent;
    // A character missing from kColourNames also draws as transparent rather than failing.
    const std::size_t colour = kColourNames.find(kStrip[y][x]);
    return colour == std::string_view::npos ? kTransparent : kPalette[colour];
}

// The table has static storage, so the pointer stays valid for the whole run; it holds exactly 16
// entries, in kColourNames order.
const Rgb* StatusImageList::palette() {
    return kPalette;
}

// 12 is answered with nullopt so callers keep the current icon through value_or. Other statuses
// map by offset: 5 gives image 4 and 11 gives 10.
std::optional<int> StatusImageList::imageFor(std::int32_t status) {
    if (status == 12) return std::nullopt;
    if (status >= 2 && status <= 11) return status - 1;
    // Subtracting 2 rather than 1 closes the gap left by status 12, so 13 and 14 give images 11
    // and 12, the last of the thirteen.
    if (status == 13 || status == 14) return status - 2;
    // Everything else, including 0, 1, 15 and negative values, falls through to image 0.
    return 0;
}

}  // namespace Halyard
