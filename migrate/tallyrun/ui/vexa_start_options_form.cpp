// The host's start-folder dialog.
#include "migrate/tallyrun/ui/vexa_start_options_form.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "migrate/platform/ui_services.h"
#include "migrate/tallyrun/forms/tr_start_folder_dialog.h"
#include "migrate/tallyrun/tr_start_folder.h"
#include "migrate/tallyrun/ui/tr_dialog_buttons.h"
#include "migrate/tallyrun/ui/tr_qt_text.h"

namespace tallyrun {

VexaStartOptions::VexaStartOptions(QWidget* parent) : QDialog(parent) {
    setObjectName("VexaStartOptions");
    setWindowTitle(qmsg(106));
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(qmsg(107));
    frame->setObjectName("Frame1");
    auto* options = new QVBoxLayout(frame);
    // The first option's caption comes from the logic's current-folder caption, not from a
    // resource text. The third option has no caption; the folder field beside it stands in its
    // place.
    option1_ = new QRadioButton(qs(trCurrentFolderCaption()));
    option1_->setObjectName("Option1");
    option2_ = new QRadioButton(qmsg(109));
    option2_->setObjectName("Option2");
    option3_ = new QRadioButton;
    option3_->setObjectName("Option3");
    // The group, owned by the dialog, makes the three options exclusive and reports every toggle
    // through one signal.
    auto* group = new QButtonGroup(this);
    for (QRadioButton* b : {option1_, option2_, option3_}) group->addButton(b);
    options->addWidget(option1_);
    options->addWidget(option2_);
    auto* row = new QHBoxLayout;
    startDir_ = new QLineEdit;
    startDir_->setObjectName("StartDir");
    browse_ = new QPushButton(qmsg(30));
    browse_->setObjectName("StartDirBrowse");
    row->addWidget(option3_);
    row->addWidget(startDir_, 1);
    row->addWidget(browse_);
    options->addLayout(row);
    layout->addWidget(frame);

    auto* help = new QPushButton("&Help");
    help->setObjectName("help");
    // Help goes on the left of OK and Cancel.
    const auto [ok, cancel] = trAddDialogButtons(layout, help);
    setMinimumWidth(440);

    // Activation: the stored choice.
    const trStartFolderChoice choice = trStartFolderLoad();
    // When the stored mode matches none of the three constants, no option is checked, and OK then
    // stores mode 0.
    if (choice.mode == kStartInCurrentFolder) option1_->setChecked(true);
    if (choice.mode == kStartInDrawingFolder) option2_->setChecked(true);
    if (choice.mode == kStartInChosenFolder) option3_->setChecked(true);
    // The stored folder is shown even when option 3 is not chosen; optionChanged greys it.
    startDir_->setText(qs(choice.startDir));

    // This is connected after the stored choice is applied, so loading does not run optionChanged;
    // the call at the end of the constructor sets the enabled state once.
    connect(group, &QButtonGroup::buttonToggled, this, [this] { optionChanged(); });
    connect(browse_, &QPushButton::clicked, this, [this] {
        // When the folder choice is cancelled, nothing comes back and the field keeps what was
        // typed.
        const auto folder = platform::ui().chooseFolder(
            "Select the folder you want Vexa to be started in while running a Tallyrun project.",
            ss(startDir_->text()));
        if (folder) startDir_->setText(qs(*folder));
    });
    connect(help, &QPushButton::clicked, this,
            [] { platform::ui().showHelp("Tallyrun.hlp", "startfolder"); });
    connect(ok, &QPushButton::clicked, this, [this] { okClicked(); });
    // Cancel closes the dialog without saving anything.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    optionChanged();
}

void VexaStartOptions::optionChanged() {
    // The folder field and Browse can be used only with option 3.
    startDir_->setEnabled(option3_->isChecked());
    browse_->setEnabled(option3_->isChecked());
}

void VexaStartOptions::okClicked() {
    trStartFolderChoice choice;
    // Mode 0 when no option is checked.
    choice.mode = option1_->isChecked()   ? kStartInCurrentFolder
                  : option2_->isChecked() ? kStartInDrawingFolder
                  : option3_->isChecked() ? kStartInChosenFolder
                                          : 0;
    // The folder text is saved whatever the mode, so it is kept when the user switches away from
    // option 3.
    choice.startDir = ss(startDir_->text());
    // When trStartFolderSave refuses the choice, the dialog stays open.
    if (trStartFolderSave(choice)) accept();
}

}  // namespace tallyrun
