// What the porter's window holds besides its widgets: the source and the target file, whether each is
// loaded, whether the target was saved, the two pages, and the flows of opening, saving and closing.
#pragma once

#include <memory>
#include <string>

#include "migrate/ck/app/env_page.h"
#include "migrate/ckcore/halyard.h"

namespace Halyard {

/// The answer of the dialog that warns before writing over VEXA.MNU.
struct OverwriteAnswer {
    bool save = false;      // "&Save as VEXA.MNU" (false: Cancel)
    bool dontWarn = false;  // "&Don't warn me again." was ticked
};

/// Asks the OverwriteVexaDialog question; the window shows the dialog, tests script it.
class OverwriteQuestion {
  public:
    virtual ~OverwriteQuestion() = default;
    virtual OverwriteAnswer ask() = 0;
};

/// Whether a path names VEXA.MNU: base name "vexa" and extension ".mnu", in any case.
bool isVexaMenuFile(const std::string& path);

class PorterSession {
  public:
    explicit PorterSession(OverwriteQuestion& overwrite);
    ~PorterSession();

    /// Creates both files, opens the earlier release's menu file as the source and the current release's
    /// as the target (which backs it up), and fills both pages. A file that cannot be found leaves its
    /// side empty. False, after telling the user, when the files cannot be created at all.
    bool start();

    EnvPage& menus() { return *menus_; }
    EnvPage& toolbars() { return *toolbars_; }
    bool sourceLoaded() const { return sourceLoaded_; }
    bool targetLoaded() const { return targetLoaded_; }
    bool targetSaved() const { return targetSaved_; }
    /// The path of the source or target file (empty when none is open).
    std::string sourcePath() const;
    std::string targetPath() const;

    /// Gives a page command with the files' state.
    bool enabled(EnvPage& page, PageCommand command) const;
    void run(EnvPage& page, PageCommand command);

    /// "&Open Source File..." and "Open Target &File...": asks for a menu file and opens it. On failure the
    /// file's text (or "The file was not found or could not be opened.") is shown and the side keeps its
    /// file. Opening another target asks first about unsaved changes.
    void openSource();
    void openTarget();
    /// Whether &Save is enabled: with the source loaded, when the target is not VEXA.MNU or after it was
    /// saved.
    bool saveEnabled() const;
    /// &Save: warns before writing over VEXA.MNU (until "Don't warn me again." was ticked), then saves.
    /// True when the file was saved.
    bool save();
    /// Save &As...: asks for a name (the same warning for VEXA.MNU) and saves there.
    bool saveAs();
    /// Whether the window may close: asks about unsaved changes (Yes saves, and a failed save asks whether
    /// to quit anyway; No closes; Cancel keeps the window open).
    bool queryClose();
    void help();

    /// Releases the files (the window closes).
    void release();

  private:
    bool open(IHalyardEnvFile* file, const char* title, bool* loaded);
    bool confirmOverwrite(const std::string& path);
    /// Records and reports the outcome of a save; true when it succeeded.
    bool finishSave(HRESULT hr);
    void refill(bool source);

    OverwriteQuestion& overwrite_;
    platform::ComPtr<IHalyardEnvFile> source_, target_;
    MenuPageInit menuInit_;
    ToolbarPageInit toolbarInit_;
    std::unique_ptr<EnvPage> menus_, toolbars_;
    bool sourceLoaded_ = false;
    bool targetLoaded_ = false;
    bool targetSaved_ = false;
    bool dontWarn_ = false;
};

}  // namespace Halyard
