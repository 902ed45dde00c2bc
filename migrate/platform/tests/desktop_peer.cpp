// A small window owner for the desktop tests: a frame with an edit field and a dialog with a button.
//
// Usage: desktop_peer [--hang]
// Typed text (WM_COPYDATA or keys) is appended to the edit field's caption; a pressed button renames the
// frame "clicked <button caption>"; WM_CLOSE on the dialog destroys it, on the frame ends the program.
// With --hang the user-interface thread never takes a message.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "migrate/platform/desktop_server.h"

using namespace platform::desktop;

namespace {

class Peer final : public WindowHandler {
  public:
    explicit Peer(DesktopServer& s) : s_(s) {
        frame_ =
            s_.create({"PeerFrame", "Peer", WS_BORDER | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX});
        const Hwnd panel = s_.create({"Panel", "", 0, frame_});
        edit_ = s_.create({"Edit", "", 0, panel});
        dialog_ = s_.create({"#32770", "Peer Dialog", WS_BORDER, 0, frame_});
        s_.create({"Static", "Hello", 0, dialog_});
        s_.create({"Button", "&OK", 0, dialog_});
        s_.setFocus(edit_);
    }
    bool running = true;

    std::int64_t onCopyData(Hwnd, std::uint64_t, const std::string& bytes) override {
        append(bytes.substr(0, bytes.find('\0')));
        return static_cast<std::int64_t>(bytes.size());
    }
    void onKey(const KeyEvent& ev) override {
        if (ev.down && ev.ch && ev.target == edit_) append(std::string(1, ev.ch));
    }
    void onButtonClick(Hwnd button) override {
        s_.setCaption(frame_, "clicked " + s_.state(button)->shape.caption);
    }
    void onClose(Hwnd h) override {
        if (h == frame_) running = false;
        if (h == dialog_) s_.destroy(dialog_);
    }

  private:
    void append(const std::string& text) { s_.setCaption(edit_, s_.state(edit_)->shape.caption + text); }

    DesktopServer& s_;
    Hwnd frame_ = 0, edit_ = 0, dialog_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const bool hang = argc > 1 && std::strcmp(argv[1], "--hang") == 0;
    std::string error;
    auto server = DesktopServer::start(&error);
    if (!server) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Peer peer(*server);
    if (hang)
        for (;;) ::pause();
    while (peer.running) server->dispatch(peer, -1);
    return 0;
}
