// Tests of the network tables read from mount-table and Samba configuration files.
#include "migrate/platform/network_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "migrate/platform/process.h"
#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace platform {
namespace {

using migrate::testing::TempFolder;
using migrate::testing::writeFile;

TEST(NetworkTables, MountInfoListsNetworkMountsOnly) {
    // Only network mounts are kept. An escaped \040 becomes a space, a bind's root /sub/dir is
    // appended to the remote, host:path becomes //host/path, IPv6 brackets are dropped, and both
    // paths end with a slash. The garbage line and the relative mount point are skipped.
    const std::string mountinfo =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "36 22 0:40 / /mnt/p rw,relatime shared:7 - cifs //srv/proj rw,vers=3.0\n"
        "37 22 0:41 / /mnt/my\\040docs rw master:2 shared:9 - cifs //files/My\\040Docs/ rw\n"
        "38 22 0:42 / /net/home rw - nfs4 nas.local:/export/home rw,vers=4.2\n"
        "39 22 0:43 /sub/dir /mnt/bound rw - nfs srv:/export rw\n"
        "40 22 0:44 / /mnt/v6 rw - nfs [fd00::1]:/data rw\n"
        "41 22 0:45 / /proc rw - proc proc rw\n"
        "garbage line\n"
        "42 22 0:46 / relative rw - cifs //srv/x rw\n";
    const std::vector<NetworkRoot> expected = {
        {"/mnt/p/", "//srv/proj/"},
        {"/mnt/my docs/", "//files/My Docs/"},
        {"/net/home/", "//nas.local/export/home/"},
        {"/mnt/bound/", "//srv/export/sub/dir/"},
        {"/mnt/v6/", "//fd00::1/data/"},
    };
    EXPECT_EQ(parseMountTable(mountinfo), expected);
}

TEST(NetworkTables, MountsFormatWithOneMountPerLine) {
    // The same parser reads the form with source, mount point and type first; comment lines and
    // local mounts are skipped.
    const std::string mounts =
        "# comment\n"
        "//srv/proj /mnt/p cifs rw 0 0\n"
        "srv:/export /mnt/e nfs rw 0 0\n"
        "/dev/sda1 / ext4 rw 0 0\n";
    const std::vector<NetworkRoot> expected = {{"/mnt/p/", "//srv/proj/"}, {"/mnt/e/", "//srv/export/"}};
    EXPECT_EQ(parseMountTable(mounts), expected);
}

TEST(NetworkTables, SambaDiskSharesUnderThisComputer) {
    // Left out: global, homes, printable shares (printable or print ok), and sections without a
    // path. Key names ignore case, a trailing backslash continues the value, the share keeps its
    // case, and the host is the given computer name.
    const std::string conf =
        "[global]\n"
        "   workgroup = KORVEL\n"
        "[homes]\n"
        "   path = /home/%U\n"
        "[printers]\n"
        "   path = /var/spool/samba\n"
        "   printable = yes\n"
        "; a comment\n"
        "[Proj]\n"
        "   comment = projects\n"
        "   Path = /srv/proj/\n"
        "[drawings]\n"
        "   path = \\\n"
        "      /srv/Drawings\n"
        "[labels]\n"
        "   print ok = yes\n"
        "   path = /srv/labels\n"
        "[nopath]\n"
        "   read only = no\n";
    const std::vector<NetworkRoot> expected = {{"/srv/proj/", "//host1/Proj/"},
                                               {"/srv/Drawings/", "//host1/drawings/"}};
    EXPECT_EQ(parseSambaShares(conf, "host1"), expected);
    // A netbios name in [global] replaces the given computer name as host.
    EXPECT_EQ(parseSambaShares("[global]\nnetbios name = FILES\n[p]\npath=/p\n", "host1"),
              (std::vector<NetworkRoot>{{"/p/", "//FILES/p/"}}));
}

TEST(NetworkTables, EnvironmentNamesTheTableFiles) {
    TempFolder dir;
    writeFile(dir / "mounts", "//srv/proj /mnt/p cifs rw 0 0\n");
    writeFile(dir / "smb.conf", "[proj]\npath = /srv/proj\n");
    ::setenv("MIGRATE_MOUNTS", (dir / "mounts").c_str(), 1);
    ::setenv("MIGRATE_SHARES", (dir / "smb.conf").c_str(), 1);
    std::string error;
    EXPECT_EQ(mappedDrives(&error), (std::vector<NetworkRoot>{{"/mnt/p/", "//srv/proj/"}}));
    EXPECT_EQ(localShares(&error),
              (std::vector<NetworkRoot>{{"/srv/proj/", "//" + computerName() + "/proj/"}}));
    EXPECT_EQ(error, "");

    ::setenv("MIGRATE_MOUNTS", (dir / "none").c_str(), 1);
    ::setenv("MIGRATE_SHARES", (dir / "none").c_str(), 1);
    EXPECT_TRUE(mappedDrives(&error).empty());
    // A named file that cannot be read gives an empty list and an error naming the file and the
    // variable.
    EXPECT_EQ(error,
              "cannot read " + (dir / "none") + " (named in MIGRATE_MOUNTS): No such file or directory");
    EXPECT_TRUE(localShares(&error).empty());
    EXPECT_NE(error.find("(named in MIGRATE_SHARES)"), std::string::npos);
    ::unsetenv("MIGRATE_MOUNTS");
    ::unsetenv("MIGRATE_SHARES");
    error.clear();
    // With the variables unset the system mount table is read; unsetting them keeps later tests in
    // this process off these files.
    mappedDrives(&error);  // the real mount table is readable
    EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace platform
