// ui_ResolveLostDrawings: what the user chose in LostdwgForm for drawings that cannot be found, applied to
// the project.
#pragma once

#include <functional>
#include <string>

#include "migrate/tallyrun/tr_project.h"

namespace tallyrun {

/// The answer of LostdwgForm: OK or Cancel, and which option was selected.
struct trLostChoice {
    bool ok = false;
    bool remove = true;  // RemoveOption1; false: SkipOption2
};

/// Shows the missing names (one per line) through `ask` and applies the answer. Remove keeps, in order, only
/// the rows whose file exists now (so a drawing that went missing since the check goes too); Skip sets
/// "Skip" on exactly the rows that `notfound` names. True after OK (the project is then to be marked
/// modified and shown); false after Cancel, with the project unchanged.
bool ui_ResolveLostDrawings(trProjectClass& project, const std::string& notfound,
                            const std::function<trLostChoice(const std::string& notfound)>& ask);

}  // namespace tallyrun
