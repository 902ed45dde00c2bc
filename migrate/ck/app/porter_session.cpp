// The porter's files and the flows of opening, saving and closing them.
#include "migrate/ck/app/porter_session.h"

#include <cstdio>

#include "migrate/ck/ck_messages.h"
#include "migrate/platform/file_attrs.h"
#include "migrate/platform/text.h"
#include "migrate/platform/ui_services.h"

namespace Halyard {

using platform::ComPtr;
using platform::failed;

namespace {

std::string pathOf(IHalyardEnvFile* file) {
    if (!file) return {};
    char16_t* path = nullptr;
    // A failed call or a null path gives an empty string; the library's string is converted to the
    // active code page and only then freed.
    if (failed(file->GetPath(&path)) || !path) return {};
    std::string text = platform::toAnsi(platform::stringView(path));
    platform::freeString(path);
    return text;
}

std::vector<platform::FileFilter> menuFilters() {
    return {{"Menu Template (*.mnu)", "*.mnu"}, {"Menu File (*.mns)", "*.mns"}};
}

/// Shows the failure of a core library call: its own text, else `fallback`.
void showFailure(const char* fallback) {
    std::string text = platform::takeErrorText();
    showPorterError(text.empty() ? fallback : text);
}

}  // namespace

bool isVexaMenuFile(const std::string& path) {
    // Only the file name is compared, ignoring case, so a VEXA.MNU in any folder counts.
    return platform::iequals(platform::fileNameOf(path), "vexa.mnu");
}

// menuInit_ and toolbarInit_ are declared before the pages, so they are constructed first and
// destroyed last, and they outlive the pages that keep references to them.
PorterSession::PorterSession(OverwriteQuestion& overwrite)
    : overwrite_(overwrite),
      menus_(std::make_unique<EnvPage>(menuInit_)),
      toolbars_(std::make_unique<EnvPage>(toolbarInit_)) {}

PorterSession::~PorterSession() {
    release();
}

void PorterSession::release() {
    // The pages drop their sources and sinks before the files are released; a second call, such as
    // the one from the destructor, finds everything already empty.
    menus_->showSource(nullptr);
    menus_->showTarget(nullptr);
    toolbars_->showSource(nullptr);
    toolbars_->showTarget(nullptr);
    source_.reset();
    target_.reset();
    sourceLoaded_ = targetLoaded_ = false;
}

bool PorterSession::start() {
    if (failed(HalyardCreateMnuFile(reinterpret_cast<IHalyardEnvFile**>(source_.put()))) ||
        failed(HalyardCreateMnuFile(reinterpret_cast<IHalyardEnvFile**>(target_.put())))) {
        // The library's error text is taken and discarded so that the fixed message is shown
        // instead.
        platform::takeErrorText();
        showPorterError(msg::kNoComObject);
        return false;
    }
    HRESULT hr = source_->OpenFromRegistry(nullptr);
    if (failed(hr)) showFailure(msg::kRegistryError);
    // Only S_OK counts as loaded: any other success leaves the side empty without a message, and a
    // failure leaves it empty after one.
    sourceLoaded_ = hr == platform::S_OK;
    static const int currentRelease = 1;
    hr = target_->OpenFromRegistry(&currentRelease);
    if (failed(hr)) showFailure(msg::kRegistryError);
    targetLoaded_ = hr == platform::S_OK;
    refill(true);
    refill(false);
    // The target file's listeners are added once, after both sides have been filled.
    for (EnvPage* page : {menus_.get(), toolbars_.get()}) target_->AddListener(page->targetControl());
    return true;
}

void PorterSession::refill(bool source) {
    for (EnvPage* page : {menus_.get(), toolbars_.get()}) {
        IHalyardEnvFile* file =
            source ? (sourceLoaded_ ? source_.get() : nullptr) : (targetLoaded_ ? target_.get() : nullptr);
        // Each page reports its own failure, so one bad file can show the message twice.
        HRESULT hr = source ? page->showSource(file) : page->showTarget(file);
        if (failed(hr)) showFailure(msg::kInternalError);
    }
}

std::string PorterSession::sourcePath() const {
    return sourceLoaded_ ? pathOf(source_.get()) : std::string();
}

std::string PorterSession::targetPath() const {
    return targetLoaded_ ? pathOf(target_.get()) : std::string();
}

bool PorterSession::enabled(EnvPage& page, PageCommand command) const {
    return page.enabled(command, sourceLoaded_, targetLoaded_);
}

void PorterSession::run(EnvPage& page, PageCommand command) {
    page.run(command, sourceLoaded_, targetLoaded_);
}

bool PorterSession::open(IHalyardEnvFile* file, const char* title, bool* loaded) {
    if (!file) return false;
    platform::FileDialogRequest request;
    request.title = title;
    request.filters = menuFilters();
    request.defaultExtension = "mnu";
    request.mustExist = true;
    const std::vector<std::string> chosen = platform::ui().openFiles(request);
    // Only the first chosen file is used, and `*loaded` is set only on success, so a cancelled
    // dialog or a failed open leaves the side and its pages as they were.
    if (chosen.empty()) return false;
    if (failed(file->Open(platform::toUtf16(chosen.front()).c_str()))) {
        platform::takeErrorText();
        showPorterError(msg::kNotFound);
        return false;
    }
    *loaded = true;
    return true;
}

void PorterSession::openSource() {
    if (open(source_.get(), msg::kSourceDialogTitle, &sourceLoaded_)) refill(true);
}

void PorterSession::openTarget() {
    // queryClose runs before the dialog, so Cancel on the unsaved-changes question stops before
    // any file is chosen.
    if (!queryClose()) return;
    if (open(target_.get(), msg::kTargetDialogTitle, &targetLoaded_)) {
        // A new target has not been saved yet, so Save is disabled again while the target is
        // VEXA.MNU.
        targetSaved_ = false;
        refill(false);
    }
}

bool PorterSession::saveEnabled() const {
    return sourceLoaded_ && targetLoaded_ && (!isVexaMenuFile(targetPath()) || targetSaved_);
}

bool PorterSession::confirmOverwrite(const std::string& path) {
    // Only VEXA.MNU triggers the warning; once "don't warn" is ticked, every later save in this
    // session goes ahead without asking.
    if (!isVexaMenuFile(path) || dontWarn_) return true;
    const OverwriteAnswer answer = overwrite_.ask();
    if (!answer.save) return false;
    if (answer.dontWarn) dontWarn_ = true;
    return true;
}

bool PorterSession::finishSave(HRESULT hr) {
    // A success code other than S_OK is neither reported nor counted as saved.
    targetSaved_ = hr == platform::S_OK;
    if (failed(hr)) showFailure(msg::kInternalError);
    return targetSaved_;
}

bool PorterSession::save() {
    if (!targetLoaded_) {
        showPorterError(msg::kNoFile);
        return false;
    }
    if (!confirmOverwrite(targetPath())) return false;
    return finishSave(target_->Save());
}

bool PorterSession::saveAs() {
    if (!targetLoaded_) {
        showPorterError(msg::kNoFile);
        return false;
    }
    platform::FileDialogRequest request;
    request.filters = menuFilters();
    request.defaultExtension = "mnu";
    request.initialName = targetPath();
    request.confirmOverwrite = true;
    const std::optional<std::string> chosen = platform::ui().saveFile(request);
    if (!chosen || !confirmOverwrite(*chosen)) return false;
    return finishSave(target_->SaveAs(platform::toUtf16(*chosen).c_str()));
}

bool PorterSession::queryClose() {
    if (!targetLoaded_ || target_->IsUnchanged()) return true;
    char text[1024];
    // snprintf cuts the message to fit the buffer if the path is long.
    std::snprintf(text, sizeof text, msg::kSaveChanges, targetPath().c_str());
    const int answer =
        platform::ui().messageBox(text, msg::kCaption, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    if (answer == platform::IDCANCEL) return false;
    if (answer == platform::IDNO) return true;
    // Yes goes through the same VEXA.MNU warning, and cancelling that warning keeps the window
    // open.
    if (!confirmOverwrite(targetPath())) return false;
    if (finishSave(target_->Save())) return true;
    // After a failed save and its message, No is the default button, so the window stays open
    // unless the user chooses to quit.
    return platform::ui().messageBox(msg::kQuitAfterFailedSave, msg::kCaption,
                                     platform::MB_YESNO | platform::MB_ICONEXCLAMATION |
                                         platform::MB_DEFBUTTON2) == platform::IDYES;
}

void PorterSession::help() {
    platform::ui().showHelp(msg::kHelpFile, "");
}

}  // namespace Halyard
