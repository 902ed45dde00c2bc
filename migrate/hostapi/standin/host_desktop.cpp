// The stand-in host's windows and its user-interface thread.
#include "migrate/hostapi/standin/host_desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

#include "migrate/hostapi/host_windows.h"
#include "migrate/hostapi/standin/host.h"

namespace vexa {

namespace desktop = platform::desktop;

namespace {

// A steady clock is used so that pumpFor's deadline does not move when the wall clock is changed.
std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

/// Character codes in decimal, blank separated, for the trace.
std::string codes(const std::string& text) {
    std::string out;
    // For example, "AB" gives "65 66". Each byte is read as unsigned, so high bytes print as 128
    // to 255.
    for (unsigned char c : text) out += (out.empty() ? "" : " ") + std::to_string(c);
    return out;
}

}  // namespace

std::unique_ptr<HostDesktop> HostDesktop::start(Host& host, std::string* error) {
    auto server = desktop::DesktopServer::start(error);
    if (!server) return nullptr;
    // The constructor is private, so start is the only way to create a HostDesktop. It gives null
    // only when the server cannot start.
    return std::unique_ptr<HostDesktop>(new HostDesktop(host, std::move(server)));
}

HostDesktop::HostDesktop(Host& host, std::unique_ptr<desktop::DesktopServer> server)
    : host_(host),
      server_(std::move(server)),
      lines_([this] { server_->dispatch(*this, -1); }),
      commandStream_(&lines_) {
    // A non-empty VEXA_TRACE names the file that trace appends to. When it is unset or empty,
    // tracing is off.
    if (const char* t = std::getenv("VEXA_TRACE"); t && *t) tracePath_ = t;
    createFrames();
}

HostDesktop::~HostDesktop() {
    // This runs only if readStandardInput started the thread. One byte on the stop pipe wakes the
    // thread's poll and makes it return. The thread is joined before the pipe ends are closed.
    if (stdinReader_.joinable()) {
        const char stop = 'x';
        [[maybe_unused]] auto n = ::write(stopReader_[1], &stop, 1);
        stdinReader_.join();
        ::close(stopReader_[0]);
        ::close(stopReader_[1]);
    }
}

void HostDesktop::createFrames() {
    using hostapi::kFrameStyle;
    const std::string mainClass = std::string(hostapi::kMainFrameClass) + "10011:0:1c0fd3";
    mainFrame_ = server_->create({mainClass, "Vexa", kFrameStyle});
    const Hwnd bar = server_->create({"AfxControlBar", "", 0, mainFrame_});
    const Hwnd dock = server_->create({"AfxDockBar", "", 0, bar});
    commandWindow_ = server_->create(
        {std::string(hostapi::kMainFrameClass) + "10011:0:0", hostapi::kCommandWindowCaption, 0, dock});
    commandEdit_ = server_->create({"Edit", "", 0, commandWindow_});
    secondFrame_ = server_->create({std::string(hostapi::kSecondFrameClass) + "10011:6:0", "Vexa Text Window",
                                    kFrameStyle, 0, 0, false});
    server_->setFocus(commandEdit_);
}

void HostDesktop::showDrawingName(const std::string& name) {
    server_->setCaption(mainFrame_, "Vexa - [" + name + "]");
    server_->setCaption(secondFrame_, "Vexa Text Window - " + name);
}

void HostDesktop::readStandardInput(bool endsHost) {
    // If the pipe cannot be made, no thread starts, standard input is never read, and the
    // destructor has nothing to join.
    if (::pipe2(stopReader_, O_CLOEXEC) != 0) return;
    stdinReader_ = std::thread([this, endsHost] {
        std::string pending;
        char buf[4096];
        for (;;) {
            pollfd p[2] = {{0, POLLIN, 0}, {stopReader_[0], POLLIN, 0}};
            // A failed poll, for example one interrupted by a signal, is simply retried.
            if (::poll(p, 2, -1) < 0) continue;
            // The stop pipe takes priority over pending input, so input not yet read is dropped at
            // shutdown.
            if (p[1].revents) return;
            const ssize_t n = ::read(0, buf, sizeof buf);
            // End of file or a read error leaves the loop, and the remaining partial text is
            // flushed below.
            if (n <= 0) break;
            pending.append(buf, static_cast<std::size_t>(n));
            // Complete lines are split off: reading "ab\ncd" posts "ab" and keeps "cd" pending.
            // Lines reach lines_ only through post, so CommandLines is touched only on the
            // user-interface thread.
            for (auto nl = pending.find('\n'); nl != std::string::npos; nl = pending.find('\n')) {
                std::string line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                server_->post([this, line] { lines_.addLine(line); });
            }
        }
        // A last line without a newline is still delivered. The command lines are ended only when
        // endsHost was asked for.
        server_->post([this, last = pending, endsHost] {
            if (!last.empty()) lines_.addLine(last);
            if (endsHost) lines_.end();
        });
    });
}

std::string HostDesktop::runDialog(const DialogLayout& layout) {
    // The OpenDialog lives in this stack frame. dialogs_ holds its address only until closeDialog
    // removes it, and closeDialog is also what ends the loop below.
    OpenDialog d;
    d.layout = layout;
    d.window = server_->create({hostapi::kDialogClass, layout.caption, hostapi::kBorderStyle, 0, mainFrame_});
    Hwnd firstButton = 0;
    for (const auto& c : layout.controls) {
        const Hwnd h = server_->create({c.className, c.caption, 0, d.window});
        // Focus will go to the first control whose class is "Button", if there is one.
        if (!firstButton && c.className == "Button") firstButton = h;
    }
    // The main frame stays disabled until the last open dialog closes. While dialogs_ is
    // non-empty, closeMainFrame also refuses to act.
    server_->setEnabled(mainFrame_, false);
    // A modal dialog comes to the front unless another program holds the foreground.
    const Hwnd foreground = desktop::foregroundWindow();
    if (!foreground || desktop::hwndProcess(foreground) == desktop::hwndProcess(mainFrame_))
        desktop::recordForeground(d.window);
    if (firstButton) server_->setFocus(firstButton);
    // Dialogs can nest: a dialog opened by a message handled inside this loop is pushed after this
    // one and runs its own loop.
    dialogs_.push_back(&d);
    trace("dialog " + layout.name + " shown");
    while (!d.closed) server_->dispatch(*this, -1);
    return d.closedBy;
}

void HostDesktop::closeDialog(OpenDialog& d, const std::string& closedBy) {
    // Everything happens before the message that closed it is answered: a caller whose press was taken
    // finds the dialog gone and the main frame enabled again.
    d.closed = true;
    d.closedBy = closedBy;
    std::erase(dialogs_, &d);
    server_->destroy(d.window);
    // Only the last dialog to close enables the main frame again and returns focus to the command
    // edit.
    if (dialogs_.empty()) {
        server_->setEnabled(mainFrame_, true);
        server_->setFocus(commandEdit_);
    }
    trace("dialog " + d.layout.name + " closed by " + closedBy);
}

void HostDesktop::pumpFor(int ms) {
    const std::int64_t end = nowMs() + ms;
    // The time left is recomputed after each dispatch, and the loop stops early once quit is
    // requested. For example, pumpFor(100) with 40 ms used next dispatches with a 60 ms limit.
    for (std::int64_t left = ms; left > 0 && !host_.quitRequested(); left = end - nowMs())
        server_->dispatch(*this, static_cast<int>(left));
}

void HostDesktop::hang() {
    trace("hang");
    // pause returns only after a signal handler has run, so the loop keeps this thread blocked for
    // good.
    for (;;) ::pause();
}

std::int64_t HostDesktop::onCopyData(Hwnd h, std::uint64_t data, const std::string& bytes) {
    // Bytes after the first NUL are dropped, so a NUL-terminated buffer yields just its text.
    const std::string text = bytes.substr(0, bytes.find('\0'));
    trace("copydata " + roleOf(h) + " " + std::to_string(data) + " " + codes(text));
    // Only data 1 sent to the main frame itself is typed, and it answers 1. Anything else answers
    // 0 and is only traced.
    if (data != 1 || h != mainFrame_) return 0;
    for (char c : text) type(c);
    return 1;
}

void HostDesktop::onKey(const desktop::KeyEvent& ev) {
    // Key releases are ignored. A press with no character (ch 0) is traced but not typed.
    if (!ev.down) return;
    const std::string role = roleOf(ev.target);
    trace("key " + role + " " + std::to_string(ev.vk) + " " +
          std::to_string(static_cast<unsigned char>(ev.ch)));
    // A key is typed only when its target is the main frame or one of the main frame's descendant
    // windows.
    if (role == "main" && ev.ch) type(ev.ch);
}

void HostDesktop::onButtonClick(Hwnd button) {
    OpenDialog* d = dialogOf(button);
    const auto state = server_->state(button);
    // Presses on buttons outside any open dialog, or on buttons the server no longer knows, are
    // ignored.
    if (!d || !state) return;
    const std::string& caption = state->shape.caption;
    trace("press " + d->layout.name + " " + caption);
    const auto& closing = d->layout.closingButtons;
    // A button closes its dialog only if its caption appears in the layout's closing buttons.
    // Other presses are only traced.
    if (std::find(closing.begin(), closing.end(), caption) != closing.end()) closeDialog(*d, caption);
}

void HostDesktop::onClose(Hwnd h) {
    trace("close " + roleOf(h));
    if (h == mainFrame_) {
        closeMainFrame();
    } else if (OpenDialog* d = dialogOf(h); d && d->window == h && d->layout.closesOnWmClose) {
        closeDialog(*d, "");
    }
}

void HostDesktop::type(char c) {
    lines_.type(c);
    // The edit's caption mirrors the line typed so far.
    server_->setCaption(commandEdit_, lines_.typing());
}

void HostDesktop::closeMainFrame() {
    // A disabled frame (a modal dialog is up) and a host told to ignore it take no WM_CLOSE.
    if (ignoreClose_ || !dialogs_.empty()) return;
    // A modified drawing first runs the "three" dialog, showing the drawing's name. "&Yes" quits
    // only if the save succeeds. "&No" quits without saving. Any other result, including WM_CLOSE
    // on the dialog, keeps the host running.
    if (host_.drawing().modified()) {
        const auto name = host_.getVariable("DWGNAME");
        const std::string pressed =
            runDialog(*findDialogLayout("three", "", name ? sysValueText(*name) : ""));
        if (pressed == "&Yes" && !host_.saveDrawing()) return;
        if (pressed != "&Yes" && pressed != "&No") return;
    }
    quit();
}

void HostDesktop::quit() {
    host_.requestQuit(0);
    // The command lines are ended as well, so a wait for the next line can finish instead of
    // blocking.
    lines_.end();
}

HostDesktop::OpenDialog* HostDesktop::dialogOf(Hwnd h) {
    // The walk climbs to the top-level ancestor, because dialog controls are children of the
    // dialog window.
    for (auto s = server_->state(h); s && s->shape.parent; s = server_->state(s->shape.parent))
        h = s->shape.parent;
    for (OpenDialog* d : dialogs_)
        if (d->window == h) return d;
    return nullptr;
}

std::string HostDesktop::roleOf(Hwnd h) {
    if (const OpenDialog* d = dialogOf(h)) return "dialog:" + d->layout.name;
    for (auto s = server_->state(h); s && s->shape.parent; s = server_->state(s->shape.parent))
        h = s->shape.parent;
    if (h == mainFrame_) return "main";
    return h == secondFrame_ ? "second" : "other";
}

void HostDesktop::trace(const std::string& line) {
    if (tracePath_.empty()) return;
    // The file is reopened in append mode on each call, and each line is flushed when the
    // temporary stream is destroyed.
    std::ofstream(tracePath_, std::ios::app) << line << '\n';
}

}  // namespace vexa
