// A machine for porter tests: a registry store and menu files in a temporary folder, the earlier and the
// current release installed as asked, scripted message boxes and a scripted overwrite warning.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "migrate/ck/app/porter_session.h"
#include "migrate/platform/registry.h"
#include "migrate/platform/scripted_ui.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace Halyard::testing {

using migrate::testing::readFile;
using migrate::testing::writeFile;

/// The sample menu file of a release ("R15.0", "R16.0") from the source tree.
inline std::string sampleMenu(const std::string& release) {
    return readFile(migrate::testing::sourceFile("samples/menus/" + release + "/vexa.mnu"));
}

/// Answers the overwrite warning from a script and counts the questions.
struct ScriptedOverwrite : OverwriteQuestion {
    OverwriteAnswer ask() override {
        ++asked;
        return answer;
    }
    OverwriteAnswer answer{true, false};
    int asked = 0;
};

class PorterMachine : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("MIGRATE_REGISTRY", path("registry").c_str(), 1);
        platform::setUi(&ui);
    }
    void TearDown() override {
        platform::setUi(nullptr);
        ::unsetenv("MIGRATE_REGISTRY");
    }

    std::string path(const std::string& name) const { return folder_ / name; }

    /// Both releases with their sample menu files, the current one's named `targetName`; the target's path.
    std::string installBoth(const std::string& targetName = "custom.mnu") {
        install("R15.0", sampleMenu("R15.0"));
        return install("R16.0", sampleMenu("R16.0"), targetName);
    }

    /// Installs a release with `menu` as its menu file `name` in a folder of its own; returns the file.
    std::string install(const std::string& release, const std::string& menu,
                        const std::string& name = "vexa.mnu") {
        const std::string dir = path(release);
        std::filesystem::create_directories(dir);
        const std::string file = dir + "/" + name;
        writeFile(file, menu);
        const bool earlier = release == "R15.0";
        const std::string product = earlier ? "VEXA-1501" : "VEXA-1601";
        platform::Registry reg = platform::Registry::user();
        const std::string releaseKey = std::string(earlier ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER") +
                                       "\\Software\\Korvel\\Vexa\\" + release;
        const std::string profiles =
            "HKEY_CURRENT_USER\\Software\\Korvel\\Vexa\\" + release + "\\" + product + "\\Profiles";
        EXPECT_TRUE(reg.setValue(releaseKey, "CurVer", platform::RegValue::str(product)));
        EXPECT_TRUE(reg.setValue(profiles, "", platform::RegValue::str("Default")));
        EXPECT_TRUE(reg.setValue(profiles + "\\Default\\General Configuration", "MenuFile",
                                 platform::RegValue::str(file.substr(0, file.size() - 4))));
        return file;
    }

    platform::ScriptedUi ui;
    ScriptedOverwrite overwrite;

  private:
    migrate::testing::TempFolder folder_{"korvel-ck"};
};

/// The item of a tree with `label`, searched depth first; null when none.
inline const Item* findLabel(const std::vector<std::unique_ptr<Item>>& items, const std::u16string& label) {
    for (const auto& item : items) {
        if (item->label == label) return item.get();
        if (const Item* inner = findLabel(item->children, label)) return inner;
    }
    return nullptr;
}

/// Selects the item with `label` in `tree`.
inline void selectLabel(CorbelTreeCtrl* tree, const std::u16string& label) {
    const Item* item = findLabel(tree->items().top(), label);
    ASSERT_TRUE(item) << platform::toAnsi(label);
    ASSERT_TRUE(tree->selectId(item->id));
}

/// Selects the row with `label` in `list`.
inline void selectRow(ListCtrl* list, const std::u16string& label) {
    const Item* row = findLabel(list->rows().top(), label);
    ASSERT_TRUE(row) << platform::toAnsi(label);
    list->setSelection({row->id});
}

/// The labels of the children of `parent` in `tree`, separated by '|'.
inline std::string childLabels(const CorbelTreeCtrl* tree, const std::u16string& parent) {
    const Item* item = parent.empty() ? tree->root() : findLabel(tree->items().top(), parent);
    if (!item) return "<none>";
    std::string text;
    for (const auto& child : item->children)
        text += (text.empty() ? "" : "|") + platform::toAnsi(child->label);
    return text;
}

}  // namespace Halyard::testing
