// The save by rename: what the new file is given, for root and for an ordinary user, and the
// guards that only a race, a missing /proc or a kernel without RENAME_NOREPLACE reach.
#include "save/safe_save.hpp"
#include "support/screen_text.hpp"
#include "support/temp_dir.hpp"
#include "sys/platform.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr uid_t NOBODY = 65534;
const std::string ORIGINAL = "OLD1\r\nOLD2 ; note\r\n";
// Open the only exclude list, replace line 1 with NEW and end editing: the save prompt waits.
const std::string TO_PROMPT = "20\r\r1\rNEW\r\r";
const std::string SAVED = "NEW\r\nOLD2\r\n";

std::string pad(int columns) {
    return std::string(static_cast<std::size_t>(columns - 1), ' ');
}

struct stat stat_of(const char* name) {
    struct stat st {};
    stat(name, &st);
    return st;
}

std::string xattr_of(const char* file, const char* name) {
    char value[256];
    const ssize_t n = getxattr(file, name, value, sizeof value);
    return n < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(n));
}

// What a shell command prints, for the system's own tools (getfacl, setcap).
std::string output_of(const std::string& command) {
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return "(no shell)";
    }
    char block[256];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) {
        out.append(block, n);
    }
    const int status = pclose(pipe);
    return status == 0 ? out : out + "(status " + std::to_string(status) + ")";
}

std::vector<std::string> temp_files() {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename();
        if (name.rfind(".zibedit-", 0) == 0) {
            found.push_back(name);
        }
    }
    return found;
}

