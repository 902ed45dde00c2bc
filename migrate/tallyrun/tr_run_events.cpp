// Host messages and run events: draining the host event channel, handling each message by its type, and
// recording events in the status text, the run log and the drawing's status.
#include <filesystem>

#include "migrate/platform/text.h"
#include "migrate/tallyrun/catch/channel_block.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_project.h"
#include "migrate/tallyrun/tr_project_file.h"
#include "migrate/tallyrun/tr_run_engine.h"

namespace tallyrun {

namespace {

/// Whether the host opened the drawing it was asked to: the same path, another name of the same file, or,
/// for a path longer than a channel field holds, the path cut where the channel cuts it.
bool sameDrawing(const std::string& opened, const std::string& asked) {
    if (opened == asked) return true;
    // A text that fills its channel field may have been cut there.
    if (opened.size() == trcatch::kMaxFieldChars && asked.size() > opened.size() && asked.starts_with(opened))
        return true;
    std::error_code ec;
    return !opened.empty() && !asked.empty() && std::filesystem::equivalent(opened, asked, ec);
}

}  // namespace

bool trRunEngine::VexaMessageGet() {
    const platform::ProcessId pid = hostPid();
    if (pid == 0) return false;
    std::vector<trHostMessage> messages;
    if (!host_->readPosted(pid, messages)) return false;
    if (!messages.empty()) hostReported_ = true;
    for (const trHostMessage& m : messages) {
        // Once the drawing is finished or given up, the rest of the batch belongs to no drawing.
        if (hostPid() != pid || startPending_ || !runState().running) break;
        if (!VexaMessageHandler(pid, m.type, m.text)) break;
    }
    return true;
}

bool trRunEngine::VexaMessageHandler(platform::ProcessId, const std::string& type, const std::string& text) {
    const bool wasActive = fields_.trActive;
    setActive(false);
    std::string project;
    if (!trRunProjectFile(project)) {
        runState().running = false;
        return false;
    }
    resetWatchdog();
    lastMessageType_ = type;
    const platform::ProcessId pid = hostPid();

    if (platform::iequals(type, "*error*")) {
        errorFlag_ = true;
        RunEvent(type + " " + text, true, true);
    } else if (platform::iequals(type, "done")) {
        RunEvent(type, true, true);
        waitForHostEnd(pid, timings_.doneWaitMs);
        fields_.trStatus = "...";
        VexaStart();
    } else if (platform::iequals(type, "open")) {
        if (!sameDrawing(text, fields_.trDwgName)) {
            RunEvent(trMsgText(144), true, true);
            VexaStart();
        } else {
            RunEvent(trMsgText(145), false, true);
        }
    } else if (platform::iequals(type, "log")) {
        if (runLog_.loggingOn()) runLog_.addHostLog(text);
    } else if (platform::iequals(type, "dialog")) {
        errorFlag_ = true;
        // RunEvent puts the text in the event list: the run log tells the dialog once.
        RunEvent(text, true, true);
    } else {
        RunEvent(text, true, true);
    }

    if (!fields_.trActive) setActive(wasActive);
    return true;
}

void trRunEngine::RunEvent(const std::string& text, bool recordStatus, bool newLine) {
    if (newLine && !fields_.trStatus.empty()) fields_.trStatus += '\n';
    fields_.trStatus += text;

    trRunEventRecord event{text, dwgKey_, false};
    if (recordStatus) {
        if (runLog_.loggingOn()) runLog_.addEvent(text);
        if (errorFlag_ && text.find('*') == std::string::npos) event.text += '*';
        if (!dwgKey_.empty()) {
            std::string project;
            trRunProjectFile(project);
            event.recorded = ProjectDwgStatusSet(project, dwgKey_, event.text, kDwgStatus);
        }
    }
    show();
    if (listener_) listener_(event);
}

}  // namespace tallyrun
