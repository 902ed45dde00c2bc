// A scripted host for the run engine: each started host follows a script of what it does and when, on the
// process clock (a virtual clock in the engine tests), and every request of the engine is recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "migrate/tallyrun/tr_host_control.h"

namespace tallyrun::testing {

/// What one host does, in milliseconds from its start. A negative time means never.
struct FakeHostScript {
    /// No process is created.
    bool startFails = false;
    /// From when the host is ready (its windows answer).
    int readyAfterMs = 0;
    /// What it posts and when. An "open" message with an empty text tells the drawing it was started on.
    std::vector<std::pair<int, trHostMessage>> posts;
    /// When it ends by itself (it quit or crashed).
    int endsAfterMs = -1;
    /// From when it shows a dialog, and how many dismissals close it (never when negative).
    int dialogAfterMs = -1;
    int dismissalsToClose = 1;
    /// The dialog is the host's own, which is left alone.
    bool hostOwnDialog = false;
    /// It ends when asked to shut down; otherwise only termination ends it.
    bool quitsOnShutdown = true;

    /// Opens its drawing, posts "done" after `ms` and waits to be shut down.
    static FakeHostScript doneAfter(int ms);
    /// Opens its drawing and then posts nothing more.
    static FakeHostScript silent();
    /// Adds a message posted at `ms`.
    FakeHostScript& post(int ms, const std::string& type, const std::string& text = {});
};

class FakeHost final : public trHostControl {
  public:
    /// The script of the next host started; hosts started once the queue is empty follow `fallback`.
    void queue(const FakeHostScript& script) { scripts_.push_back(script); }
    void setFallback(const FakeHostScript& script) { fallback_ = script; }

    /// One host as started.
    struct Started {
        platform::ProcessId pid = 0;
        std::string drawing;  // the first argument
        std::int64_t startMs = 0;
        FakeHostScript script;
        std::size_t delivered = 0;  // posts read so far
        int dismissals = 0;
        int shutdowns = 0;
        bool terminated = false;
        std::int64_t endedMs = -1;  // when it ended; -1 while it lives
        bool released = false;
    };
    const std::vector<Started>& started() const { return started_; }
    /// Every request in order, as "request pid" (and "@ms" for the ones that end a host).
    const std::vector<std::string>& requests() const { return requests_; }
    /// Whether a channel reader is open.
    bool readerOpen() const { return readerOpen_; }
    int keptAbove() const { return keptAbove_; }
    /// Called at every dismissal and every wait for a host's end: what happens meanwhile (a stop, say).
    std::function<void()> duringDismissal;
    std::function<void()> duringWaitForEnd;
    /// When the host ended or is to end by itself, in process-clock time; -1 when it lives on.
    std::int64_t endTime(const Started& h) const;

    platform::ProcessId start(const std::string& executable, const std::vector<std::string>& args,
                              const std::string& startFolder, std::string* error) override;
    bool alive(platform::ProcessId pid) override;
    bool waitForEnd(platform::ProcessId pid, int maxMs) override;
    bool ready(platform::ProcessId pid) override;
    trHostDialog dialog(platform::ProcessId pid) override;
    bool dismissDialogs(platform::ProcessId pid) override;
    bool readPosted(platform::ProcessId pid, std::vector<trHostMessage>& messages) override;
    std::vector<std::string> tempFiles(platform::ProcessId) override { return {}; }
    void keepAbove(OnTopWindow& runWindow, platform::ProcessId pid, bool watchdogArmed) override;
    bool shutDown(platform::ProcessId pid) override;
    bool terminate(platform::ProcessId pid) override;
    void release(platform::ProcessId pid) override;

    /// The texts of the dialog a script shows.
    static constexpr const char* kDialogTexts = "[[ \"Vexa - Question\" ]] 'Save changes?' [Yes] [No]";

  private:
    Started* find(platform::ProcessId pid);
    std::int64_t now() const;
    /// Milliseconds since the host started.
    std::int64_t age(const Started& h) const { return now() - h.startMs; }
    void end(Started& h, const char* how);

    std::deque<FakeHostScript> scripts_;
    FakeHostScript fallback_ = FakeHostScript::doneAfter(500);
    std::vector<Started> started_;
    std::vector<std::string> requests_;
    bool readerOpen_ = false;
    int keptAbove_ = 0;
    platform::ProcessId nextPid_ = 7000001;
};

}  // namespace tallyrun::testing
