// Pop-up menus and toolbars: listing, adding up to 16 menus, submenus, replacing, moving and removing,
// with every line the operation did not touch written back as it was.
#include "migrate/ckcore/menu_source.h"

#include <gtest/gtest.h>

#include <sstream>

#include "migrate/ckcore/file_stream.h"
#include "migrate/ckcore/mnu_file.h"
#include "migrate/ckcore/testing/line_marks.h"
#include "migrate/ckcore/tests/test_support.h"

namespace Halyard {
namespace {

using platform::ComPtr;
using testing::RecordingSink;
using testing::TempFolder;

/// A source file (the earlier release's) and a target file (the current one), each with its view of `kind`.
class Porter {
  public:
    // Writes both texts into the folder, opens them, takes each file's source of `kind`, and gives
    // the target source a recording sink, so every change to the target is logged as a call
    // string.
    Porter(const std::string& source, const std::string& target, std::int32_t kind = HALYARD_SOURCE_MENUS) {
        sourceFile = open("source.mnu", source);
        targetFile = open("target.mnu", target);
        sourceFile->GetSource(kind, testing::out(from));
        targetFile->GetSource(kind, testing::out(to));
        to->SetListSink(sink.get());
    }

    /// The id of the first line of `file` whose text begins with `start`.
    static std::int32_t id(const ComPtr<MnuFile>& file, std::string_view start) {
        // Matches on the line text without its line end, and the first match wins, so the fixtures
        // give each line they look up a unique start. When nothing matches, the test is failed and
        // -1 is returned.
        for (const auto& line : file->image().lines) {
            if (line.content().starts_with(start)) return line.lineId;
        }
        ADD_FAILURE() << "no line " << start;
        return -1;
    }
    std::int32_t fromId(std::string_view start) const { return id(sourceFile, start); }
    std::int32_t toId(std::string_view start) const { return id(targetFile, start); }
    // The target's bytes as they stand now, line ends included.
    std::string target() const { return targetFile->image().content(); }

    TempFolder folder;
    ComPtr<MnuFile> sourceFile, targetFile;
    ComPtr<IHalyardEnvSource> from, to;
    // Each Porter gets its own sink.
    ComPtr<RecordingSink> sink = RecordingSink::make();

