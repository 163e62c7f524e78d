/*
 * Checks how files are found by extension and in what order they are listed. The searches that
 * find anything run in a temporary directory that TempDir makes the current one, so files are made
 * and found by bare names. Patterns are tried on names alone, the search on real directory entries
 * of several kinds, and the order both by direct comparison and by a coarser key that must never
 * contradict it.
 */
#include "files/dir_search.hpp"
#include "files/name_order.hpp"
#include "support/temp_dir.hpp"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

TEST(MatchesPattern, LastDotAndExtensionIgnoringCase) {
    struct Case {
        const char* name;
        bool match;
    };
    for (const Case& c :
         {Case{"a.xjb", true}, Case{"B.XJB", true}, Case{".hidden.xjb", true},
          Case{"x.y.xjb", true}, Case{"A.XjB", true}, Case{"a.xjb.bak", false}, Case{"xjb", false},
          Case{"a.xjbx", false}, Case{"a.xj", false}, Case{"a.", false}, Case{"axjb", false}}) {
        EXPECT_EQ(matches_pattern("*.XJB", c.name), c.match) << c.name;
    }
    EXPECT_FALSE(matches_pattern("XJB", "a.xjb"));
}

// The system hands out directory entries in no fixed order, so the names are sorted before they
// are compared.
std::vector<std::string> search_all(const char* pattern) {
    std::vector<std::string> names;
    DirSearch search(".", pattern);
    while (const char* name = search.next()) {
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every entry that must be left out, apart from other.jbk, also ends in .xjb, so only its type can
// exclude it.
TEST(DirSearch, ListsRegularFilesAndLinksToThemOnly) {
    TempDir dir;
    dir.write("a.xjb", "x\n");
    dir.write(".hidden.XJB", "x\n");
    dir.write("ro.xjb", "x\n");
    chmod("ro.xjb", 0444);
    dir.write("other.jbk", "x\n");
    ASSERT_EQ(symlink("a.xjb", "link.xjb"), 0);
    ASSERT_EQ(symlink("missing", "broken.xjb"), 0);
    ASSERT_EQ(mkdir("folder.xjb", 0755), 0);
    ASSERT_EQ(symlink("folder.xjb", "dirlink.xjb"), 0);
    ASSERT_EQ(mkfifo("pipe.xjb", 0644), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, "sock.xjb");
    // bind() is what makes the socket's directory entry, and closing the descriptor leaves it
    // there.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(sock);

    EXPECT_EQ(search_all("*.XJB"),
              (std::vector<std::string>{".hidden.XJB", "a.xjb", "link.xjb", "ro.xjb"}));
    EXPECT_EQ(search_all("*.JBK"), (std::vector<std::string>{"other.jbk"}));
    EXPECT_EQ(search_all("*.DFT"), std::vector<std::string>{});
}

TEST(DirSearch, AMissingDirectoryFindsNothing) {
    DirSearch search("/nonexistent-zibedit-dir", "*.XJB");
    EXPECT_EQ(search.next(), nullptr);
}

// Each pair in the order DIR /ON lists it, and never the other way round.
TEST(NameOrder, ByTheNameBeforeItsExtensionThenTheExtensionCaseIgnored) {
    struct Case {
        const char* first;
        const char* second;
    };
    // A.XJB comes before A-B.XJB because the names are compared without their extensions; as whole
    // strings, '-' would sort before '.'. The byte 0xC3 must compare as unsigned to follow Z.
    for (const Case& c :
         {Case{"A.XJB", "B.XJB"}, Case{"a.xjb", "B.XJB"}, Case{"A.XJB", "b.xjb"},
          Case{"J09.XJB", "J10.XJB"}, Case{"J10.XJB", "J2.XJB"}, Case{"A.XJB", "A-B.XJB"},
          Case{"AB.XJB", "AB.C.XJB"}, Case{"SERVER-NIGHTLY-A.XJB", "server-nightly-b.xjb"},
          Case{"Z.XJB", "_.XJB"}, Case{"A.DFT", "a.JBK"}, Case{"NOEXT", "NOEXT.A"},
          Case{"A.XJB", "a.XJB"}, Case{"Z.XJB", "\xc3\x9c.XJB"}}) {
        SCOPED_TRACE(std::string(c.first) + " before " + c.second);
        EXPECT_TRUE(name_before(c.first, c.second));
        EXPECT_FALSE(name_before(c.second, c.first));
        // The order keys never say otherwise; they may leave it open.
        EXPECT_LE(name_order_key(c.first), name_order_key(c.second));
    }
    EXPECT_LT(name_order_key("J09.XJB"), name_order_key("J10.XJB"));
    EXPECT_LT(name_order_key("AB.XJB"), name_order_key("AB.C.XJB"));
    // These names first differ at their 16th character. Their keys are equal, so name_before must
    // decide.
    EXPECT_EQ(name_order_key("SERVER-NIGHTLY-A.XJB"), name_order_key("server-nightly-b.xjb"));
    EXPECT_FALSE(name_before("SAME.XJB", "SAME.XJB"));
}

} // namespace
