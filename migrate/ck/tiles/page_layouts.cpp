// The layout programs of the porter's main window, its Menus page and its Toolbars page.
#include "migrate/ck/tiles/page_layouts.h"

namespace Halyard {

namespace {

// Parameters left out are 0 and the place is kNoPlace, so most records store their tile in no
// slot.
constexpr LayoutRecord op(std::int32_t code, std::int32_t first = 0, std::int32_t second = 0,
                          std::int32_t place = kNoPlace) {
    return {code, first, second, place};
}
// A spacer 0 wide or 0 high adds room in one direction only.
constexpr LayoutRecord space(int width, int height) {
    return op(kSpacer, width, height);
}
constexpr LayoutRecord end = op(kEnd);
// A frame without a window. As the first child of a kLeftStretch it receives the spare width, so
// the spare room goes to it rather than to the buttons after it.
constexpr LayoutRecord emptyFrame = op(kFrame, kNoPlace);

// Slots of the buttons that share one width.
constexpr std::int32_t kOpenButtonsWidth = 0;
// Caption buttons that name the same slot take the same width, their largest.
constexpr std::int32_t kFileButtonsWidth = 1;
constexpr std::int32_t kCopyButtonsWidth = 2;

// The outer kTopStretch gives the spare height to its first child, which points at the
// kPageAreaSlot entry of the context's tiles. The column below it is widened through SetWidth,
// which passes to the horizontal spread and sets its extent, so the two open buttons and their
// 10-wide spacers spread across the whole width with equal gaps. Example: four children over
// extent 400 using 160 give gaps of 80.
constexpr LayoutRecord kMainWindow[] = {
    op(kTopStretch),
    /**/ op(kIndirect, kPageAreaSlot),
    /**/ op(kColumn),
    /*    */ space(0, 10),
    /*    */ op(kHorizontalSpread, 0),
    /*        */ space(10, 0),
    /*        */ op(kCaptionButton, kOpenSourceButton, kOpenButtonsWidth),
    /*        */ op(kCaptionButton, kOpenTargetButton, kOpenButtonsWidth),
    /*        */ space(10, 0),
    /*    */ end,
    /*    */ space(0, 10),
    /*    */ op(kLeftStretch),
    /*        */ emptyFrame,
    /*        */ op(kCaptionButton, kSaveButton, kFileButtonsWidth),
    /*        */ space(10, 0),
    /*        */ op(kCaptionButton, kSaveAsButton, kFileButtonsWidth),
    /*        */ space(10, 0),
    /*        */ op(kCaptionButton, kCloseButton, kFileButtonsWidth),
    /*        */ space(10, 0),
    /*        */ op(kCaptionButton, kHelpButton, kFileButtonsWidth),
    /*        */ space(10, 0),
    /*    */ end,
    /*    */ space(0, 10),
    /**/ end,
    end,
    op(kEndProgram),
};

// Each kTripleVertical has exactly three children, as its Move and SetWidth require. The inner one
// is 10 + column + 10 wide, the outer one keeps that middle at its measured width, and the two
// group boxes share the rest. Add and Replace share one width slot. Each 32 x 32 arrow sits after
// an empty frame in a kLeftStretch, so the spare column width goes to that frame.
constexpr LayoutRecord kMenuPage[] = {
    op(kTripleVertical),
    /**/ op(kTopStretch),
    /*    */ op(kGroupBox, kMenuSourceBox),
    /*        */ op(kFrame, kMenuSourceTree),
    /*    */ end,
    /*    */ space(0, 20),
    /**/ end,
    /**/ op(kTripleVertical),
    /*    */ space(10, 0),
    /*    */ op(kColumn),
    /*        */ space(0, 20),
    /*        */ op(kCaptionButton, kMenuAddButton, kCopyButtonsWidth),
    /*        */ space(0, 10),
    /*        */ op(kCaptionButton, kMenuReplaceButton, kCopyButtonsWidth),
    /*        */ space(0, 30),
    /*        */ op(kColumn),
    /*            */ op(kLeftStretch),
    /*                */ emptyFrame,
    /*                */ op(kFixedButton, kMenuUpButton, packSize(32, 32)),
    /*            */ end,
    /*            */ space(0, 10),
    /*            */ op(kLeftStretch),
    /*                */ emptyFrame,
    /*                */ op(kFixedButton, kMenuDownButton, packSize(32, 32)),
    /*            */ end,
    /*        */ end,
    /*    */ end,
    /*    */ space(10, 0),
    /**/ end,
    /**/ op(kTopStretch),
    /*    */ op(kGroupBox, kMenuTargetBox),
    /*        */ op(kFrame, kMenuTargetTree),
    /*    */ end,
    /*    */ space(0, 10),
    /*    */ op(kCaptionButton, kMenuRemoveButton),
    /*    */ space(0, 10),
    /**/ end,
    end,
    op(kEndProgram),
};

// The same three-column shape as the Menus page. In each group box the kBottomStretch gives the
// spare height to its last child, the list frame, under a text line of fixed height. The 80-high
// spacer sets the add button lower in the middle column.
constexpr LayoutRecord kToolbarPage[] = {
    op(kTripleVertical),
    /**/ op(kTopStretch),
    /*    */ op(kGroupBox, kToolbarSourceBox),
    /*        */ op(kBottomStretch),
    /*            */ op(kTextLine, kToolbarSourceName),
    /*            */ op(kFrame, kToolbarSourceList),
    /*        */ end,
    /*    */ end,
    /*    */ space(0, 20),
    /**/ end,
    /**/ op(kTripleVertical),
    /*    */ space(10, 0),
    /*    */ op(kColumn),
    /*        */ space(0, 80),
    /*        */ op(kCaptionButton, kToolbarAddButton),
    /*    */ end,
    /*    */ space(10, 0),
    /**/ end,
    /**/ op(kTopStretch),
    /*    */ op(kGroupBox, kToolbarTargetBox),
    /*        */ op(kBottomStretch),
    /*            */ op(kTextLine, kToolbarTargetName),
    /*            */ op(kFrame, kToolbarTargetList),
    /*        */ end,
    /*    */ end,
    /*    */ space(0, 10),
    /*    */ op(kCaptionButton, kToolbarRemoveButton),
    /*    */ space(0, 10),
    /**/ end,
    end,
    op(kEndProgram),
};

}  // namespace

// Each span covers its whole array, including the closing kEndProgram that runLayoutProgram needs.
std::span<const LayoutRecord> mainWindowLayout() {
    return kMainWindow;
}
std::span<const LayoutRecord> menuPageLayout() {
    return kMenuPage;
}
std::span<const LayoutRecord> toolbarPageLayout() {
    return kToolbarPage;
}

}  // namespace Halyard