// Runs body in a child process once prepare (a change of user, of mounts, a filter) has
// succeeded there, and gives back what body returned, or "(prepare failed)".
std::string in_child(const std::function<bool()>& prepare,
                     const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) {
        return "(no pipe)";
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const std::string told = prepare() ? body() : "(prepare failed)";
        static_cast<void>(::write(fds[1], told.data(), told.size()));
        _exit(0);
    }
    close(fds[1]);
    std::string told;
    char block[256];
    for (ssize_t n; (n = read(fds[0], block, sizeof block)) > 0;) {
        told.append(block, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? told : told + "(child killed)";
}

bool as_root() {
    return true;
}
// User nobody when the tests run as root; otherwise the user they run as, already ordinary.
bool as_nobody() {
    return geteuid() != 0 ||
           (setgroups(0, nullptr) == 0 && setgid(NOBODY) == 0 && setuid(NOBODY) == 0);
}
// A mount namespace of its own with an empty file system over /proc: the process sees no /proc.
bool without_proc() {
    return unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("zib-no-proc", "/proc", "tmpfs", 0, nullptr) == 0 &&
           access("/proc/self/fd", F_OK) != 0;
}
#if defined(__x86_64__)
constexpr unsigned THIS_ARCH = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned THIS_ARCH = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned THIS_ARCH = 0; // unknown here: the filter is not set, and the case fails
#endif

// renameat2 with RENAME_NOREPLACE refused with EINVAL, as a file system without it answers.
bool without_noreplace() {
    if (THIS_ARCH == 0) {
        return false;
    }
    constexpr unsigned FLAGS_ARGUMENT = offsetof(struct seccomp_data, args[4]);
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, THIS_ARCH, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, FLAGS_ARGUMENT),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, RENAME_NOREPLACE, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program {
        static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter
    };
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// linkat refused with EPERM, as a file system without hard links answers.
bool without_links() {
    if (THIS_ARCH == 0) {
        return false;
    }
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, THIS_ARCH, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_linkat, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program {
        static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter
    };
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// The program run on keys; the rows that tell what became of the save, and whether it ended.
std::string save_told(const std::string& keys) {
    const ProgramRun r = run_program(keys);
    return (r.ended ? "ended|" : "waiting|") + row_text(r.screen, 20) + "|" +
           row_text(r.screen, 21);
}

class SaveByRename : public testing::Test {
  protected:
    void SetUp() override { dir.write("list.xjb", ORIGINAL); }
    void TearDown() override { save_calls() = saved_calls; }
    // The directory given to user nobody, who may then make files in it; as an ordinary user
    // the directory and the file are that user's own already.
    void give_to_nobody() const {
        if (geteuid() == 0) {
            ASSERT_EQ(chown(dir.path().c_str(), NOBODY, NOBODY), 0);
            ASSERT_EQ(chown("list.xjb", NOBODY, NOBODY), 0);
        }
    }
    // The owner of the files give_to_nobody left: nobody, or the ordinary user the tests run as.
    static uid_t ordinary_user() { return geteuid() == 0 ? NOBODY : geteuid(); }
    TempDir dir;
    SaveCalls saved_calls = save_calls();
};

#define NEEDS_ROOT(why)                                                                            \
    if (geteuid() != 0) {                                                                          \
        GTEST_SKIP() << "needs root: " << (why);                                                   \
    }

// A new list gets the mode that the umask leaves of 0666, as any program's new file does: not
// 0666 itself, and not the temporary file's 0600. The same through a link that led nowhere.
TEST_F(SaveByRename, ANewFileHasTheModeTheUmaskAllows) {
    struct Case {
        mode_t mask;
        mode_t mode;
    };
    const Case cases[] = {{022, 0644}, {027, 0640}, {002, 0664}, {077, 0600}};
    ASSERT_EQ(symlink("made.dat", "link.xjb"), 0);
    const mode_t old_mask = umask(0);
    for (const Case& c : cases) {
        for (const char* name : {"new.xjb", "link.xjb"}) {
            SCOPED_TRACE(std::to_string(c.mask) + " " + name);
            std::filesystem::remove("new.xjb");
            std::filesystem::remove("made.dat");
            umask(c.mask);
            const std::string told = save_told(TO_PROMPT + "c" + name + "\r");
            umask(0);
            EXPECT_EQ(told.substr(0, 6), "ended|") << told;
            EXPECT_EQ(dir.read(name), SAVED);
            EXPECT_EQ(stat_of(name).st_mode & 07777, c.mode);
        }
    }
    umask(old_mask);
}

// Root saving a file of another user: a new file renamed over it, given that user's owner and
// group, the ACL and the user attributes.
TEST_F(SaveByRename, RootSavingAnotherUsersFileKeepsItsOwnerGroupAclAndAttributes) {
    NEEDS_ROOT("to give the file to another user");
    if (!platform_traits().extended_attributes) {
        GTEST_SKIP() << "the generic POSIX build keeps no extended attributes or ACLs";
    }
    ASSERT_EQ(chown("list.xjb", NOBODY, NOBODY), 0);
    ASSERT_EQ(chmod("list.xjb", 0640), 0);
    if (setxattr("list.xjb", "user.zib", "kept", 4, 0) != 0) {
        GTEST_SKIP() << "this file system keeps no user attributes: " << std::strerror(errno);
    }
    if (output_of("command -v setfacl getfacl >/dev/null") != "") {
        GTEST_SKIP() << "needs setfacl and getfacl (package acl)";
    }
    const std::string acl_set = output_of("setfacl -m u:1234:rw,g:2345:r list.xjb 2>&1");
    ASSERT_EQ(acl_set, "");
    const std::string acl = output_of("getfacl -cn list.xjb");
    ASSERT_NE(acl.find("user:1234:rw-"), std::string::npos) << acl;
    const struct stat before = stat_of("list.xjb");
    EXPECT_EQ(save_told(TO_PROMPT + "y").substr(0, 6), "ended|");
    const struct stat after = stat_of("list.xjb");
    EXPECT_EQ(dir.read("list.xjb"), SAVED);
    EXPECT_NE(after.st_ino, before.st_ino); // by rename
    EXPECT_EQ(after.st_uid, NOBODY);
    EXPECT_EQ(after.st_gid, NOBODY);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777); // 0660: the ACL's mask is rw
    EXPECT_EQ(output_of("getfacl -cn list.xjb"), acl);
    EXPECT_EQ(xattr_of("list.xjb", "user.zib"), "kept");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"list.xjb"});
}

