// The runner's host control: the host process, its windows and its event channel.
#include "migrate/tallyrun/tr_host_control.h"

#include "migrate/tallyrun/catch/channel_cleanup.h"
#include "migrate/tallyrun/catch/trcatch2.h"
#include "migrate/tallyrun/tr_host_dialogs.h"
#include "migrate/tallyrun/tr_host_lookup.h"
#include "migrate/tallyrun/tr_host_process.h"
#include "migrate/tallyrun/tr_host_shutdown.h"
#include "migrate/tallyrun/tr_host_windows.h"

namespace tallyrun {

namespace {

// Wraps the free host functions behind trHostControl, forwarding most calls with the stored
// timings. Its only changing state is the channel reader: created by start, drained and dropped by
// release, and read by readPosted in between.
class DesktopHostControl final : public trHostControl {
  public:
    DesktopHostControl(const HostTimings& timings, std::string caption)
        : timings_(timings), caption_(std::move(caption)) {}

    ProcessId start(const std::string& executable, const std::vector<std::string>& args,
                    const std::string& startFolder, std::string* error) override {
        // The reader is opened before the process exists, so it is already in place when the host
        // begins posting; a failed start resets it again, so no reader outlives a host that never
        // ran.
        channel_ = std::make_unique<trcatch::trCatch2>(caption_);
        const ProcessId pid = vexaCreateProcess(executable, args, startFolder, error);
        if (pid == 0) channel_.reset();
        return pid;
    }

    bool alive(ProcessId pid) override { return vexaProcessAlive(pid); }

    bool waitForEnd(ProcessId pid, int maxMs) override { return vexaWaitForEnd(pid, maxMs); }

    bool ready(ProcessId pid) override {
        // The checks short-circuit left to right, so vexaResponds, which waits up to the timings'
        // limit, runs only once the host has top-level, main and active windows.
        return !BnsWnd::topLevelWindows(pid).empty() && vexaMainWindow(pid) && vexaActiveWindow(pid) &&
               vexaResponds(pid, timings_);
    }

    trHostDialog dialog(ProcessId pid) override {
        const Hwnd dialog = vexaDialog(pid);
        if (!dialog) return {};
        const Hwnd active = vexaActiveWindow(pid);
        // The texts of the host's own dialog too: one that is left after the others were dismissed is
        // reported with them.
        return {true, isHostOwnDialog(active), trGetDialogStrings(active ? active : dialog)};
    }

    bool dismissDialogs(ProcessId pid) override { return vexaDismissDialogs(pid, true, timings_); }

    bool readPosted(ProcessId pid, std::vector<trHostMessage>& messages) override {
        messages.clear();
        // No reader exists before start, after a failed start, or after release; pid 0 never has a
        // channel.
        if (pid == 0 || !channel_) return false;
        std::vector<std::string> types, texts;
        // MessageGet yields the index of the last message, -1 when none; with last = 2 the loop
        // pairs types[0..2] with texts[0..2] into three messages, in the order they were posted.
        const int last = channel_->MessageGet(pid, types, texts);
        for (int i = 0; i <= last; ++i) messages.push_back({types[i], texts[i]});
        return last >= 0;
    }

    std::vector<std::string> tempFiles(ProcessId pid) override { return VexaOpenTempFiles(pid); }

    void keepAbove(OnTopWindow& runWindow, ProcessId pid, bool watchdogArmed) override {
        meOntop(runWindow, pid, watchdogArmed);
    }

    bool shutDown(ProcessId pid) override { return vexaShutdown(pid, timings_); }

    bool terminate(ProcessId pid) override { return vexaTerminate(pid); }

    void release(ProcessId pid) override {
        std::vector<trHostMessage> dropped;
        // The remaining messages are read and discarded before the reader is reset.
        readPosted(pid, dropped);
        channel_.reset();
        // The channel's names outlive every handle; once the host has ended nobody needs them.
        if (pid != 0 && !vexaProcessAlive(pid)) trcatch::removeHostChannel(pid);
    }

  private:
    HostTimings timings_;
    std::string caption_;
    // Null whenever no host started through this object is being read.
    std::unique_ptr<trcatch::trCatch2> channel_;
};

}  // namespace

// The caption is copied into the control and passed to the channel each time start opens one.
std::unique_ptr<trHostControl> makeDesktopHostControl(const HostTimings& timings,
                                                      const std::string& caption) {
    return std::make_unique<DesktopHostControl>(timings, caption);
}

}  // namespace tallyrun
