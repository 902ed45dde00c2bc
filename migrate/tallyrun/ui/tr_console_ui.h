// User-interface services for a run with nobody at a display: message boxes are written to standard error
// and take their default button; dialogs, help and pauses are those of the services underneath.
#pragma once

#include "migrate/platform/ui_services.h"

namespace tallyrun {

class trConsoleUi final : public platform::UiServices {
  public:
    explicit trConsoleUi(platform::UiServices& underneath) : under_(underneath) {}

    int messageBox(const std::string& text, const std::string& caption, unsigned flags) override;
    std::vector<std::string> openFiles(const platform::FileDialogRequest& r) override {
        return under_.openFiles(r);
    }
    std::optional<std::string> saveFile(const platform::FileDialogRequest& r) override {
        return under_.saveFile(r);
    }
    std::optional<std::string> chooseFolder(const std::string& title, const std::string& initial) override {
        return under_.chooseFolder(title, initial);
    }
    void showHelp(const std::string& file, const std::string& topic) override {
        under_.showHelp(file, topic);
    }
    void setWaitCursor(bool on) override { under_.setWaitCursor(on); }
    void processEvents() override { under_.processEvents(); }
    void pauseMs(int ms) override { under_.pauseMs(ms); }

  private:
    platform::UiServices& under_;
};

}  // namespace tallyrun
