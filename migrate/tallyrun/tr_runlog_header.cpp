// The header of one drawing's block in the run log.
#include "migrate/tallyrun/tr_runlog_header.h"

#include "migrate/platform/file_attrs.h"
#include "migrate/tallyrun/qzt_net.h"
#include "migrate/tallyrun/tr_messages.h"

namespace tallyrun {
namespace {

constexpr std::size_t kLineWidth = 79;

// The message text for `messageId`, a TAB, then the value: the label and value columns of each
// header line.
std::string labelled(int messageId, const std::string& value) {
    return trMsgText(messageId) + "\t" + value;
}

}  // namespace

std::string trStatusSummaryLine() {
    std::string line = "[ Status summary ]";
    // The title is 18 characters, so 61 dashes follow and the line ends up as wide as the rules,
    // 79 characters.
    return line + std::string(kLineWidth - line.size(), '-');
}

std::vector<std::string> trRunLogHeader(const std::string& projectFile, const std::string& drawingFile) {
    const std::string dashes(kLineWidth, '-');
    const std::string projectFolder = platform::folderOf(projectFile);
    const std::string drawingFolder = platform::folderOf(drawingFile);
    // Seventeen lines in fixed order; each folder appears twice, labelled 157 in local form and
    // 158 in network form, first for the project and then for the drawing.
    return {
        "",
        "",
        dashes,
        dashes,
        labelled(156, platform::fileNameOf(projectFile)),
        labelled(157, qztNet::toLocal(projectFolder)),
        labelled(158, qztNet::toUnc(projectFolder)),
        "",
        labelled(159, platform::fileNameOf(drawingFile)),
        labelled(157, qztNet::toLocal(drawingFolder)),
        labelled(158, qztNet::toUnc(drawingFolder)),
        "",
        labelled(160, qztNet::computerName()),
        "",
        labelled(161, qztNet::userName()),
        "",
        trStatusSummaryLine(),
    };
}

}  // namespace tallyrun
