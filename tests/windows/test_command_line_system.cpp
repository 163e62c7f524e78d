// What the Windows command line asks the system, in UTF-8 names: the arguments as the system
// has them, and directories and files named outside the ANSI code page.
#include "app/command_line_system.hpp"
#include "app/windows_arguments.hpp"
#include "files/current_directory.hpp"
#include "files/name_there.hpp"
#include "sys/wide_text.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <windows.h>

namespace {

TEST(WindowsArguments, AreTheSystemsUtf16AsUtf8) {
    // The names are arrays because argv holds pointers to writable wchar_t, which a string literal
    // does not convert to.
    wchar_t program[] = L"zibedit";
    wchar_t name[] = L"caf\u00e9\u2554";
    wchar_t* argv[] = {program, name, nullptr};
    const std::span<char* const> args = windows_utf8_arguments(2, argv);
    ASSERT_EQ(args.size(), 2u);
    EXPECT_STREQ(args[0], "zibedit");
    // U+00E9 becomes the two bytes c3 a9 and U+2554 the three bytes e2 95 94.
    EXPECT_STREQ(args[1], "caf\xc3\xa9\xe2\x95\x94");
    // Index 2 lies past the span's size of 2, so the closing null is read through data().
    EXPECT_EQ(args.data()[2], nullptr) << "ended as argv is";
}

TEST(CommandLineSystem, BothSlashesPartTheDirectoryFromTheName) {
    const char* path = "C:\\work/lists\\A.XJB";
    // The '/' stands at index 7 and the last '\\' at 13, so the later of the two kinds wins.
    EXPECT_EQ(last_path_separator(path), path + 13);
    EXPECT_EQ(last_path_separator("A.XJB"), nullptr);
    EXPECT_TRUE(is_path_separator('/'));
    EXPECT_TRUE(is_path_separator('\\'));
    EXPECT_FALSE(is_path_separator(':'));
}

// A directory of its own under the temporary one, with a directory and a file named in
// characters of no ANSI code page's; the current directory put back after.
class NamedOutsideAnsi : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
        wchar_t before[MAX_PATH];
        ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, before), 0u);
        before_ = before;
        // GetTempPathW ends its path with a backslash, so none is added here. The process id keeps
        // two runs at the same time apart.
        root_ = std::wstring(temp) + L"zib-cl-" + std::to_wstring(GetCurrentProcessId());
        ASSERT_NE(CreateDirectoryW(root_.c_str(), nullptr), 0);
        ASSERT_NE(CreateDirectoryW((root_ + L"\\caf\u00e9\u2554").c_str(), nullptr), 0);
        const HANDLE file = CreateFileW((root_ + L"\\\u00fcber.XJB").c_str(), GENERIC_WRITE, 0,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        // Opened with share mode 0, the file could not be opened by the tests while this handle
        // lives.
        CloseHandle(file);
        root_utf8_ = utf8_from_utf16(root_);
    }
    // The current directory moves away first, since Windows does not remove a directory a process
    // stands in. The root goes last because RemoveDirectoryW takes only empty ones.
    void TearDown() override {
        SetCurrentDirectoryW(before_.c_str());
        DeleteFileW((root_ + L"\\\u00fcber.XJB").c_str());
        RemoveDirectoryW((root_ + L"\\caf\u00e9\u2554").c_str());
        RemoveDirectoryW(root_.c_str());
    }
    std::string path(const char* name) const { return root_utf8_ + "\\" + name; }

    std::wstring before_;
    std::wstring root_;
    std::string root_utf8_;
};

TEST_F(NamedOutsideAnsi, LooksAtUtf8Names) {
    const std::string directory = path("caf\xc3\xa9\xe2\x95\x94");
    // The literal is split because "be" are hex digits too and would be read as part of the \xbc
    // escape.
    const std::string file = path("\xc3\xbc"
                                  "ber.XJB");
    EXPECT_TRUE(is_directory(directory.c_str()));
    EXPECT_EQ(look_at(directory.c_str()), 0);
    EXPECT_FALSE(is_directory(file.c_str()));
    EXPECT_EQ(look_at(file.c_str()), 0);
    EXPECT_TRUE(name_there(file.c_str()));
    const std::string missing = path("caf\xc3\xa9.XJB");
    EXPECT_EQ(look_at(missing.c_str()), ENOENT);
    EXPECT_FALSE(name_there(missing.c_str()));
    EXPECT_FALSE(is_directory(missing.c_str()));
    // Here the parent is missing, which Windows reports with a different error than a missing
    // file; both must come out as ENOENT.
    EXPECT_EQ(look_at(path("nowhere\\A.XJB").c_str()), ENOENT);
}

// Whether two paths are the same in Windows' terms, letters' case aside.
bool same_path(const std::string& a, const std::string& b) {
    const std::wstring wa = utf16_from_utf8(a);
    const std::wstring wb = utf16_from_utf8(b);
    // The ordinal comparison with TRUE ignores case by the system's own table, not by the user's
    // locale.
    return CompareStringOrdinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(),
                                static_cast<int>(wb.size()), TRUE) == CSTR_EQUAL;
}

TEST_F(NamedOutsideAnsi, EntersAUtf8DirectoryAndTellsWhetherItMoved) {
    const std::string directory = path("caf\xc3\xa9\xe2\x95\x94");
    bool moved = false;
    ASSERT_EQ(enter_directory(directory.c_str(), moved), 0);
    EXPECT_TRUE(moved);
    PathBuffer cwd{};
    ASSERT_NE(current_directory(cwd), nullptr);
    EXPECT_TRUE(same_path(cwd.data(), directory)) << cwd.data();
    ASSERT_EQ(enter_directory(".", moved), 0);
    EXPECT_FALSE(moved);
    // This goes up to the root and down again by the capital: \xc3\x89 is U+00C9, the upper case
    // of U+00E9.
    ASSERT_EQ(enter_directory("..\\CAF\xc3\x89\xe2\x95\x94", moved), 0);
    EXPECT_FALSE(moved) << "the same directory in other letters' case";
    const std::string file = path("\xc3\xbc"
                                  "ber.XJB");
    // Entering a file must fail, but which error it gives is left open.
    EXPECT_NE(enter_directory(file.c_str(), moved), 0);
    EXPECT_EQ(enter_directory(path("nowhere").c_str(), moved), ENOENT);
}

} // namespace
