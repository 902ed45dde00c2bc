// What the fields of a toolbar line give its parse event, taken one by one in the order they appear.
#pragma once

#include "migrate/ckcore/menu_tokens.h"

namespace Halyard {

/// A toolbar line's label is its first text field (a control's is its kind word); a `_Toolbar` line also
/// carries the first orientation, the first visibility, and from its numbers its position and row count.
class ToolbarLineFields {
  public:
    /// Takes the next field of the line whose event is `event` (its subtype already set); true when the
    /// field is the line's label.
    bool take(ParseEvent& event, int token, int number) {
        switch (token) {
            case tok::ToolLabelString:
            case tok::ControlKind:
                if (haveLabel_) return false;
                haveLabel_ = true;
                return true;
            case tok::ToolLabelNumeric:
                if (event.subtype == ItemSubtype::ToolbarDefinition) {
                    if (numbers_ == 0) event.positionX = number;
                    if (numbers_ == 1) event.positionY = number;
                    if (numbers_ == 2) event.rows = number;
                }
                ++numbers_;
                return false;
            case tok::ToolOrientation:
                if (!haveOrientation_) event.orientation = number;
                haveOrientation_ = true;
                return false;
            case tok::ToolAttribute:
                if (!haveVisibility_) event.visibility = number;
                haveVisibility_ = true;
                return false;
            default:
                return false;
        }
    }

  private:
    bool haveLabel_ = false;
    bool haveOrientation_ = false;
    bool haveVisibility_ = false;
    int numbers_ = 0;
};

}  // namespace Halyard
