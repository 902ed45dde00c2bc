// The scripted host.
#include "migrate/tallyrun/tests/tr_fake_host.h"

#include <algorithm>

#include "migrate/platform/clock.h"

namespace tallyrun::testing {

// Posts "open" at once and "done" after `ms` milliseconds.
FakeHostScript FakeHostScript::doneAfter(int ms) {
    FakeHostScript s;
    s.post(0, "open").post(ms, "done");
    return s;
}

// Posts only "open", so the runner never hears "done".
FakeHostScript FakeHostScript::silent() {
    FakeHostScript s;
    s.post(0, "open");
    return s;
}

// Posts are kept sorted by delay; the stable sort keeps posts with equal delays in the order they
// were added. Returns *this so calls can be chained.
FakeHostScript& FakeHostScript::post(int ms, const std::string& type, const std::string& text) {
    posts.push_back({ms, {type, text}});
    std::stable_sort(posts.begin(), posts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return *this;
}

std::int64_t FakeHost::now() const {
    return platform::clock().nowMs();
}

FakeHost::Started* FakeHost::find(platform::ProcessId pid) {
    // Pid 0 never matches, since 0 is what a failed start returns.
    for (Started& h : started_)
        if (h.pid == pid && pid != 0) return &h;
    return nullptr;
}

// Returns the real end time once the host has ended, otherwise the scripted end (start plus
// endsAfterMs). -1 means the host runs until it is ended.
std::int64_t FakeHost::endTime(const Started& h) const {
    if (h.endedMs >= 0) return h.endedMs;
    return h.script.endsAfterMs >= 0 ? h.startMs + h.script.endsAfterMs : -1;
}

void FakeHost::end(Started& h, const char* how) {
    // The first end time is kept; a later end only logs the request again.
    if (h.endedMs < 0) h.endedMs = now();
    requests_.push_back(std::string(how) + " " + std::to_string(h.pid) + " @" + std::to_string(h.endedMs));
}

platform::ProcessId FakeHost::start(const std::string&, const std::vector<std::string>& args,
                                    const std::string&, std::string* error) {
    // Queued scripts are used one per start, in order; once the queue is empty every start uses
    // fallback_.
    FakeHostScript script = fallback_;
    if (!scripts_.empty()) {
        script = scripts_.front();
        scripts_.pop_front();
    }
    if (script.startFails) {
        if (error) *error = "the scripted host does not start";
        requests_.push_back("start failed");
        return 0;
    }
    readerOpen_ = true;
    Started h;
    h.pid = nextPid_++;
    // The first argument is taken as the drawing; readPosted puts it into any "open" post that has
    // no text.
    h.drawing = args.empty() ? std::string() : args.front();
    h.startMs = now();
    h.script = script;
    started_.push_back(h);
    requests_.push_back("start " + std::to_string(h.pid));
    return h.pid;
}

bool FakeHost::alive(platform::ProcessId pid) {
    const Started* h = find(pid);
    if (!h) return false;
    const std::int64_t end = endTime(*h);
    return end < 0 || now() < end;
}

bool FakeHost::waitForEnd(platform::ProcessId pid, int maxMs) {
    if (duringWaitForEnd) duringWaitForEnd();
    const Started* h = find(pid);
    if (!h || !alive(pid)) return false;
    const std::int64_t end = endTime(*h);
    // Sleeps until the scripted end when that comes within maxMs, otherwise for maxMs. Example:
    // end 300 ms away with maxMs 1000 gives a 300 ms sleep and a return of false.
    const std::int64_t wait = end >= 0 && end - now() <= maxMs ? end - now() : maxMs;
    platform::clock().sleepMs(wait);
    return alive(pid);
}

bool FakeHost::ready(platform::ProcessId pid) {
    const Started* h = find(pid);
    return h && alive(pid) && h->script.readyAfterMs >= 0 && age(*h) >= h->script.readyAfterMs;
}

trHostDialog FakeHost::dialog(platform::ProcessId pid) {
    const Started* h = find(pid);
    if (!h || !alive(pid) || h->script.dialogAfterMs < 0 || age(*h) < h->script.dialogAfterMs) return {};
    // A negative dismissalsToClose means the dialog never closes.
    const bool closed = h->script.dismissalsToClose >= 0 && h->dismissals >= h->script.dismissalsToClose;
    if (closed) return {};
    return {true, h->script.hostOwnDialog, kDialogTexts};
}

bool FakeHost::dismissDialogs(platform::ProcessId pid) {
    Started* h = find(pid);
    if (!h) return false;
    requests_.push_back("dismiss " + std::to_string(pid));
    if (duringDismissal) duringDismissal();
    const trHostDialog d = dialog(pid);
    // A dismissal is counted only when the dialog showing is not the host's own.
    if (d.showing && !d.hostOwn) ++h->dismissals;
    return alive(pid) && !dialog(pid).showing;
}

bool FakeHost::readPosted(platform::ProcessId pid, std::vector<trHostMessage>& messages) {
    messages.clear();
    Started* h = find(pid);
    if (!h || !readerOpen_) return false;
    // What a host posted before it ended stays in its channel.
    const std::int64_t end = endTime(*h);
    // Posts are delivered once each through the `delivered` index, and only up to the host's end.
    // Example: a host ending at 500 ms with "done" at 800 ms never delivers "done".
    const std::int64_t upTo = end >= 0 ? std::min(now(), end) : now();
    while (h->delivered < h->script.posts.size() &&
           h->startMs + h->script.posts[h->delivered].first <= upTo) {
        trHostMessage m = h->script.posts[h->delivered++].second;
        if (m.type == "open" && m.text.empty()) m.text = h->drawing;
        messages.push_back(m);
    }
    return !messages.empty();
}

void FakeHost::keepAbove(OnTopWindow&, platform::ProcessId, bool watchdogArmed) {
    if (watchdogArmed) ++keptAbove_;
}

bool FakeHost::shutDown(platform::ProcessId pid) {
    Started* h = find(pid);
    // An unknown pid counts as shut down.
    if (!h) return true;
    ++h->shutdowns;
    if (!alive(pid)) {
        requests_.push_back("shutdown " + std::to_string(pid) + " (ended)");
        return true;
    }
    if (h->script.quitsOnShutdown && !dialog(pid).showing) {
        end(*h, "shutdown");
    } else {
        // The runner's ladder gives up after its limit and terminates the host.
        platform::clock().sleepMs(HostTimings{}.ladderLimitMs);
        h->terminated = true;
        end(*h, "shutdown-terminated");
    }
    return true;
}

bool FakeHost::terminate(platform::ProcessId pid) {
    Started* h = find(pid);
    if (!h || !alive(pid)) return false;
    h->terminated = true;
    end(*h, "terminate");
    return true;
}

void FakeHost::release(platform::ProcessId pid) {
    // Closing the reader affects every host: readPosted then returns false for every pid until the
    // next start.
    readerOpen_ = false;
    if (Started* h = find(pid)) h->released = true;
}

}  // namespace tallyrun::testing
