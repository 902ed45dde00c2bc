// Tests of network names over mount and share tables that the test sets up.
#include "migrate/tallyrun/qzt_net.h"

#include <cstdlib>

#include "migrate/tallyrun/tests/tr_test_support.h"

namespace tallyrun {
namespace {

using testing::writeFile;

class TrNetNames : public testing::IsolatedTest {
  protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        // The mount lines give a CIFS share, an NFS export and a local ext4 disk mounted inside
        // the CIFS mount.
        writeFile(mounts,
                  "//srv/proj /mnt/p cifs rw,relatime 0 0\n"
                  "srv2:/export/cad /mnt/nfs nfs4 rw 0 0\n"
                  "/dev/sda1 /mnt/p/local ext4 rw 0 0\n");
        // The [global] section supplies HOSTX as this computer's name in share roots. The data and
        // deep shares nest, which lets the longest-folder order show.
        writeFile(shares,
                  "[global]\n  netbios name = HOSTX\n"
                  "[data]\n  path = /srv/data\n"
                  "[deep]\n  path = /srv/data/deep\n"
                  "[printers]\n  path = /var/spool\n");
        // qztNet builds its tables once per process and keeps them, so each test refreshes them to
        // read the files just written.
        qztNet::refreshTables();
    }
};

TEST_F(TrNetNames, MappedDriveNamesConvertBothWays) {
    struct Case {
        const char* local;
        const char* unc;
    } cases[] = {
        {"/mnt/p/dir/a.dwg", "//srv/proj/dir/a.dwg"},
        {"/mnt/p/", "//srv/proj/"},
        {"/mnt/nfs/x.dxf", "//srv2/export/cad/x.dxf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qztNet::toUnc(c.local), c.unc);
        EXPECT_EQ(qztNet::toLocal(c.unc), c.local);
    }
    // Comparisons ignore case; the rest of the name keeps its own.
    EXPECT_EQ(qztNet::toUnc("/MNT/P/Dir/A.dwg"), "//srv/proj/Dir/A.dwg");
    // `under` ignores case when matching the root, and replaceRoot keeps the rest of the name as
    // written.
    EXPECT_EQ(qztNet::toLocal("//SRV/Proj/Dir/"), "/mnt/p/Dir/");
}

TEST_F(TrNetNames, SharesOfThisComputerTakeTheLongestFolderFirst) {
    // Shares are sorted longest local folder first, so deep wins over data for this name.
    EXPECT_EQ(qztNet::toUnc("/srv/data/deep/x.dwg"), "//HOSTX/deep/x.dwg");
    EXPECT_EQ(qztNet::toUnc("/srv/data/y.dwg"), "//HOSTX/data/y.dwg");
    // The data root ends in '/', so /srv/database does not fall under /srv/data.
    EXPECT_EQ(qztNet::toUnc("/srv/database/y.dwg"), "/srv/database/y.dwg");
    EXPECT_EQ(qztNet::toLocal("//hostx/DEEP/x.dwg"), "/srv/data/deep/x.dwg");
    // The root //HOSTX/data/ also covers this name, so it maps through data and reaches the same
    // local file.
    EXPECT_EQ(qztNet::toLocal("//HOSTX/data/deep/x.dwg"), "/srv/data/deep/x.dwg");
    EXPECT_EQ(qztNet::shareFolder("DATA"), "/srv/data/");
    // The printers section is expected to give no share.
    EXPECT_EQ(qztNet::shareFolder("printers"), "");
}

TEST_F(TrNetNames, OtherNamesStayAsTheyAre) {
    // Names under three characters, names already in network form and names with no matching root
    // come back as given.
    for (const char* name : {"", "/m", "ab", "//srv/proj/a.dwg", "/home/u/a.dwg", "relative/a.dwg"})
        EXPECT_EQ(qztNet::toUnc(name), name);
    for (const char* name : {"/mnt/p/a.dwg", "//other/share/a.dwg", "//"})
        EXPECT_EQ(qztNet::toLocal(name), name);
}

TEST_F(TrNetNames, DriveConnectionsAndErrorTexts) {
    std::string error;
    EXPECT_EQ(qztNet::driveConnection("/mnt/p", &error), "//srv/proj/");
    // The local disk under /mnt/p is not a network mount, so there is no connection and the Not
    // Connected text is set.
    EXPECT_EQ(qztNet::driveConnection("/mnt/p/local/", &error), "");
    EXPECT_EQ(error, "Error: Not Connected");
    struct Case {
        int code;
        const char* text;
    } cases[] = {{50, "Error: Feature not Supported"},
                 {234, "Error: More Data"},
                 {1200, "Error: Bad Device"},
                 {1201, "Error: Connection Un-Available"},
                 {1203, "Error: No Network Available or Bad Path"},
                 {1208, "Error: Extended Error"},
                 {1222, "Error: No Network Available"},
                 {2250, "Error: Not Connected"},
                 {5, ""}};
    for (const Case& c : cases) EXPECT_EQ(qztNet::errorText(c.code), c.text) << c.code;
}

TEST_F(TrNetNames, TablesAreKeptUntilRefreshed) {
    writeFile(mounts, "//new/share /mnt/p cifs rw 0 0\n");
    // Without a refresh, the kept table still maps /mnt/p to //srv/proj, although the file now
    // says otherwise.
    EXPECT_EQ(qztNet::toUnc("/mnt/p/a.dwg"), "//srv/proj/a.dwg");
    EXPECT_EQ(qztNet::toUnc("/mnt/p/a.dwg", true), "//new/share/a.dwg");
}

TEST_F(TrNetNames, AnUnreadableTableIsShownAndNamesStayUnchanged) {
    ::setenv("MIGRATE_MOUNTS", (tmp / "missing").c_str(), 1);
    EXPECT_EQ(qztNet::toUnc("/mnt/p/a.dwg", true), "/mnt/p/a.dwg");
    std::string error;
    EXPECT_EQ(qztNet::driveConnection("/mnt/p", &error), "");
    EXPECT_EQ(error, "Error: No Network Available");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_NE(ui.messages()[0].text.find("error trap: "), std::string::npos);
}

}  // namespace
}  // namespace tallyrun
