// The files and the save in Windows' own terms, on real files in a directory of the system's
// temporary folder: the listing's attributes, the sharing of an open file, the replace, the
// hard links, the stamp.
#include "files/current_directory.hpp"
#include "files/dir_search.hpp"
#include "files/file_error.hpp"
#include "files/file_reasons.hpp"
#include "files/list_file.hpp"
#include "files/name_case.hpp"
#include "save/other_file.hpp"
#include "save/pending_commit_windows.hpp"
#include "save/pending_temp.hpp"
#include "save/safe_save.hpp"
#include "sys/wide_text.hpp"
#include "sys/windows_file_calls.hpp"
#include "sys/windows_files.hpp"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace {

std::wstring wide(const std::string& name) {
    return utf16_from_utf8(name);
}

// A fresh directory of its own, made the current one for the test and removed after it.
class WinDir : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
        path_ = std::wstring(temp) + L"zibedit-files-" + std::to_wstring(GetCurrentProcessId()) +
                L"-" + std::to_wstring(GetTickCount64());
        ASSERT_TRUE(CreateDirectoryW(path_.c_str(), nullptr));
        wchar_t here[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, here);
        old_ = here;
        ASSERT_TRUE(SetCurrentDirectoryW(path_.c_str()));
    }
    void TearDown() override {
        SetCurrentDirectoryW(old_.c_str());
        for (const std::string& name : entries()) {
            const std::wstring full = path_ + L"\\" + wide(name);
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileW(full.c_str())) {
                RemoveDirectoryW(full.c_str());
            }
        }
        RemoveDirectoryW(path_.c_str());
    }

    static void write(const std::string& name, const std::string& text) {
        HANDLE file = CreateFileW(wide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
        DWORD wrote = 0;
        ASSERT_TRUE(WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr));
        CloseHandle(file);
    }
    static std::string read(const std::string& name) {
        HANDLE file = CreateFileW(wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return "<missing>";
        }
        std::string text(4096, '\0');
        DWORD got = 0;
        ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr);
        CloseHandle(file);
        text.resize(got);
        return text;
    }
    static DWORD attributes(const std::string& name) {
        return GetFileAttributesW(wide(name).c_str());
    }
    static void set_attributes(const std::string& name, DWORD bits) {
        ASSERT_TRUE(SetFileAttributesW(wide(name).c_str(), bits)) << name;
        ASSERT_EQ(attributes(name) & bits, bits) << name << ": the file system keeps no such bits";
    }
    // The directory's entries but "." and "..", sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW((path_ + L"\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            return names;
        }
        do {
            const std::string name = utf8_from_utf16(found.cFileName);
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
        std::sort(names.begin(), names.end());
        return names;
    }

    std::wstring path_;
    std::wstring old_;
};

