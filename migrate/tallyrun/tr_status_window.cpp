// The process-wide status window and the scope that shows a text in it for a while.
#include "migrate/tallyrun/tr_status_window.h"

#include <atomic>

namespace tallyrun {
namespace {
std::atomic<StatusWindow*> g_statusWindow{nullptr};
}

StatusWindow* statusWindow() {
    return g_statusWindow.load();
}

void setStatusWindow(StatusWindow* window) {
    g_statusWindow.store(window);
}

StatusScope::StatusScope(const std::string& text, bool cancelVisible) : window_(statusWindow()) {
    if (!window_) return;
    previous_ = window_->statusGet();
    window_->statusSet({text, cancelVisible});
}

StatusScope::~StatusScope() {
    if (window_) window_->statusSet(previous_);
}

}  // namespace tallyrun