// The set-user-ID and set-group-ID bits, which the kernel takes off a file that a user without
// CAP_FSETID writes (and off a file root gives another owner), stay: root's save and an ordinary
// user's own file, by rename and in place. Root's saves of another user's file need root.
TEST_F(SaveByRename, SetIdBitsSurviveEverySaveOfAUserWhoCouldSetThem) {
    give_to_nobody();
    struct Who {
        const char* name;
        bool (*prepare)();
    };
    std::vector<Who> users;
    if (geteuid() == 0) {
        users.push_back({"root", as_root});
    } else {
        std::printf("skip - root's saves of another user's file: needs root\n");
    }
    users.push_back({"ordinary user", as_nobody});
    for (const mode_t mode : {04755u, 02775u, 06775u}) {
        for (const Who& who : users) {
            for (const bool linked : {false, true}) {
                SCOPED_TRACE(std::to_string(mode) + " " + who.name + (linked ? " in place" : ""));
                std::filesystem::remove("twin.xjb");
                dir.write("list.xjb", ORIGINAL);
                ASSERT_EQ(chmod("list.xjb", mode), 0);
                if (linked) {
                    ASSERT_EQ(link("list.xjb", "twin.xjb"), 0);
                }
                const ino_t before = stat_of("list.xjb").st_ino;
                const std::string told =
                    in_child(who.prepare, [] { return save_told(TO_PROMPT + "y"); });
                EXPECT_EQ(told.substr(0, 6), "ended|") << told;
                EXPECT_EQ(dir.read("list.xjb"), SAVED);
                EXPECT_EQ(stat_of("list.xjb").st_ino == before, linked);
                EXPECT_EQ(stat_of("list.xjb").st_mode & 07777, mode);
                EXPECT_EQ(stat_of("list.xjb").st_uid, ordinary_user());
            }
        }
    }
}

// In a set-group-ID directory of a group the user is not in, a new file gets that group, but the
// kernel will not give it the set-group-ID bit: the save writes in place rather than drop the bit
// itself. (Whether the kernel leaves the bit on a write by that user depends on the kernel: a
// file without group execute kept it, and recent kernels take it off all the same.)
TEST_F(SaveByRename, ASetGroupIdBitANewFileCannotBeGivenSendsTheSaveInPlace) {
    NEEDS_ROOT("to give the directory a group the user is not in");
    ASSERT_EQ(chown(dir.path().c_str(), NOBODY, 0), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 02775), 0);
    ASSERT_EQ(chown("list.xjb", NOBODY, 0), 0);
    ASSERT_EQ(chmod("list.xjb", 02764), 0);
    const ino_t before = stat_of("list.xjb").st_ino;
    EXPECT_EQ(in_child(as_nobody, [] { return save_told(TO_PROMPT + "y"); }), "ended||");
    EXPECT_EQ(dir.read("list.xjb"), SAVED);
    EXPECT_EQ(stat_of("list.xjb").st_ino, before);
    EXPECT_EQ(stat_of("list.xjb").st_mode & 05777, 0764u);
    EXPECT_EQ(stat_of("list.xjb").st_gid, 0u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"list.xjb"});
}

// A file capability, which chown and every write take off, stays with root's save: by rename
// (the attributes given after the owner, and again after the text) and in place.
TEST_F(SaveByRename, AFileCapabilitySurvivesRootsSave) {
    NEEDS_ROOT("to set a file capability and give the file to another user");
    if (!platform_traits().extended_attributes) {
        GTEST_SKIP() << "the generic POSIX build keeps no file capability";
    }
    ASSERT_EQ(chown("list.xjb", NOBODY, NOBODY), 0);
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "in place" : "by rename");
        std::filesystem::remove("twin.xjb");
        dir.write("list.xjb", ORIGINAL);
        ASSERT_EQ(chmod("list.xjb", 0755), 0);
        if (output_of("setcap cap_net_raw+ep list.xjb 2>&1") != "") {
            GTEST_SKIP() << "file capabilities cannot be set here (setcap: package libcap2-bin)";
        }
        if (linked) {
            ASSERT_EQ(link("list.xjb", "twin.xjb"), 0);
        }
        const std::string capability = xattr_of("list.xjb", "security.capability");
        const ino_t before = stat_of("list.xjb").st_ino;
        EXPECT_EQ(save_told(TO_PROMPT + "y").substr(0, 6), "ended|");
        EXPECT_EQ(dir.read("list.xjb"), SAVED);
        EXPECT_EQ(stat_of("list.xjb").st_ino == before, linked);
        EXPECT_EQ(xattr_of("list.xjb", "security.capability"), capability);
        EXPECT_EQ(output_of("getcap list.xjb"), "list.xjb cap_net_raw=ep\n");
        EXPECT_EQ(stat_of("list.xjb").st_uid, NOBODY);
    }
}

