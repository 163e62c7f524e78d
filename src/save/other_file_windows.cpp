#include "save/other_file.hpp"

#include "files/file_facts_stamp.hpp"
#include "sys/wide_text.hpp"
#include "sys/windows_files.hpp"

#include <windows.h>

// The file is opened for its attributes alone, which no other program's sharing refuses, and
// through any link; the volume serial and file index tell whether it is the one that was read.
bool names_another_file(const char* name, const FileStamp& loaded,
                        std::array<char, PATH_MAX>& through_link) {
    through_link[0] = '\0';
    const std::wstring wide = utf16_from_utf8(name);
    HANDLE handle = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    FileFacts facts;
    const bool file = GetFileType(handle) == FILE_TYPE_DISK && file_facts(handle, facts) &&
                      (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    const bool other = file && !(loaded.known && file_stamp_of(facts).same_file(loaded));
    if (other) {
        const DWORD own = GetFileAttributesW(wide.c_str());
        if (own != INVALID_FILE_ATTRIBUTES && (own & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
            !final_path(handle, through_link.data(), through_link.size())) {
            through_link[0] = '\0';
        }
    }
    CloseHandle(handle);
    return other;
}
