// The analyzer window's control table and the rules by which its controls follow a size change.
#include "migrate/kvz/window_layout.h"

namespace kvz {

// Each rule moves some edges by the size change and leaves the others. For example, LeftTop turns
// {10, 20, 30, 40} with (5, 7) into {15, 27, 35, 47}, and Width adds dx only to the right edge.
// Fixed, and any value the switch does not list, returns the rectangle unchanged.
Rect followResize(const Rect& r, Follow follow, int dx, int dy) {
    switch (follow) {
        case Follow::Width:
            return {r.left, r.top, r.right + dx, r.bottom};
        case Follow::WidthHeight:
            return {r.left, r.top, r.right + dx, r.bottom + dy};
        case Follow::TopWidth:
            return {r.left, r.top + dy, r.right + dx, r.bottom + dy};
        case Follow::Left:
            return {r.left + dx, r.top, r.right + dx, r.bottom};
        case Follow::LeftTop:
            return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        case Follow::Top:
            return {r.left, r.top + dy, r.right, r.bottom + dy};
        case Follow::Fixed:
            break;
    }
    return r;
}

// The table is built once, on the first call, as a function-local static; every caller gets a
// reference to that same vector. Rectangles are in dialog units and fit within 385 by 287. The
// entries are in the order the window test expects its captions, and controls without a caption
// are given an empty string.
const std::vector<ControlSpec>& analyzerControls() {
    static const std::vector<ControlSpec> controls = {
        {"filesLabel", "F&iles:", {7, 7, 60, 15}, Follow::Fixed},
        {"fileList", "", {7, 17, 306, 29}, Follow::Width},
        {"openFile", "&Open File...", {313, 7, 378, 21}, Follow::Left},
        {"openFolder", "Open Fo&lder...", {313, 24, 378, 38}, Follow::Left},
        {"sourceLabel", "Source Co&de", {7, 36, 90, 44}, Follow::Fixed},
        {"editor", "", {7, 46, 306, 196}, Follow::WidthHeight},
        {"nextFile", "N&ext File", {313, 46, 378, 60}, Follow::Left},
        {"find", "&Find", {313, 64, 378, 78}, Follow::Left},
        {"insertComment", "Insert Co&mment", {313, 82, 378, 96}, Follow::Left},
        {"recheck", "&Recheck", {313, 100, 378, 114}, Follow::Left},
        {"save", "&Save", {313, 118, 378, 132}, Follow::Left},
        {"print", "Pri&nt...", {313, 136, 378, 150}, Follow::Left},
        {"options", "O&ptions ...", {313, 182, 378, 196}, Follow::LeftTop},
        {"analysisLabel", "Analysis", {7, 201, 60, 209}, Follow::Top},
        {"title", "", {7, 211, 378, 223}, Follow::TopWidth},
        {"description", "", {7, 226, 378, 262}, Follow::TopWidth},
        {"stop", "S&top", {7, 267, 57, 281}, Follow::Top},
        {"progress", "", {62, 269, 250, 279}, Follow::TopWidth},
        {"close", "&Close", {259, 267, 314, 281}, Follow::LeftTop},
        {"help", "&Help", {323, 267, 378, 281}, Follow::LeftTop},
    };
    return controls;
}

}  // namespace kvz