// A file of the user's own, with one name, in a directory the user may not make a file in: the
// save writes it in place for that reason alone.
TEST_F(SaveByRename, AsAnOrdinaryUserAFileInADirectoryTheUserCannotWriteIsSavedInPlace) {
    if (geteuid() == 0) {
        ASSERT_EQ(chown("list.xjb", NOBODY, NOBODY), 0);
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0); // root's
    } else {
        ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0); // the user's own, without write
    }
    const struct stat before = stat_of("list.xjb");
    ASSERT_EQ(before.st_nlink, 1u);
    EXPECT_EQ(in_child(as_nobody, [] { return save_told(TO_PROMPT + "y"); }), "ended||");
    EXPECT_EQ(dir.read("list.xjb"), SAVED);
    EXPECT_EQ(stat_of("list.xjb").st_ino, before.st_ino);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"list.xjb"});
}

// An ordinary user saving a file of the user's own while a reader reads it in a loop, as a
// backup job would: each read is the old text or the new one, whole, never a mix of the two.
// The texts alternate, a long and a short, so a save in place would show the new text and the
// old one's tail. Each save waits until the reader has seen the text before it, so the reader
// runs all through the saves.
TEST_F(SaveByRename, AsAnOrdinaryUserAReaderOfTheFileNeverSeesAMix) {
    give_to_nobody();
    const std::string line(59, 'L');
    const std::string texts[] = {ORIGINAL, line + "\r\nOLD2\r\n", "S\r\nOLD2\r\n"};
    int seen_pipe[2];
    int stop_pipe[2];
    ASSERT_EQ(pipe(seen_pipe), 0);
    ASSERT_EQ(pipe(stop_pipe), 0);
    const pid_t reader = fork();
    if (reader == 0) {
        // Tells each change of what it reads: the text's number, 3 for a mix. Its exit status is
        // the number of mixed reads, at most 100.
        close(seen_pipe[0]);
        close(stop_pipe[1]);
        int mixed = 0;
        char last = -1;
        std::array<char, 256> got{};
        for (pollfd stop{stop_pipe[0], POLLIN, 0}; poll(&stop, 1, 0) == 0;) {
            const int fd = open("list.xjb", O_RDONLY);
            const ssize_t n = fd < 0 ? -1 : read(fd, got.data(), got.size());
            if (fd >= 0) {
                close(fd);
            }
            const std::string text(got.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
            char which = 3;
            for (char i = 0; i < 3; ++i) {
                which = text == texts[static_cast<std::size_t>(i)] ? i : which;
            }
            mixed += which == 3 && mixed < 100 ? 1 : 0;
            if (which != last) {
                last = which;
                static_cast<void>(::write(seen_pipe[1], &which, 1));
            }
        }
        _exit(mixed);
    }
    close(seen_pipe[1]);
    close(stop_pipe[0]);
    // Waits until the reader tells it has read the text numbered wanted; false after 30 s.
    auto reader_saw = [&](char wanted) {
        for (char told = -1; told != wanted;) {
            pollfd in{seen_pipe[0], POLLIN, 0};
            if (poll(&in, 1, 30000) != 1 || read(seen_pipe[0], &told, 1) != 1) {
                return false;
            }
        }
        return true;
    };
    constexpr int SAVES = 30;
    // Held open, so that its inode number is not given to a later file.
    const int first_fd = open("list.xjb", O_RDONLY);
    const ino_t first = stat_of("list.xjb").st_ino;
    bool all_seen = reader_saw(0);
    for (int i = 0; i < SAVES && all_seen; ++i) {
        const std::size_t next = 1 + static_cast<std::size_t>(i % 2);
        const std::string new_line = next == 1 ? line : "S";
        const std::string told =
            in_child(as_nobody, [&] { return save_told("20\r\r1\r" + new_line + "\r\ry"); });
        EXPECT_EQ(told, "ended||") << "save " << i;
        all_seen = reader_saw(static_cast<char>(next));
    }
    close(stop_pipe[1]);
    int status = 0;
    waitpid(reader, &status, 0);
    close(seen_pipe[0]);
    EXPECT_TRUE(all_seen) << "the reader did not see every save";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "reads that were a mix of two texts";
    EXPECT_NE(stat_of("list.xjb").st_ino, first); // by rename
    EXPECT_EQ(stat_of("list.xjb").st_uid, ordinary_user());
    close(first_fd);
}

// --- Without /proc, the file's place is learnt by following its links.

// Whether a child can hide /proc here: not in a chroot whose root is no mount point, say.
#define NEEDS_HIDDEN_PROC()                                                                        \
    if (in_child(without_proc, [] { return std::string("hidden"); }) != "hidden") {                \
        GTEST_SKIP() << "no mount namespace with /proc hidden can be made here (a chroot whose "   \
                        "root is no mount point, or mounts refused)";                              \
    }

TEST_F(SaveByRename, WithoutProcASaveThroughALinkFindsTheFileItLeadsTo) {
    NEEDS_ROOT("a mount namespace of its own, to hide /proc");
    NEEDS_HIDDEN_PROC();
    std::filesystem::create_directories(dir.path() / "a" / "b");
    ASSERT_EQ(symlink("a/first.lnk", "new.xjb"), 0);
    ASSERT_EQ(symlink("b/second.lnk", "a/first.lnk"), 0);
    ASSERT_EQ(symlink("../made.dat", "a/b/second.lnk"), 0); // a/made.dat, not there yet
    dir.write("a/old.dat", ORIGINAL);
    ASSERT_EQ(symlink("a/old.dat", "old.xjb"), 0);
    const ino_t old_inode = stat_of("a/old.dat").st_ino;
    const std::string told = in_child(without_proc, [] {
        return save_told(TO_PROMPT + "cnew.xjb\r") + "/" + save_told(TO_PROMPT + "cold.xjb\ry");
    });
    EXPECT_EQ(told, "ended||/ended||");
    EXPECT_EQ(dir.read("a/made.dat"), SAVED);
    EXPECT_EQ(dir.read("a/old.dat"), SAVED);
    EXPECT_NE(stat_of("a/old.dat").st_ino, old_inode); // by rename, not in place
    for (const char* link : {"new.xjb", "a/first.lnk", "a/b/second.lnk", "old.xjb"}) {
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / link)) << link;
    }
}