  private:
    // An ASSERT cannot be used in a function that returns a value, so a failed open is reported
    // with EXPECT.
    ComPtr<MnuFile> open(const std::string& name, const std::string& content) {
        testing::writeFile(folder / name, content);
        auto file = ComPtr<MnuFile>::adopt(MnuFile::create());
        EXPECT_EQ(file->open(folder / name).code, platform::S_OK);
        return file;
    }
};

// Three lines per menu: the header, the title `[Mn]` and one item `[i]`; menus(2, 3) gives
// "***POP2\n[M2]\n[i]\n***POP3\n[M3]\n[i]\n".
std::string menus(int first, int last) {
    std::string text;
    for (int n = first; n <= last; ++n)
        text += "***POP" + std::to_string(n) + "\n[M" + std::to_string(n) + "]\n[i]\n";
    return text;
}

// Menu 4 with the name line `**TOOLS`, a title, one item with a macro, and a closing empty line,
// all of which the tests expect to be copied as written.
const char kTools[] = "***POP4\n**TOOLS\n[&Tools]\n[&Spelling]^C^C_spell\n\n";

TEST(PopupMenus, SeventeenthMenuIsRefusedAndTheTargetStaysUnchanged) {
    std::string target = "***MENUGROUP=VEXA\n" + menus(1, 16);
    Porter p(kTools, target);
    // With 16 menus already present the add is refused with S_FALSE rather than an error, and
    // nothing is written or reported.
    EXPECT_EQ(p.to->AddInto(p.from.get(), p.fromId("[&Tools]"), 0, 0), platform::S_FALSE);
    EXPECT_EQ(p.target(), target);
    EXPECT_EQ(p.targetFile->IsUnchanged(), 1);
    EXPECT_TRUE(p.sink->calls.empty());
}

TEST(PopupMenus, MenuBeyondSixteenDoesNotCount) {
    // The target has menus 1 to 15 and one numbered 17.
    Porter p(kTools, "***MENUGROUP=VEXA\n" + menus(1, 15) + menus(17, 17));
    ASSERT_EQ(p.to->AddInto(p.from.get(), p.fromId("[&Tools]"), 0, 0), platform::S_OK);
    // After the highest counted menu, numbered 16, its lines as they were.
    EXPECT_EQ(p.target(), "***MENUGROUP=VEXA\n" + menus(1, 15) +
                              "***POP16\n**TOOLS\n[&Tools]\n[&Spelling]^C^C_spell\n\n" + menus(17, 17));
    // The target is now marked as changed.
    EXPECT_EQ(p.targetFile->IsUnchanged(), 0);
    std::int32_t title = p.toId("[&Tools]");
    // The title is reported as a top item and the line under it as its child; the child's id is
    // title + 4 because ids step by four per line and the item is on the next line.
    EXPECT_EQ(p.sink->calls, (std::vector<std::string>{"AddItem " + std::to_string(title) + " Tools 5",
                                                       "AddChild " + std::to_string(title) + " " +
                                                           std::to_string(title + 4) + " Spelling 9"}));
}

TEST(PopupMenus, MenuGroupLineIsAppendedOnce) {
    Porter p(kTools, "***POP1\n[&File]\n[&New]");
    // Two adds with HALYARD_ADD_AS_READ into a target that has no menu group line and no final
    // line end.
    ASSERT_EQ(p.to->AddInto(p.from.get(), p.fromId("[&Tools]"), 0, HALYARD_ADD_AS_READ), platform::S_OK);
    ASSERT_EQ(p.to->AddInto(p.from.get(), p.fromId("[&Tools]"), 0, HALYARD_ADD_AS_READ), platform::S_OK);
    // The last line `[&New]` gets a line end before the copied lines, the second copy becomes menu
    // 3, and the group line is added at the end the first time only.
    EXPECT_EQ(p.target(),
              "***POP1\n[&File]\n[&New]\n"
              "***POP2\n**TOOLS\n[&Tools]\n[&Spelling]^C^C_spell\n\n"
              "***POP3\n**TOOLS\n[&Tools]\n[&Spelling]^C^C_spell\n\n"
              "***MENUGROUP=VEXA\n");
    EXPECT_EQ(p.sink->calls.front().substr(p.sink->calls.front().size() - 2), " 4");  // reported as read
}

TEST(PopupMenus, CopiedLinesTakeTheTargetsLineEnds) {
    // Source lines copied with LF come out with the target's CR LF.
    Porter p(kTools, "***MENUGROUP=VEXA\r\n***POP1\r\n[&File]\r\n");
    ASSERT_EQ(p.to->AddInto(p.from.get(), p.fromId("[&Tools]"), 0, 0), platform::S_OK);
    EXPECT_EQ(p.target(),
              "***MENUGROUP=VEXA\r\n***POP1\r\n[&File]\r\n***POP2\r\n**TOOLS\r\n[&Tools]\r\n[&Spelling]^C^C_"
              "spell\r\n\r\n");
}

TEST(PopupMenus, RemoveRenumbersTheLaterMenusDensely) {
    std::string target = "***MENUGROUP=VEXA\n" + menus(1, 16);
    Porter p(kTools, target);
    std::int32_t third = p.toId("[M3]");
    // Removing menu 3 takes out its three lines and renumbers menus 4 to 16 down to 3 to 15,
    // leaving no gap.
    ASSERT_EQ(p.to->Remove(third), platform::S_OK);
    std::string expected = "***MENUGROUP=VEXA\n" + menus(1, 2);
    for (int n = 4; n <= 16; ++n)
        expected += "***POP" + std::to_string(n - 1) + "\n[M" + std::to_string(n) + "]\n[i]\n";
    EXPECT_EQ(p.target(), expected);
    // Only the removed title is reported; the renumbered menus are not.
    EXPECT_EQ(p.sink->calls, std::vector<std::string>{"RemoveItem " + std::to_string(third)});
    // Now there is room again.
    EXPECT_EQ(p.to->AddInto(p.from.get(), p.fromId("[&Tools]"), 0, 0), platform::S_OK);
    // The 16th place is free again, so the add lands as menu 16, after the menu now numbered 15.
    EXPECT_NE(p.target().find("***POP15\n[M16]\n[i]\n***POP16\n**TOOLS\n"), std::string::npos);
}

TEST(PopupMenus, ReplaceKeepsTheTargetsNumber) {
    Porter p(kTools, "***POP1\n[&File]\n***POP2\n**EDIT\n[&Edit]\n[&Undo]\n\n***POP3\n[&View]\n");
    std::int32_t edit = p.toId("[&Edit]");
    // The Tools menu takes menu 2's place and number: Edit's name line, title, item and closing
    // blank line are all replaced.
    ASSERT_EQ(p.to->Replace(p.from.get(), p.fromId("[&Tools]"), edit), platform::S_OK);
    EXPECT_EQ(p.target(),
              "***POP1\n[&File]\n***POP2\n**TOOLS\n[&Tools]\n[&Spelling]^C^C_spell\n\n***POP3\n[&View]\n");
    std::int32_t tools = p.toId("[&Tools]");
    // Reported as the removal of the old title, the insertion of the new one after the File title,
    // and then its child.
    EXPECT_EQ(
        p.sink->calls,
        (std::vector<std::string>{
            "RemoveItem " + std::to_string(edit),
            "InsertAfter " + std::to_string(p.toId("[&File]")) + " " + std::to_string(tools) + " Tools 5",
            "AddChild " + std::to_string(tools) + " " + std::to_string(tools + 4) + " Spelling 9",
        }));
}

// The File title, a plain item, a submenu Recent with one item closed by `<-`, then Exit at File's
// level.
const char kTarget[] =
    "***POP1\n"
    "[&File]\n"
    "[&New]^C^C_new\n"
    "[->&Recent]\n"
    "[<-File &1]\n"
    "[E&xit]\n";

// A Draw menu whose Arc submenu holds two items, the last of which closes it with `<-`.
const char kDraw[] =
    "***POP3\n"
    "**DRAW\n"
    "[&Draw]\n"
    "[&Line]\n"
    "[->&Arc]\n"
    "[3 points]\n"
    "[<-Center]\n";

// `into` is the start of the target line the new menu goes under or after; `expected` is the whole
// target afterwards.
struct SubmenuCase {
    const char* name;
    const char* into;
    std::string expected;
};

class Submenus : public ::testing::TestWithParam<SubmenuCase> {};

// A menu added into an item becomes a submenu: its title opens it, and the `<-` markers are moved so that
// every item keeps its place in the tree.
TEST_P(Submenus, NestingStaysBalanced) {
    Porter p(kDraw, kTarget);
    // Adds the Draw menu under the target line named by the case.
    ASSERT_EQ(p.to->AddInto(p.from.get(), p.fromId("[&Draw]"), p.toId(GetParam().into), 0), platform::S_OK);
    EXPECT_EQ(p.target(), GetParam().expected);
}

// Into the title, Draw goes at the end of File with `->`, and Center's `<-` becomes `<-<-` to
// close both Arc and Draw. Into Recent, `File &1` gives up its `<-` and Center gets `<-<-<-`,
// closing Arc, Draw and Recent, so Exit stays directly under File. After New, Draw goes between
// New and Recent and closes itself with `<-<-`.
INSTANTIATE_TEST_SUITE_P(
    AddInto, Submenus,
    ::testing::Values(SubmenuCase{"IntoTheTitle", "[&File]",
                                  "***POP1\n[&File]\n[&New]^C^C_new\n[->&Recent]\n[<-File &1]\n[E&xit]\n"
                                  "[->&Draw]\n[&Line]\n[->&Arc]\n[3 points]\n[<-<-Center]\n"},
                      SubmenuCase{"IntoASubmenu", "[->&Recent]",
                                  "***POP1\n[&File]\n[&New]^C^C_new\n[->&Recent]\n[File &1]\n"
                                  "[->&Draw]\n[&Line]\n[->&Arc]\n[3 points]\n[<-<-<-Center]\n[E&xit]\n"},
                      SubmenuCase{"AfterAnItem", "[&New]",
                                  "***POP1\n[&File]\n[&New]^C^C_new\n"
                                  "[->&Draw]\n[&Line]\n[->&Arc]\n[3 points]\n[<-<-Center]\n"
                                  "[->&Recent]\n[<-File &1]\n[E&xit]\n"}),
    [](const auto& info) { return info.param.name; });

TEST(PopupMenus, SubmenuIsReportedAsATree) {
    Porter p(kDraw, kTarget);
    std::int32_t file = p.toId("[&File]");
    ASSERT_EQ(p.to->AddInto(p.from.get(), p.fromId("[&Draw]"), file, 0), platform::S_OK);
    std::int32_t draw = p.toId("[->&Draw]"), arc = p.toId("[->&Arc]");
    // Draw is reported as File's child and each item under the submenu that holds it; ids step by
    // four per line, so Line is draw + 4, and 3 points and Center are arc + 4 and arc + 8.
    EXPECT_EQ(p.sink->calls,
              (std::vector<std::string>{
                  "AddChild " + std::to_string(file) + " " + std::to_string(draw) + " Draw 7",
                  "AddChild " + std::to_string(draw) + " " + std::to_string(draw + 4) + " Line 9",
                  "AddChild " + std::to_string(draw) + " " + std::to_string(arc) + " Arc 7",
                  "AddChild " + std::to_string(arc) + " " + std::to_string(arc + 4) + " 3 points 9",
                  "AddChild " + std::to_string(arc) + " " + std::to_string(arc + 8) + " Center 9",
              }));
}

// `edit` runs one change on the target through the Porter and returns its HRESULT; `expected` is
// the whole target afterwards.
struct EditCase {
    const char* name;
    std::function<platform::HRESULT(Porter&)> edit;
    std::string expected;
};

class Edits : public ::testing::TestWithParam<EditCase> {};

// Any byte that changes outside the lines the edit concerns fails the comparison.
TEST_P(Edits, OnlyTheLinesConcernedChange) {
    Porter p(kDraw, kTarget);
    ASSERT_EQ(GetParam().edit(p), platform::S_OK);
    EXPECT_EQ(p.target(), GetParam().expected);
}

// Removing `[<-File &1]`, Recent's only child, puts its `<-` onto Recent, written `[<-->&Recent]`.
// Replace with the target as its own source moves a line, such as New below Recent's submenu.
// Adding Line next to `File &1` takes that item's `<-` over, so Line becomes the submenu's last
// item.
INSTANTIATE_TEST_SUITE_P(
    Target, Edits,
    ::testing::Values(
        EditCase{"RemoveASubmenu", [](Porter& p) { return p.to->Remove(p.toId("[->&Recent]")); },
                 "***POP1\n[&File]\n[&New]^C^C_new\n[E&xit]\n"},
        EditCase{"RemoveTheLastItemOfASubmenu", [](Porter& p) { return p.to->Remove(p.toId("[E&xit]")); },
                 "***POP1\n[&File]\n[&New]^C^C_new\n[->&Recent]\n[<-File &1]\n"},
        EditCase{"RemoveTheOnlyChildKeepsTheSiblingInPlace",
                 [](Porter& p) { return p.to->Remove(p.toId("[<-File")); },
                 "***POP1\n[&File]\n[&New]^C^C_new\n[<-->&Recent]\n[E&xit]\n"},
        EditCase{"MoveDown",
                 [](Porter& p) { return p.to->Replace(p.to.get(), p.toId("[&New]"), p.toId("[->&Recent]")); },
                 "***POP1\n[&File]\n[->&Recent]\n[<-File &1]\n[&New]^C^C_new\n[E&xit]\n"},
        EditCase{
            "MoveASubmenuBelowTheLastItem",
            [](Porter& p) { return p.to->Replace(p.to.get(), p.toId("[->&Recent]"), p.toId("[E&xit]")); },
            "***POP1\n[&File]\n[&New]^C^C_new\n[E&xit]\n[->&Recent]\n[<-File &1]\n"},
        EditCase{
            "ReplaceAnItemByASubmenu",
            [](Porter& p) { return p.to->Replace(p.from.get(), p.fromId("[->&Arc]"), p.toId("[&New]")); },
            "***POP1\n[&File]\n[->&Arc]\n[3 points]\n[<-Center]\n[->&Recent]\n[<-File &1]\n[E&xit]\n"},
        EditCase{"AddNextToAnItem",
                 [](Porter& p) { return p.to->Add(p.from.get(), p.fromId("[&Line]"), p.toId("[<-File"), 0); },
                 "***POP1\n[&File]\n[&New]^C^C_new\n[->&Recent]\n[File &1]\n[<-&Line]\n[E&xit]\n"}),
    [](const auto& info) { return info.param.name; });

TEST(PopupMenus, MovingAMenuKeepsTheNumbersInFileOrder) {
    Porter p(kTools, "***POP1\n[&File]\n[a]\n***POP2\n[&Edit]\n[b]\n***TOOLBARS\n");
    // After the move, Edit's lines come first as menu 1 and File's follow as menu 2; the toolbars
    // header after them is untouched.
    ASSERT_EQ(p.to->Replace(p.to.get(), p.toId("[&File]"), p.toId("[&Edit]")), platform::S_OK);
    EXPECT_EQ(p.target(), "***POP1\n[&Edit]\n[b]\n***POP2\n[&File]\n[a]\n***TOOLBARS\n");
}

TEST(PopupMenus, FillListsMenusOneToSixteenAsATree) {
    // The target holds menus 0, 1 and 17; only menu 1 is listed.
    Porter p(kTools, "***POP0\n[&Snap]\n***POP1\n[&File]\n[->&Recent]\n[<-One]\n[--]\n***POP17\n[&Hidden]\n");
    auto sink = RecordingSink::make();
    ASSERT_EQ(p.to->Fill(sink.get()), platform::S_OK);
    // Ids come one per line in steps of four, starting at 4: `***POP0` 4, `[&Snap]` 8, `***POP1`
    // 12, File 16, Recent 20, One 24, `[--]` 28. The separator is a child of File again because
    // `<-One` closed Recent.
    EXPECT_EQ(sink->calls, (std::vector<std::string>{
                               "SetRoot 2 " + (p.folder / "target.mnu"),
                               "AddItem 16 File 4",
                               "AddChild 16 20 Recent 6",
                               "AddChild 20 24 One 8",
                               "AddChild 16 28 -- 8",
                           }));
}

// A last line ending in `+` is a macro continued to the end of the file: its item is listed and no syntax
// error is reported (with and without a line end after the `+`).
TEST(PopupMenus, LastLineEndingInPlusIsListedWithoutASyntaxError) {
    for (const char* ending : {"", "\n", "\r\n"}) {
        ::testing::internal::CaptureStderr();
        Porter p(kTools, std::string("***POP1\n[T]\n[a]^C^C_line;+") + ending);
        std::string diagnostics = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(diagnostics, "") << ending;
        auto sink = RecordingSink::make();
        ASSERT_EQ(p.to->Fill(sink.get()), platform::S_OK);
        // The ids follow the lines: `***POP1` 4, T 8, a 12.
        EXPECT_EQ(sink->calls, (std::vector<std::string>{
                                   "SetRoot 2 " + (p.folder / "target.mnu"),
                                   "AddItem 8 T 4",
                                   "AddChild 8 12 a 8",
                               }))
            << ending;
    }
}

TEST(PopupMenus, ComparerOrdersByPositionInTheFile) {
    Porter p(kTools, kTarget);
    ComPtr<IHalyardSortCompare> sort;
    ASSERT_EQ(p.to->GetSortCompare(p.toId("[&File]"), testing::out(sort)), platform::S_OK);
    std::int32_t result = 0;
    // Compare takes two item ids; an id with no line, 999, fails with the generic internal error.
    ASSERT_EQ(sort->Compare(p.toId("[E&xit]"), p.toId("[&New]"), 0, &result), platform::S_OK);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(sort->Compare(p.toId("[E&xit]"), 999, 0, &result), platform::E_FAIL);
    EXPECT_EQ(platform::takeErrorText(), "An internal error has occurred.");
}

TEST(PopupMenus, UnknownItemsAreInternalErrors) {
    Porter p(kTools, kTarget);
    // Unknown ids and a null source all fail with E_FAIL and leave the target's bytes as they
    // were.
    EXPECT_EQ(p.to->Remove(12345), platform::E_FAIL);
    EXPECT_EQ(platform::takeErrorText(), "An internal error has occurred.");
    EXPECT_EQ(p.to->AddInto(p.from.get(), 999, 0, 0), platform::E_FAIL);
    EXPECT_EQ(p.to->AddInto(nullptr, p.fromId("[&Tools]"), 0, 0), platform::E_FAIL);
    EXPECT_EQ(p.target(), kTarget);
}

TEST(PopupMenus, LinesAppendedAfterAContinuedMacroAreNotSwallowed) {
    // The target ends in a `+` with no line end.
    Porter p(kTools, "***POP1\n[&File]\n[&Line]^C^C_line+");
    ASSERT_EQ(p.to->AddInto(p.from.get(), p.fromId("[&Tools]"), 0, 0), platform::S_OK);
    // The copied lines come after a line end and an empty line, which ends the continued macro, so
    // `***POP2` is read as a header and not as more macro.
    EXPECT_EQ(p.target(),
              "***POP1\n[&File]\n[&Line]^C^C_line+\n\n"
              "***POP2\n**TOOLS\n[&Tools]\n[&Spelling]^C^C_spell\n\n"
              "***MENUGROUP=VEXA\n");
    // Two calls, for the Tools title and its item.
    EXPECT_EQ(p.sink->calls.size(), 2u);
}

// Inputs the fuzz target found: the menu operations on whatever the parser made of them.
TEST(PopupMenus, FuzzFindingsAreSurvived) {
    for (const char* name : {"fuzz-crash-1.bin"}) {
        std::string bytes = testing::readFile(testing::fixturePath(name));
        // The fixture must have bytes, or the loop would test nothing; its first byte is dropped
        // and the rest is parsed as the file.
        ASSERT_FALSE(bytes.empty());
        for (auto lead : {LeadBytes::Kind::Utf8, LeadBytes::Kind::ShiftJis, LeadBytes::Kind::SingleByte}) {
            auto image = std::make_shared<FileImage>();
            image->assign(bytes.substr(1));
            std::ostringstream quiet;
            // The bytes are parsed in each code page, with diagnostics sent to a stream nobody
            // reads, and must come through unchanged.
            FileStream::markLines(*image, LeadBytes(lead), quiet);
            EXPECT_EQ(image->content(), bytes.substr(1));
            auto menus = popupMenus(*image);
            // The operations only run when there is a first menu with a title.
            if (menus.empty() || menus.front().title == FileImage::npos) continue;
            // The source is a copy taken before any change, so the lines copied from it stay fixed
            // while the target changes.
            auto source = std::make_shared<FileImage>(*image);
            auto target = ComPtr<MenuSource>::adopt(MenuSource::create(image));
            std::size_t title = menus.front().title;
            target->addMenu(*source, title, 0);
            // The add moved lines, so the title is found again by its id in the changed target,
            // and each later step runs only if that index is still a pop-up item.
            std::size_t into = image->indexOf(source->lines[title].lineId);
            if (isPopItem(*image, into)) target->addItems(*source, title, into, true, 0);
            into = image->indexOf(source->lines[title].lineId);
            if (isPopItem(*image, into)) target->remove(into);
        }
    }
}

// ---- Marks after changes --------------------------------------------------------------------------------

// A change parses again only the part of the file it touched; every line must still read as a parse of the
// whole file reads it, also where the change alters how the lines after it read (a block comment the copied
// lines open swallows the menus after them).
TEST(PopupMenus, ChangedLinesAreMarkedAsAWholeParseMarksThem) {
    // Every target ends with a toolbars section, so changes near the end still have lines after
    // them.
    const std::string tail = "***TOOLBARS\n**TB\nID_T [_Toolbar(\"T\", _Left, _Show, 0, 0, 1)]\n\n";
    // Targets: a repeated `***POP2` holding a balanced submenu; a comment section with menus after
    // it, a `+` run and an `***AUX1` section; and the two fixtures.
    const std::string targets[] = {
        "***MENUGROUP=M\n" + menus(1, 4) + "***POP2\n[->x]\n[y]\n[<-z]\n" + tail,
        menus(1, 3) + "***COMMENT\nnot read\n" + menus(7, 8) + "[a]^C+\n+\n[b]\n***AUX1\n[c]\n" + tail,
        testing::readFile(testing::fixturePath("full.mnu")),
        testing::readFile(testing::fixturePath("unbalanced.mnu")),
    };
    // Sources: plain menus; a menu whose submenu line opens a `;|` block comment that is never
    // closed; and a menu ending in a continued macro with no line after it.
    const std::string sources[] = {
        menus(1, 2),
        "***POP1\n[T]\n[->a];| opens a comment\n[b]\n",
        "***POP1\n[T]\n[a]^C^C_line+\n",
    };
    for (const auto& targetText : targets) {
        for (const auto& sourceText : sources) {
            auto image = std::make_shared<FileImage>();
            image->assign(targetText);
            std::ostringstream quiet;
            // Target and source are marked in the active code page, the same one the whole parse
            // inside check uses.
            FileStream::markLines(*image, activeLeadBytes(), quiet);
            FileImage source;
            source.assign(sourceText);
            FileStream::markLines(source, activeLeadBytes(), quiet);
            auto menusOf = [](const FileImage& i) { return popupMenus(i); };
            ASSERT_FALSE(menusOf(source).empty());
            std::size_t fromTitle = menusOf(source).front().title;
            auto target = ComPtr<MenuSource>::adopt(MenuSource::create(image));
            // After each step, the marks of every line are compared with those of a fresh parse of
            // the whole changed image.
            auto check = [&](const char* step) {
                EXPECT_EQ(testing::marksOf(*image), testing::wholeParseMarksOf(*image, activeLeadBytes()))
                    << step << "\n"
                    << image->content();
            };
            // Titles are looked up again before each step, since every step moves and renumbers
            // lines; an index past the last menu gives npos, which isPopItem screens before use.
            auto titleOf = [&](std::size_t k) {
                auto all = menusOf(*image);
                return k < all.size() ? all[k].title : FileImage::npos;
            };
            target->addMenu(source, fromTitle, 0);
            check("add");
            if (std::size_t t = titleOf(1); isPopItem(*image, t)) {
                target->addItems(source, fromTitle, t, true, 0);
                check("add into");
            }
            if (std::size_t t = titleOf(0), after = titleOf(2);
                isPopItem(*image, t) && isPopItem(*image, after)) {
                target->move(t, after);
                check("move");
            }
            if (std::size_t t = titleOf(1); isPopItem(*image, t)) {
                target->replaceFrom(source, fromTitle, t);
                check("replace");
            }
            if (std::size_t t = titleOf(0); isPopItem(*image, t)) {
                target->remove(t);
                check("remove");
            }
            // Removes the line after the first title, only when that line is a pop-up item.
            if (std::size_t t = titleOf(0); isPopItem(*image, t + 1)) {
                target->remove(t + 1);
                check("remove an item");
            }
        }
    }
}

// ---- Toolbars -------------------------------------------------------------------------------------------

const char kToolbars[] =
    "***TOOLBARS\n"
    "**TB_DRAW\n"
    "ID_TbDraw [_Toolbar(\"Draw\", _Left, _Show, 0, 0, 1)]\n"
    "ID_TbLine [_Button(\"Line\", \"I1\", \"I2\")]^C^C_line\n"
    "\n"
    "**TB_ZOOM\n"
    "ID_TbZoom [_Toolbar(\"Zoom\", _Top, _Hide, 0, 0, 1)]\n"
    "[--]\n";

TEST(Toolbars, AddedDirectlyAfterTheToolbarsLine) {
    Porter p(
        kToolbars,
        "***POP1\n[&File]\n***TOOLBARS\n**TB_VIEW\nID_TbView [_Toolbar(\"View\", _Top, _Show, 0, 0, 1)]\n",
        HALYARD_SOURCE_TOOLBARS);
    // The new toolbar goes right after the `***TOOLBARS` line, ahead of the toolbar already there,
    // and only its definition is reported.
    ASSERT_EQ(p.to->AddInto(p.from.get(), p.fromId("ID_TbDraw"), 0, 0), platform::S_OK);
    EXPECT_EQ(p.target(),
              "***POP1\n[&File]\n***TOOLBARS\n"
              "**TB_DRAW\nID_TbDraw [_Toolbar(\"Draw\", _Left, _Show, 0, 0, 1)]\n"
              "ID_TbLine [_Button(\"Line\", \"I1\", \"I2\")]^C^C_line\n\n"
              "**TB_VIEW\nID_TbView [_Toolbar(\"View\", _Top, _Show, 0, 0, 1)]\n");
    EXPECT_EQ(p.sink->calls,
              std::vector<std::string>{"AddItem " + std::to_string(p.toId("ID_TbDraw")) + " Draw 11"});
}

TEST(Toolbars, SectionIsCreatedWhenMissing) {
    Porter p(kToolbars, "***POP1\n[&File]", HALYARD_SOURCE_TOOLBARS);
    // The target has no toolbars section and no final line end, so a line end is added, followed
    // by the header and the copied toolbar.
    ASSERT_EQ(p.to->AddInto(p.from.get(), p.fromId("ID_TbZoom"), 0, HALYARD_ADD_AS_READ), platform::S_OK);
    EXPECT_EQ(p.target(),
              "***POP1\n[&File]\n***TOOLBARS\n**TB_ZOOM\nID_TbZoom [_Toolbar(\"Zoom\", _Top, _Hide, 0, 0, "
              "1)]\n[--]\n");
    EXPECT_EQ(p.sink->calls.back().back(), '0');  // status 10
}

TEST(Toolbars, SectionHiddenInAnOpenCommentLeavesTheToolbarAtTheEnd) {
    Porter p(kToolbars, "***POP1\n[&File]\n;| a comment never closed\n", HALYARD_SOURCE_TOOLBARS);
    // The target's last line opens a block comment that is never closed; the new section and
    // toolbar still go after it, at the end of the file.
    ASSERT_EQ(p.to->AddInto(p.from.get(), p.fromId("ID_TbZoom"), 0, 0), platform::S_OK);
    EXPECT_EQ(p.target(),
              "***POP1\n[&File]\n;| a comment never closed\n***TOOLBARS\n**TB_ZOOM\n"
              "ID_TbZoom [_Toolbar(\"Zoom\", _Top, _Hide, 0, 0, 1)]\n[--]\n");
}

TEST(Toolbars, RemovedWhole) {
    Porter p(kToolbars, kToolbars, HALYARD_SOURCE_TOOLBARS);
    // Removing by the definition's id takes the whole toolbar: its `**` name line, the definition,
    // its button and the blank line after it.
    ASSERT_EQ(p.to->Remove(p.toId("ID_TbDraw")), platform::S_OK);
    EXPECT_EQ(p.target(),
              "***TOOLBARS\n**TB_ZOOM\nID_TbZoom [_Toolbar(\"Zoom\", _Top, _Hide, 0, 0, 1)]\n[--]\n");
    EXPECT_EQ(p.to->Remove(p.toId("[--]")), platform::E_FAIL);  // not a toolbar
}

TEST(Toolbars, FillListsDefinitionsFlatAndRefusesWhatToolbarsCannotDo) {
    Porter p(kToolbars, kToolbars, HALYARD_SOURCE_TOOLBARS);
    auto sink = RecordingSink::make();
    ASSERT_EQ(p.to->Fill(sink.get()), platform::S_OK);
    // Toolbars are listed flat, definitions only. Ids count by four per line, so ID_TbDraw on the
    // third line is 12 and ID_TbZoom on the seventh is 28.
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"SetRoot 10 " + (p.folder / "target.mnu"),
                                                     "AddItem 12 Draw 10", "AddItem 28 Zoom 10"}));
    ComPtr<IHalyardSortCompare> sort;
    // Toolbars have no sort order and no replace, so both calls give E_NOTIMPL.
    EXPECT_EQ(p.to->GetSortCompare(12, testing::out(sort)), platform::E_NOTIMPL);
    EXPECT_EQ(p.to->Replace(p.from.get(), 12, 28), platform::E_NOTIMPL);
}

}  // namespace
}  // namespace Halyard
