// Removing or skipping the drawings of a project that cannot be found.
#include "migrate/tallyrun/forms/tr_lost_drawings.h"

#include "migrate/platform/text.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_paths.h"

namespace tallyrun {

bool ui_ResolveLostDrawings(trProjectClass& project, const std::string& notfound,
                            const std::function<trLostChoice(const std::string&)>& ask) {
    // Cancel returns before the project is read, so nothing in it changes.
    const trLostChoice choice = ask(notfound);
    if (!choice.ok) return false;
    std::vector<DwgItem> rows = project.CollectionToArray();
    if (choice.remove) {
        std::vector<DwgItem> kept;
        for (const DwgItem& row : rows)
            if (!trFileFind(row[kDwgFolder] + row[kDwgName]).empty()) kept.push_back(row);
        rows = std::move(kept);
    } else {
        // Trailing line breaks are cut so the split gives no empty last name. For example,
        // "a.dwg\nb.dwg\n" gives "a.dwg" and "b.dwg".
        std::string names = notfound;
        while (!names.empty() && (names.back() == '\n' || names.back() == '\r')) names.pop_back();
        for (std::string name : platform::split(names, '\n')) {
            if (!name.empty() && name.back() == '\r') name.pop_back();
            const int index = project.DwgName_Find_ListItem(name);
            // Only a positive index counts as found. It is 1-based, so row index - 1 gets message
            // 73's text.
            if (index > 0) rows[index - 1][kDwgStatus] = trMsgText(73);
        }
    }
    project.ArrayToCollection(rows);
    project.refreshProject();
    return true;
}

}  // namespace tallyrun