ssize_t write_disk_full(int, const void*, std::size_t) {
    errno = ENOSPC;
    return -1;
}

// A save through a link that leads nowhere, which fails: its reason is told, and the empty file
// the link was made to lead to is gone again once the user gives up.
TEST_F(SaveByRename, WithoutProcAFailedSaveThroughALinkToNothingTellsWhyAndLeavesNoFile) {
    NEEDS_ROOT("a mount namespace of its own, to hide /proc");
    NEEDS_HIDDEN_PROC();
    ASSERT_EQ(symlink("made.dat", "new.xjb"), 0);
    save_calls().write = write_disk_full;
    const std::string told =
        in_child(without_proc, [] { return save_told(TO_PROMPT + "cnew.xjb\r"); });
    EXPECT_EQ(told,
              "waiting|" + pad(10) + " CANNOT SAVE 'new.xjb': THE DISK IS FULL, PRESS A KEY|");
    EXPECT_EQ(in_child(without_proc, [] { return save_told(TO_PROMPT + "cnew.xjb\rka"); }),
              "ended||");
    EXPECT_FALSE(dir.exists("made.dat"));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"list.xjb", "new.xjb"}));
}

// --- The guards of the rename against other processes.

const auto real_rename = save_calls().rename;
const auto real_fsync = save_calls().fsync;

// Another process makes a file under the new name just before the rename.
int rename_after_another_made_it(int dir, const char* from, const char* to, RenameMode mode) {
    const int fd = openat(dir, to, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
        static_cast<void>(::write(fd, "THEIRS\r\n", 8));
        close(fd);
    }
    return real_rename(dir, from, to, mode);
}