std::vector<std::string> search_all(const char* pattern) {
    std::vector<std::string> names;
    DirSearch search(".", pattern);
    EXPECT_TRUE(search.opened());
    while (const char* name = search.next()) {
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

LineTable table_of(std::initializer_list<const char*> lines) {
    LineTable table{};
    std::size_t i = 0;
    for (const char* line : lines) {
        std::strcpy(table[i++].data(), line);
    }
    return table;
}

using WinDirSearch = WinDir;

TEST_F(WinDirSearch, ListsOrdinaryHiddenAndReadOnlyFilesInUtf8AndNoDirectoryOrSystemFile) {
    write("a.xjb", "x\r\n");
    write("B.XJB", "x\r\n");
    write("mixed.XjB", "x\r\n");
    write("hidden.xjb", "x\r\n");
    set_attributes("hidden.xjb", FILE_ATTRIBUTE_HIDDEN);
    write("ro.xjb", "x\r\n");
    set_attributes("ro.xjb", FILE_ATTRIBUTE_READONLY);
    write("system.xjb", "x\r\n");
    set_attributes("system.xjb", FILE_ATTRIBUTE_SYSTEM);
    write("caf\xC3\xA9.xjb", "x\r\n");
    write("other.jbk", "x\r\n");
    write("a.xjb.bak", "x\r\n");
    ASSERT_TRUE(CreateDirectoryW(L"folder.xjb", nullptr));

    EXPECT_EQ(search_all("*.XJB"), (std::vector<std::string>{"B.XJB", "a.xjb", "caf\xC3\xA9.xjb",
                                                             "hidden.xjb", "mixed.XjB", "ro.xjb"}));
    EXPECT_EQ(search_all("*.jbk"), (std::vector<std::string>{"other.jbk"}));
    // Unsorted: the directory's own order, as the system lists it.
    std::vector<std::string> listed;
    DirSearch search(".", "*.XJB");
    while (const char* name = search.next()) {
        listed.push_back(name);
    }
    std::vector<std::string> system_order;
    WIN32_FIND_DATAW found{};
    HANDLE raw = FindFirstFileW(L"*", &found);
    ASSERT_NE(raw, INVALID_HANDLE_VALUE);
    do {
        const std::string name = utf8_from_utf16(found.cFileName);
        if (std::find(listed.begin(), listed.end(), name) != listed.end()) {
            system_order.push_back(name);
        }
    } while (FindNextFileW(raw, &found));
    FindClose(raw);
    EXPECT_EQ(listed, system_order);

    DirSearch missing("no-such-folder", "*.XJB");
    EXPECT_FALSE(missing.opened());
    EXPECT_EQ(missing.next(), nullptr);
}

TEST_F(WinDirSearch, NamesInAnyCaseAndPathsWithEitherSeparator) {
    write("List.xjb", "x\r\n");
    PathBuffer stored{};
    // The volume ignores case: the name is there as typed, in any case.
    EXPECT_EQ(find_name_case("LIST.XJB", stored), NameCase::Exact);
    EXPECT_EQ(find_name_case("missing.xjb", stored), NameCase::Missing);
    ASSERT_TRUE(CreateDirectoryW(L"sub", nullptr));
    write("sub\\In.xjb", "x\r\n");
    EXPECT_EQ(find_name_case("sub\\in.xjb", stored), NameCase::Exact);
    EXPECT_EQ(find_name_case("sub/nothing.xjb", stored), NameCase::Missing);
    EXPECT_EQ(kind_of_path("C:\\lists\\A.XJB"), kind_of_name("A.XJB"));
    EXPECT_EQ(kind_of_path("C:\\lists.xjb\\A"), KIND_NONE);
    EXPECT_TRUE(join_beside("sub\\In.xjb", "other.xjb", stored));
    EXPECT_STREQ(stored.data(), "sub\\other.xjb");
}

// A typed name says where it lies by either separator or a drive, and a saved file's path is
// shown from the current directory in whatever case its letters were given.
TEST_F(WinDirSearch, TypedNamesWithADirectoryPartAndPathsShownFromHere) {
    for (const char* placed : {"sub/NEW.XJB", "sub\\NEW.XJB", "C:NEW.XJB", "C:\\NEW.XJB"}) {
        EXPECT_TRUE(has_directory_part(placed)) << placed;
    }
    EXPECT_FALSE(has_directory_part("NEW.XJB"));
    PathBuffer here{};
    ASSERT_NE(current_directory(here), nullptr);
    std::string upper = here.data();
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    for (const std::string& dir : {std::string(here.data()), upper}) {
        for (const char* separator : {"\\", "/"}) {
            const std::string path = dir + separator + "sub\\LIST.XJB";
            EXPECT_STREQ(below_current_directory(path.c_str()), "sub\\LIST.XJB") << path;
        }
    }
    const std::string beside = std::string(here.data()) + "-other\\LIST.XJB";
    EXPECT_EQ(below_current_directory(beside.c_str()), beside.c_str());
}

using WinRead = WinDir;

TEST_F(WinRead, ReadsAListAndTellsEachRefusalInWords) {
    write("list.xjb", "ONE\r\nTWO ; a note\r\n");
    LineTable table{};
    FileStamp stamp;
    ASSERT_FALSE(read_list_file(table, "list.xjb", &stamp));
    EXPECT_STREQ(table[0].data(), "ONE\n");
    EXPECT_STREQ(table[1].data(), "TWO");
    EXPECT_TRUE(stamp.known);
    EXPECT_EQ(stamp.size, 19);

    // Another program holds it open without sharing it.
    HANDLE held = CreateFileW(L"list.xjb", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::error_code in_use = read_list_file(table, "list.xjb");
    CloseHandle(held);
    EXPECT_EQ(in_use, std::errc::resource_unavailable_try_again);
    EXPECT_STREQ(screen_reason(in_use), "THE FILE IS IN USE");
    EXPECT_STREQ(check_reason(in_use), "the file is in use by another program");
    EXPECT_EQ(table[0][0], '\0'); // emptied, as for any file that cannot be read

    ASSERT_TRUE(CreateDirectoryW(L"folder.xjb", nullptr));
    EXPECT_EQ(read_list_file(table, "folder.xjb"), std::errc::is_a_directory);
    EXPECT_EQ(read_list_file(table, "missing.xjb"), std::errc::no_such_file_or_directory);
    // A device's name opens the device: it is no list.
    EXPECT_EQ(read_list_file(table, "NUL"), FileError::NotRegular);
    // Once let go, the file reads again.
    EXPECT_FALSE(read_list_file(table, "list.xjb"));
}

using WinSave = WinDir;

bool no_temporary_left(const std::vector<std::string>& names) {
    return std::none_of(names.begin(), names.end(),
                        [](const std::string& name) { return name.rfind(".zibedit-", 0) == 0; });
}

TEST_F(WinSave, ByReplaceKeepsTheHiddenAttributeAndAStreamAndLeavesNoTemporaryFile) {
    write("list.xjb", "OLD\r\n");
    set_attributes("list.xjb", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    // An alternate data stream, where the file system has them.
    HANDLE stream = CreateFileW(L"list.xjb:note", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool streams = stream != INVALID_HANDLE_VALUE && entries().size() == 1;
    if (stream != INVALID_HANDLE_VALUE) {
        DWORD wrote = 0;
        WriteFile(stream, "kept", 4, &wrote, nullptr);
        CloseHandle(stream);
    }
    if (!streams) {
        DeleteFileW(L"list.xjb:note"); // a file of that name, where ':' may be in a name
    }
    LineTable table{};
    FileStamp loaded;
    ASSERT_FALSE(read_list_file(table, "list.xjb", &loaded));
    table = table_of({"NEW\n", "LINES\n"});
    const SaveResult saved = save_list_file("list.xjb", table, loaded, StampCheck::SameName);
    ASSERT_TRUE(saved.ok()) << saved.error.message();
    EXPECT_FALSE(saved.written);
    EXPECT_EQ(read("list.xjb"), "NEW\r\nLINES\r\n");
    EXPECT_NE(attributes("list.xjb") & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(saved.through_link[0], '\0');
    if (streams) {
        EXPECT_EQ(read("list.xjb:note"), "kept");
    } else {
        std::printf("[ NOTE ] this file system keeps no alternate data streams: not tried\n");
    }
    EXPECT_TRUE(no_temporary_left(entries()));
    // The save's own write is no change: a second save goes through.
    table = table_of({"AGAIN\n"});
    ASSERT_TRUE(save_list_file("list.xjb", table, loaded, StampCheck::SameName).ok());
    EXPECT_EQ(read("list.xjb"), "AGAIN\r\n");

    // A new name: the file is made, and never over one that is there.
    ASSERT_TRUE(save_list_file("new.xjb", table, loaded, StampCheck::IfLoadedIt).ok());
    EXPECT_EQ(read("new.xjb"), "AGAIN\r\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"list.xjb", "new.xjb"}));
}

TEST_F(WinSave, AReadOnlyFileIsRefusedAndKeptWhole) {
    write("list.xjb", "OLD\r\n");
    set_attributes("list.xjb", FILE_ATTRIBUTE_READONLY);
    LineTable table{};
    FileStamp loaded;
    ASSERT_FALSE(read_list_file(table, "list.xjb", &loaded));
    table = table_of({"NEW\n"});
    const SaveResult saved = save_list_file("list.xjb", table, loaded, StampCheck::SameName);
    EXPECT_EQ(saved.error, FileError::ReadOnly);
    EXPECT_STREQ(screen_reason(saved.error), "THE FILE IS READ-ONLY");
    EXPECT_FALSE(saved.written);
    EXPECT_EQ(read("list.xjb"), "OLD\r\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"list.xjb"}));
}

TEST_F(WinSave, WhatCannotBeSavedIsRefusedWithItsReasonAndNothingLeft) {
    ASSERT_TRUE(CreateDirectoryW(L"folder.xjb", nullptr));
    write("gone.xjb", "OLD\r\n");
    LineTable table{};
    FileStamp gone;
    ASSERT_FALSE(read_list_file(table, "gone.xjb", &gone));
    ASSERT_TRUE(DeleteFileW(L"gone.xjb"));
    table = table_of({"NEW\n"});
    struct Case {
        const char* name;
        FileStamp loaded;
        std::error_code error;
        const char* words;
    };
    for (Case c :
         {Case{"folder.xjb",
               {},
               std::make_error_code(std::errc::is_a_directory),
               "IT IS A DIRECTORY"},
          Case{"NUL", {}, make_error_code(FileError::NotRegular), "IT IS NOT A REGULAR FILE"},
          Case{"nowhere\\new.xjb",
               {},
               std::make_error_code(std::errc::no_such_file_or_directory),
               "NO SUCH DIRECTORY"},
          // The file that was read is gone: asked about, not made again unasked.
          Case{"gone.xjb", gone, make_error_code(FileError::Changed), "IT CHANGED ON DISK"}}) {
        const SaveResult saved = save_list_file(c.name, table, c.loaded, StampCheck::SameName);
        EXPECT_EQ(saved.error, c.error) << c.name << ": " << saved.error.message();
        EXPECT_STREQ(screen_reason(saved.error), c.words) << c.name;
        EXPECT_FALSE(saved.written) << c.name;
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"folder.xjb"}));
}

std::uint32_t links_of(const std::string& name) {
    HANDLE file = CreateFileW(wide(name).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return info.nNumberOfLinks;
}

TEST_F(WinSave, AFileWithTwoNamesIsWrittenInPlaceSoBothShowTheNewText) {
    write("list.xjb", "A MUCH LONGER OLD TEXT\r\n");
    ASSERT_TRUE(CreateHardLinkW(L"twin.xjb", L"list.xjb", nullptr));
    ASSERT_EQ(links_of("list.xjb"), 2u);
    LineTable table{};
    FileStamp loaded;
    ASSERT_FALSE(read_list_file(table, "list.xjb", &loaded));
    const FileStamp first = loaded;
    table = table_of({"NEW\n"});
    const SaveResult saved = save_list_file("list.xjb", table, loaded, StampCheck::SameName);
    ASSERT_TRUE(saved.ok()) << saved.error.message();
    EXPECT_EQ(read("list.xjb"), "NEW\r\n");
    EXPECT_EQ(read("twin.xjb"), "NEW\r\n");
    EXPECT_EQ(links_of("twin.xjb"), 2u);
    EXPECT_TRUE(loaded.same_file(first));
    EXPECT_EQ(loaded.size, 5);
    // Held by another program that lets others read it only: in use, and nothing written.
    HANDLE held =
        CreateFileW(L"twin.xjb", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    table = table_of({"REFUSED\n"});
    const SaveResult in_use = save_list_file("list.xjb", table, loaded, StampCheck::SameName);
    CloseHandle(held);
    EXPECT_EQ(in_use.error, std::errc::resource_unavailable_try_again);
    EXPECT_FALSE(in_use.written);
    EXPECT_EQ(read("list.xjb"), "NEW\r\n");
    // Longer than the old text, through the other name.
    table = table_of({"ONE\n", "TWO\n", "THREE FOUR FIVE SIX\n"});
    FileStamp twin;
    LineTable read_back{};
    ASSERT_FALSE(read_list_file(read_back, "twin.xjb", &twin));
    ASSERT_TRUE(save_list_file("twin.xjb", table, twin, StampCheck::SameName).ok());
    EXPECT_EQ(read("list.xjb"), "ONE\r\nTWO\r\nTHREE FOUR FIVE SIX\r\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"list.xjb", "twin.xjb"}));
    // The other name leads to the file that was read: no other file to ask about.
    std::array<char, PATH_MAX> through{};
    EXPECT_FALSE(names_another_file("twin.xjb", twin, through));
    write("else.xjb", "X\r\n");
    EXPECT_TRUE(names_another_file("else.xjb", twin, through));
    EXPECT_FALSE(names_another_file("missing.xjb", twin, through));
    EXPECT_EQ(through[0], '\0');
}

TEST_F(WinSave, ThroughASymbolicLinkTheFileItLeadsToIsWrittenAndNamed) {
    write("list.xjb", "OLD\r\n");
    wchar_t full[MAX_PATH];
    ASSERT_NE(GetFullPathNameW(L"list.xjb", MAX_PATH, full, nullptr), 0u);
    if (!CreateSymbolicLinkW(L"link.xjb", full, SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
        attributes("link.xjb") == INVALID_FILE_ATTRIBUTES) {
        // wine 8 says yes and makes nothing.
        GTEST_SKIP() << "no symbolic link was made (error " << GetLastError() << ")";
    }
    ASSERT_NE(attributes("link.xjb") & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    LineTable table{};
    FileStamp loaded;
    const std::error_code opened = read_list_file(table, "link.xjb", &loaded);
    ASSERT_FALSE(opened) << opened.message() << " attributes " << attributes("link.xjb");
    table = table_of({"NEW\n"});
    const SaveResult saved = save_list_file("link.xjb", table, loaded, StampCheck::SameName);
    ASSERT_TRUE(saved.ok()) << saved.error.message();
    EXPECT_EQ(read("list.xjb"), "NEW\r\n");
    EXPECT_NE(attributes("link.xjb") & FILE_ATTRIBUTE_REPARSE_POINT, 0u); // still the link
    const std::string place = saved.through_link.data();
    EXPECT_EQ(place.substr(place.size() - 9), "\\list.xjb") << place;
    EXPECT_EQ(entries(), (std::vector<std::string>{"link.xjb", "list.xjb"}));
    std::array<char, PATH_MAX> through{};
    EXPECT_TRUE(names_another_file("link.xjb", FileStamp{}, through));
    EXPECT_STREQ(through.data(), place.c_str());
}

TEST_F(WinSave, AnotherWritersChangeMovesTheStampAndIsSavedOverOnlyAsAsked) {
    write("list.xjb", "MINE\r\n");
    LineTable table{};
    FileStamp loaded;
    ASSERT_FALSE(read_list_file(table, "list.xjb", &loaded));
    // Another program writes the same length and puts the last-write time back, again until the
    // system's clock has moved on from the read (within one tick nothing can tell the write): the
    // change time tells it all the same.
    FileStamp now = loaded;
    for (int tries = 0; tries < 10000 && now.ctime_seconds == loaded.ctime_seconds &&
                        now.ctime_nanoseconds == loaded.ctime_nanoseconds;
         ++tries) {
        HANDLE other = CreateFileW(L"list.xjb", GENERIC_WRITE | FILE_WRITE_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        FILETIME written{};
        ASSERT_TRUE(GetFileTime(other, nullptr, nullptr, &written));
        DWORD wrote = 0;
        ASSERT_TRUE(WriteFile(other, "THEM\r\n", 6, &wrote, nullptr));
        ASSERT_TRUE(SetFileTime(other, nullptr, nullptr, &written));
        CloseHandle(other);
        ASSERT_FALSE(read_list_file(table, "list.xjb", &now));
    }
    EXPECT_TRUE(now.same_file(loaded));
    EXPECT_EQ(now.size, loaded.size);
    EXPECT_EQ(now.mtime_seconds, loaded.mtime_seconds);
    EXPECT_EQ(now.mtime_nanoseconds, loaded.mtime_nanoseconds);
    EXPECT_NE(now, loaded);

    table = table_of({"NEW\n"});
    const SaveResult refused = save_list_file("list.xjb", table, loaded, StampCheck::SameName);
    EXPECT_EQ(refused.error, FileError::Changed);
    EXPECT_STREQ(screen_reason(refused.error), "IT CHANGED ON DISK");
    EXPECT_EQ(read("list.xjb"), "THEM\r\n");
    EXPECT_EQ(refused.target, now);
    EXPECT_TRUE(no_temporary_left(entries()));
    const SaveResult asked =
        save_list_file("list.xjb", table, loaded, StampCheck::AsAsked, refused.target);
    ASSERT_TRUE(asked.ok()) << asked.error.message();
    EXPECT_EQ(read("list.xjb"), "NEW\r\n");
}

TEST_F(WinSave, AFileHeldWithoutSharingIsToldInUseAndNoTemporaryFileIsLeft) {
    write("list.xjb", "OLD\r\n");
    LineTable table{};
    FileStamp loaded;
    ASSERT_FALSE(read_list_file(table, "list.xjb", &loaded));
    HANDLE held = CreateFileW(L"list.xjb", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    table = table_of({"NEW\n"});
    const SaveResult saved = save_list_file("list.xjb", table, loaded, StampCheck::SameName);
    CloseHandle(held);
    EXPECT_EQ(saved.error, std::errc::resource_unavailable_try_again);
    EXPECT_STREQ(screen_reason(saved.error), "THE FILE IS IN USE");
    EXPECT_FALSE(saved.written);
    EXPECT_EQ(read("list.xjb"), "OLD\r\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"list.xjb"}));
    // Let go, it saves.
    ASSERT_TRUE(save_list_file("list.xjb", table, loaded, StampCheck::SameName).ok());
    EXPECT_EQ(read("list.xjb"), "NEW\r\n");
}

TEST_F(WinSave, AFileThatMayNotBeReplacedButWrittenIsSavedInPlace) {
    write("list.xjb", "OLD\r\n");
    LineTable table{};
    FileStamp loaded;
    ASSERT_FALSE(read_list_file(table, "list.xjb", &loaded));
    const FileStamp first = loaded;
    // Held by a program that lets others read and write it but not rename or remove it.
    HANDLE held = CreateFileW(L"list.xjb", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    table = table_of({"NEW\n", "TEXT\n"});
    const SaveResult saved = save_list_file("list.xjb", table, loaded, StampCheck::SameName);
    CloseHandle(held);
    ASSERT_TRUE(saved.ok()) << saved.error.message();
    EXPECT_EQ(read("list.xjb"), "NEW\r\nTEXT\r\n");
    FileStamp now;
    ASSERT_FALSE(read_list_file(table, "list.xjb", &now));
    EXPECT_TRUE(now.same_file(first)); // the very file, written in place
    EXPECT_EQ(now, loaded);
    EXPECT_EQ(entries(), (std::vector<std::string>{"list.xjb"}));
}

TEST_F(WinSave, ThePendingTemporaryFileIsRemovedFromAnotherThread) {
    write(".zibedit-TEST01", "half\r\n");
    wchar_t full[MAX_PATH];
    ASSERT_NE(GetFullPathNameW(L".zibedit-TEST01", MAX_PATH, full, nullptr), 0u);
    note_pending_temp(-1, utf8_from_utf16(full).c_str());
    std::thread([] { remove_pending_temp(); }).join();
    EXPECT_EQ(entries(), std::vector<std::string>{});
    // Forgotten, it stays.
    write(".zibedit-TEST02", "kept\r\n");
    note_pending_temp(-1, (utf8_from_utf16(full).substr(0, std::wcslen(full) - 2) + "02").c_str());
    forget_pending_temp();
    remove_pending_temp();
    EXPECT_EQ(entries(), (std::vector<std::string>{".zibedit-TEST02"}));
}

// The save's renames and removals as a test sets them, the system's own back after it. Each
// call is counted and given its arguments; a call set to fail fails with its error.
struct FakeCalls {
    DWORD stop_replace_half_way = 0; // the replace moves the old file to backup, then fails so
    int moves_failing = 0;           // the first so many moves fail with ERROR_ACCESS_DENIED
    int removes_failing = 0;         // and removes
    bool hold_backup = false;        // the backup is held, not shared for deletion, once made
    std::vector<std::wstring> replacements, backups;
    HANDLE held = INVALID_HANDLE_VALUE;
};
FakeCalls fake;

int fake_replace(const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup) {
    fake.replacements.push_back(replacement);
    fake.backups.push_back(backup);
    if (fake.stop_replace_half_way != 0) {
        if (!MoveFileExW(replaced, backup, 0)) {
            return 0;
        }
        SetLastError(fake.stop_replace_half_way);
        return 0;
    }
    const int replaced_well = system_file_calls().replace(replaced, replacement, backup);
    if (replaced_well && fake.hold_backup) {
        fake.held =
            CreateFileW(backup, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    return replaced_well;
}
int fake_move(const wchar_t* from, const wchar_t* to, unsigned long flags) {
    if (fake.moves_failing > 0) {
        --fake.moves_failing;
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    return system_file_calls().move(from, to, flags);
}
int fake_remove(const wchar_t* path) {
    if (fake.removes_failing > 0) {
        --fake.removes_failing;
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    return system_file_calls().remove(path);
}

class FakedCalls {
  public:
    explicit FakedCalls(const FakeCalls& set) {
        fake = set;
        windows_file_calls() = {&fake_replace, &fake_move, &fake_remove};
    }
    ~FakedCalls() {
        windows_file_calls() = system_file_calls();
        if (fake.held != INVALID_HANDLE_VALUE) {
            CloseHandle(fake.held);
        }
        fake = FakeCalls{};
    }
    FakedCalls(const FakedCalls&) = delete;
    FakedCalls& operator=(const FakedCalls&) = delete;
};

std::uint64_t file_index_of(const std::string& name) {
    HANDLE file = CreateFileW(wide(name).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

// A file of one's own goes by replace, a new file in its place, the old one under a backup name
// that says whose it is while it exists.
TEST_F(WinSave, AFileOfOnesOwnIsReplacedTheOldOneKeptUnderANameOfItsOwnMeanwhile) {
    write("list.xjb", "OLD\r\n");
    const std::uint64_t before = file_index_of("list.xjb");
    LineTable table{};
    FileStamp loaded;
    ASSERT_FALSE(read_list_file(table, "list.xjb", &loaded));
    table = table_of({"NEW\n"});
    const FakedCalls calls({});
    ASSERT_TRUE(save_list_file("list.xjb", table, loaded, StampCheck::SameName).ok());
    EXPECT_EQ(read("list.xjb"), "NEW\r\n");
    EXPECT_NE(file_index_of("list.xjb"), before);
    ASSERT_EQ(fake.backups.size(), 1u);
    EXPECT_EQ(fake.backups[0], L"list.xjb.zibedit-old");
    EXPECT_EQ(entries(), (std::vector<std::string>{"list.xjb"}));
    // A file of that name is another's: the backup takes a free one.
    write("list.xjb.zibedit-old", "THEIRS\r\n");
    ASSERT_FALSE(read_list_file(table, "list.xjb", &loaded));
    ASSERT_TRUE(save_list_file("list.xjb", table, loaded, StampCheck::SameName).ok());
    EXPECT_EQ(fake.backups.back(), L"list.xjb.zibedit-old-2");
    EXPECT_EQ(read("list.xjb.zibedit-old"), "THEIRS\r\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"list.xjb", "list.xjb.zibedit-old"}));
}

// The replace may stop between its renames, the old file under the backup name and none under
// its own: the old file goes back, or else the new one takes the name, or else both stay and the
// save fails, telling that the old text was not put back.
TEST_F(WinSave, AReplaceStoppedHalfWayLeavesNoNameEmptyOrBothFilesKept) {
    struct Case {
        int moves_failing;
        bool ok;
        const char* named; // what the name holds after
        bool both_kept;    // the old text under the backup name, the new in the temporary file
    };
    for (const Case c : {Case{0, false, "OLD\r\n", false}, Case{1, true, "NEW\r\n", false},
                         Case{2, false, "<missing>", true}}) {
        SCOPED_TRACE(c.moves_failing);
        write("list.xjb", "OLD\r\n");
        LineTable table{};
        FileStamp loaded;
        ASSERT_FALSE(read_list_file(table, "list.xjb", &loaded));
        table = table_of({"NEW\n"});
        FakeCalls set;
        set.stop_replace_half_way = ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
        set.moves_failing = c.moves_failing;
        const FakedCalls calls(set);
        const SaveResult saved = save_list_file("list.xjb", table, loaded, StampCheck::SameName);
        EXPECT_EQ(saved.ok(), c.ok) << saved.error.message();
        EXPECT_EQ(read("list.xjb"), c.named);
        ASSERT_EQ(fake.replacements.size(), 1u);
        if (!c.both_kept) {
            EXPECT_FALSE(saved.written);
            EXPECT_EQ(entries(), (std::vector<std::string>{"list.xjb"}));
            continue;
        }
        // Failed, and said so: the old text is neither under the name nor put back.
        EXPECT_EQ(saved.error, std::errc::permission_denied);
        EXPECT_TRUE(saved.written);
        EXPECT_FALSE(saved.restored);
        EXPECT_FALSE(saved.holds_new);
        const std::string temporary = utf8_from_utf16(fake.replacements[0]);
        const std::string backup = utf8_from_utf16(fake.backups[0]);
        EXPECT_EQ(backup, "list.xjb.zibedit-old");
        EXPECT_EQ(read(backup), "OLD\r\n");
        EXPECT_EQ(read(temporary), "NEW\r\n");
        remove_pending_temp(); // neither is the end handler's to remove
        std::vector<std::string> left{temporary, backup};
        std::sort(left.begin(), left.end());
        EXPECT_EQ(entries(), left);
        for (const std::string& name : left) {
            DeleteFileW(wide(name).c_str());
        }
    }
}

// The old file under its backup name is removed after the replace, by a handle that deletes it
// on closing where a delete is refused; where it stays all the same, the end handler knows it.
TEST_F(WinSave, TheBackupLeftByARefusedDeleteIsRemovedAnotherWayOrLeftToTheEndHandler) {
    write("list.xjb", "OLD\r\n");
    LineTable table{};
    FileStamp loaded;
    ASSERT_FALSE(read_list_file(table, "list.xjb", &loaded));
    table = table_of({"NEW\n"});
    {
        FakeCalls set;
        set.removes_failing = 1;
        const FakedCalls calls(set);
        ASSERT_TRUE(save_list_file("list.xjb", table, loaded, StampCheck::SameName).ok());
        EXPECT_EQ(fake.removes_failing, 0);
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"list.xjb"}));
    FakeCalls set;
    set.removes_failing = 1;
    set.hold_backup = true;
    const FakedCalls calls(set);
    ASSERT_TRUE(save_list_file("list.xjb", table, loaded, StampCheck::SameName).ok());
    ASSERT_NE(fake.held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(read("list.xjb"), "NEW\r\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"list.xjb", "list.xjb.zibedit-old"}));
    CloseHandle(fake.held);
    fake.held = INVALID_HANDLE_VALUE;
    remove_pending_temp();
    EXPECT_EQ(entries(), (std::vector<std::string>{"list.xjb"}));
}

// "D:list.xjb" is the file in drive D's current directory, which need not be the process's: the
// temporary file is made there, on that drive, beside the file it replaces.
TEST_F(WinSave, ADriveRelativeNameIsSavedBesideTheFileInThatDrivesCurrentDirectory) {
    ASSERT_EQ(path_[1], L':');
    const std::wstring drive = path_.substr(0, 2);
    const std::wstring elsewhere = drive == L"C:" ? L"Z:\\" : L"C:\\";
    ASSERT_TRUE(SetEnvironmentVariableW((L"=" + drive).c_str(), path_.c_str()));
    write("list.xjb", "OLD\r\n");
    ASSERT_TRUE(SetCurrentDirectoryW(elsewhere.c_str()));
    const std::string name = utf8_from_utf16(drive) + "list.xjb";
    wchar_t full[MAX_PATH];
    ASSERT_NE(GetFullPathNameW(wide(name).c_str(), MAX_PATH, full, nullptr), 0u);
    EXPECT_EQ(std::wstring(full), path_ + L"\\list.xjb") << "the drive's current directory";
    LineTable table{};
    FileStamp loaded;
    const std::error_code opened = read_list_file(table, name.c_str(), &loaded);
    table = table_of({"NEW\n"});
    SaveResult saved;
    std::wstring made_at;
    {
        const FakedCalls calls({});
        saved = save_list_file(name.c_str(), table, loaded, StampCheck::SameName);
        if (!fake.replacements.empty() &&
            GetFullPathNameW(fake.replacements[0].c_str(), MAX_PATH, full, nullptr) != 0) {
            made_at = full;
        }
    }
    const SaveResult made = save_list_file((utf8_from_utf16(drive) + "fresh.xjb").c_str(), table,
                                           loaded, StampCheck::IfLoadedIt);
    ASSERT_TRUE(SetCurrentDirectoryW(path_.c_str()));
    SetEnvironmentVariableW((L"=" + drive).c_str(), nullptr);
    ASSERT_FALSE(opened) << opened.message();
    ASSERT_TRUE(saved.ok()) << saved.error.message();
    EXPECT_EQ(made_at.substr(0, path_.size() + 1), path_ + L"\\");
    EXPECT_EQ(read("list.xjb"), "NEW\r\n");
    ASSERT_TRUE(made.ok()) << made.error.message();
    EXPECT_EQ(read("fresh.xjb"), "NEW\r\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"fresh.xjb", "list.xjb"}));
}

// The path a link leads to, in the long form the save's calls take: a share's keeps its server.
TEST(WinLongPath, ADrivesPathAndASharesPathEachInTheirLongForm) {
    EXPECT_EQ(long_path_of("C:\\lists\\a.xjb"), L"\\\\?\\C:\\lists\\a.xjb");
    EXPECT_EQ(long_path_of("\\\\server\\share\\a.xjb"), L"\\\\?\\UNC\\server\\share\\a.xjb");
}

// While the save renames its files into place the end handler removes nothing, for a while, and
// then the file the save names as pending.
TEST_F(WinSave, TheEndHandlerRemovesNothingWhileTheSaveCommits) {
    write(".zibedit-TEST01", "new\r\n");
    write("list.xjb.zibedit-old", "old\r\n");
    wchar_t full[MAX_PATH];
    ASSERT_NE(GetFullPathNameW(L".zibedit-TEST01", MAX_PATH, full, nullptr), 0u);
    note_pending_temp(-1, utf8_from_utf16(full).c_str());
    ASSERT_TRUE(begin_pending_commit());
    std::thread([] { remove_pending_temp(); }).join(); // gives up, the commit going on
    EXPECT_EQ(entries(), (std::vector<std::string>{".zibedit-TEST01", "list.xjb.zibedit-old"}));
    ASSERT_NE(GetFullPathNameW(L"list.xjb.zibedit-old", MAX_PATH, full, nullptr), 0u);
    end_pending_commit(full);
    std::thread([] { remove_pending_temp(); }).join();
    EXPECT_EQ(entries(), (std::vector<std::string>{".zibedit-TEST01"}));
    // Nothing named: nothing removed.
    ASSERT_TRUE(begin_pending_commit());
    end_pending_commit(nullptr);
    remove_pending_temp();
    EXPECT_EQ(entries(), (std::vector<std::string>{".zibedit-TEST01"}));
}

} // namespace