// A file that another process made under a new name while the save was under way is never
// replaced: by RENAME_NOREPLACE (by a second name made with link() where the system has no such
// rename, as the generic POSIX build does), and where the kernel or the file system has neither,
// by a look just before the rename. The new file keeps one name: no second one is left behind.
TEST_F(SaveByRename, AFileMadeUnderTheNewNameMeanwhileIsNotReplaced) {
    struct Case {
        const char* name;
        bool (*prepare)();
    };
    const Case cases[] = {{"renameat2 or link", as_root},
                          {"no RENAME_NOREPLACE", without_noreplace},
                          {"no links", without_links}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("new.xjb");
        save_calls().rename = saved_calls.rename;
        // Nobody in the way: saved.
        EXPECT_EQ(in_child(c.prepare, [] { return save_told(TO_PROMPT + "cnew.xjb\r"); }),
                  "ended||");
        EXPECT_EQ(dir.read("new.xjb"), SAVED);
        EXPECT_EQ(stat_of("new.xjb").st_nlink, 1u);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"list.xjb", "new.xjb"}));
        std::filesystem::remove("new.xjb");
        save_calls().rename = rename_after_another_made_it;
        const std::string told =
            in_child(c.prepare, [] { return save_told(TO_PROMPT + "cnew.xjb\r"); });
        EXPECT_EQ(told, "waiting|" + pad(10) +
                            " 'new.xjb' CHANGED ON DISK: Y OVERWRITES IT, OTHER KEYS KEEP IT|");
        EXPECT_EQ(dir.read("new.xjb"), "THEIRS\r\n");
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"list.xjb", "new.xjb"}));
    }
}

// Another process puts a file of its own under the temporary file's name, then the flush fails.
int fsync_after_the_temp_was_replaced(int) {
    for (const std::string& name : temp_files()) {
        std::FILE* f = std::fopen("theirs.tmp", "w");
        std::fputs("THEIRS\r\n", f);
        std::fclose(f);
        std::rename("theirs.tmp", name.c_str());
    }
    errno = EIO;
    return -1;
}

// The clean-up after a failed save removes its temporary file only while that name still holds
// it: a file someone else put there stays.
TEST_F(SaveByRename, TheCleanUpRemovesNoFileSomeoneElsePutUnderTheTemporaryName) {
    save_calls().fsync = fsync_after_the_temp_was_replaced;
    EXPECT_TRUE(row_has(run_program(TO_PROMPT + "y").screen, 20, "THE DISK REPORTED AN ERROR"));
    EXPECT_EQ(dir.read("list.xjb"), ORIGINAL);
    const std::vector<std::string> left = temp_files();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(dir.read(left[0]), "THEIRS\r\n");
}

// The calls a save makes, in order: what each did it to (a file or a directory).
std::vector<std::string> calls_made;
ssize_t write_recorded(int fd, const void* data, std::size_t size) {
    calls_made.emplace_back("write");
    return ::write(fd, data, size);
}
int fsync_recorded(int fd) {
    struct stat st {};
    fstat(fd, &st);
    calls_made.emplace_back(S_ISDIR(st.st_mode) ? "fsync directory" : "fsync file");
    return real_fsync(fd);
}
int rename_recorded(int dir, const char* from, const char* to, RenameMode mode) {
    calls_made.emplace_back("rename");
    return real_rename(dir, from, to, mode);
}

// The new file is flushed before the rename, and the directory, which holds the rename, after
// it: only then has a crash no way to lose the new text.
TEST_F(SaveByRename, TheDirectoryIsFlushedAfterTheRename) {
    save_calls().write = write_recorded;
    save_calls().fsync = fsync_recorded;
    save_calls().rename = rename_recorded;
    for (const std::string answer : {"y", "cnew.xjb\r"}) {
        SCOPED_TRACE(answer);
        calls_made.clear();
        EXPECT_TRUE(run_program(TO_PROMPT + answer).ended);
        EXPECT_EQ(calls_made,
                  (std::vector<std::string>{"write", "fsync file", "rename", "fsync directory"}));
    }
    EXPECT_EQ(dir.read("new.xjb"), SAVED);
}

} // namespace
