#include "save/safe_save.hpp"

#include "files/file_error.hpp"
#include "files/file_facts_stamp.hpp"
#include "files/list_file.hpp"
#include "save/in_place_save.hpp"
#include "save/pending_commit_windows.hpp"
#include "save/pending_temp.hpp"
#include "sys/wide_text.hpp"
#include "sys/windows_file_calls.hpp"
#include "sys/windows_files.hpp"

#include <algorithm>
#include <string>
#include <vector>
#include <windows.h>

// The save on Windows: a temporary file beside the old one, written and flushed, then put in
// its place by ReplaceFileW, which gives it the old file's ACL, attributes, alternate data
// streams and creation time, but not its owner; a new file is moved to its free name, never over
// one that appeared meanwhile. A file with other names (hard links), one of another owner than
// the saver's new files have, or one the system will not replace (its directory closed to this
// user, say), is written in place with its old text kept to put back.
namespace {

constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// What of the old file's attributes the temporary file is made with, so that it is hidden from
// its first byte on where the old one is, and stays so whatever the replace merges.
constexpr DWORD ATTRIBUTES_GIVEN = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                   FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr int TEMP_TRIES = 100;

std::error_code windows_error() {
    return errno_code(last_windows_errno());
}

class Handle {
  public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Closes it now; false when the close failed.
    bool reset() {
        const bool closed = handle_ == INVALID_HANDLE_VALUE || CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

  private:
    HANDLE handle_;
};

// Opened through any link for its attributes alone, which no other program's sharing refuses.
HANDLE open_to_look(const std::wstring& path) {
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, SHARE_ALL, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The file the save writes, as the name reached it.
struct Target {
    std::wstring path; // the name, or the file its link leads to
    bool exists = false;
    FileFacts facts;
    FileStamp stamp;
};

// Looks at what name leads to; result gets the target and the link's own place.
std::error_code look_at_target(const char* name, Target& target, SaveResult& result) {
    target.path = utf16_from_utf8(name);
    const DWORD own = GetFileAttributesW(target.path.c_str());
    const Handle seen(open_to_look(target.path));
    if (!seen) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND && own == INVALID_FILE_ATTRIBUTES) {
            return {}; // a free name: a new file
        }
        return errno_code(errno_of_windows_error(error)); // a link that leads nowhere too
    }
    if (GetFileType(seen.get()) != FILE_TYPE_DISK) {
        return FileError::NotRegular;
    }
    if (!file_facts(seen.get(), target.facts)) {
        return windows_error();
    }
    if ((target.facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return errno_code(EISDIR);
    }
    target.exists = true;
    target.stamp = file_stamp_of(target.facts);
    result.target = target.stamp;
    if (own != INVALID_FILE_ATTRIBUTES && (own & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        if (!final_path(seen.get(), result.through_link.data(), result.through_link.size())) {
            return errno_code(ENAMETOOLONG);
        }
        target.path = long_path_of(result.through_link.data());
    }
    return {};
}

// The directory part of path with its separator, "" for a bare name; a drive's own ("D:") for
// a name relative to that drive's current directory.
std::wstring directory_of(const std::wstring& path) {
    const std::size_t at = path.find_last_of(L"\\/:");
    return at == std::wstring::npos ? std::wstring() : path.substr(0, at + 1);
}

// A name beside the file no entry has: ".zibedit-" and six characters. Made up from the clock,
// the process and a count; the create that follows refuses a name that is taken.
std::wstring beside_name(const std::wstring& directory) {
    static unsigned long long count = 0;
    unsigned long long seed = GetTickCount64() * 0x9E3779B97F4A7C15ULL ^
                              (static_cast<unsigned long long>(GetCurrentProcessId()) << 20) ^
                              ++count * 0xBF58476D1CE4E5B9ULL;
    constexpr wchar_t LETTERS[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::wstring name = directory + L".zibedit-";
    for (int i = 0; i < 6; ++i) {
        name += LETTERS[seed % 36];
        seed /= 36;
    }
    return name;
}

// A free name for the old file while the replace puts the new one in its place: its own name
// and ".zibedit-old", so that one left behind by a failure is known for what it holds.
std::wstring backup_name(const std::wstring& path) {
    constexpr std::size_t NAME_UNITS_MAX = 255;
    const std::wstring directory = directory_of(path);
    const std::wstring own = path.substr(directory.size()) + L".zibedit-old";
    for (int tries = 0; tries < TEMP_TRIES && own.size() + 3 <= NAME_UNITS_MAX; ++tries) {
        const std::wstring name =
            directory + own + (tries == 0 ? std::wstring() : L"-" + std::to_wstring(tries + 1));
        if (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES &&
            GetLastError() == ERROR_FILE_NOT_FOUND) {
            return name;
        }
    }
    return beside_name(directory);
}

// Removes a file the save no longer needs; false when it stays. A delete refused (another
// program's handle that does not share deletion, say) is tried once more by a handle that
// deletes it when closed.
bool remove_file(const std::wstring& path) {
    if (windows_file_calls().remove(path.c_str()) != 0) {
        return true;
    }
    const Handle last(CreateFileW(path.c_str(), DELETE, SHARE_ALL, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return last && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

// The temporary file: removed on every way out unless kept, and known to the end handler.
class TempFile {
  public:
    ~TempFile() { discard(); }
    // false with the system's error
    bool create(const std::wstring& directory, DWORD attributes) {
        for (int tries = 0; tries < TEMP_TRIES; ++tries) {
            path_ = beside_name(directory);
            // Shared for deletion alone: the end handler may remove it while it is open here.
            HANDLE made = CreateFileW(path_.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, attributes, nullptr);
            if (made != INVALID_HANDLE_VALUE) {
                handle_ = made;
                note_pending_temp(-1, utf8_from_utf16(path_).c_str());
                return true;
            }
            if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
                return false;
            }
        }
        SetLastError(ERROR_FILE_EXISTS);
        return false;
    }
    HANDLE handle() const { return handle_; }
    const std::wstring& path() const { return path_; }
    bool close() {
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }
    // From the renames' start to their end the end handler removes nothing.
    bool begin_commit() { return begin_pending_commit(); }
    // The renames are over: pending is the file to remove now, the temporary one or the old one
    // under its backup name, nullptr when none is (both kept, or the new file under its name).
    void end_commit(const std::wstring* pending) {
        path_ = pending != nullptr ? *pending : std::wstring();
        end_pending_commit(pending != nullptr ? pending->c_str() : nullptr);
    }
    // Removes the old file under its backup name; where the system keeps it, the end handler is
    // left to try again.
    void remove_backup() {
        if (remove_file(path_)) {
            forget_pending_temp();
        }
        path_.clear();
    }
    void discard() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
        }
        if (!path_.empty()) {
            forget_pending_temp();
            DeleteFileW(path_.c_str());
            path_.clear();
        }
    }

  private:
    std::wstring path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

bool write_at(HANDLE handle, std::uint64_t at, const char* text, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED where{};
        const std::uint64_t offset = at + done;
        where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
        where.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD wrote = 0;
        const auto part = static_cast<DWORD>(std::min<std::size_t>(size - done, 1U << 30));
        if (!WriteFile(handle, text + done, part, &wrote, &where)) {
            return false;
        }
        if (wrote == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        done += wrote;
    }
    return true;
}

bool read_at(HANDLE handle, char* to, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(done);
        DWORD got = 0;
        if (!ReadFile(handle, to + done, static_cast<DWORD>(size - done), &got, &where) ||
            got == 0) {
            if (got == 0 && GetLastError() == ERROR_SUCCESS) {
                SetLastError(ERROR_HANDLE_EOF);
            }
            return false;
        }
        done += got;
    }
    return true;
}

bool set_end(HANDLE handle, std::int64_t size) {
    LARGE_INTEGER at{};
    at.QuadPart = size;
    return SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
}

// The file under its name now; false when there is none.
bool stamp_now(const std::wstring& path, FileStamp& stamp) {
    const Handle now(open_to_look(path));
    FileFacts facts;
    if (!now || !file_facts(now.get(), facts)) {
        return false;
    }
    stamp = file_stamp_of(facts);
    return true;
}

// Whether the name still holds what the look found: nothing for a new file, else the old file.
bool target_unchanged(const Target& target) {
    FileStamp now;
    if (!stamp_now(target.path, now)) {
        return !target.exists && GetLastError() == ERROR_FILE_NOT_FOUND &&
               GetFileAttributesW(target.path.c_str()) == INVALID_FILE_ATTRIBUTES;
    }
    return target.exists && now == target.stamp;
}

// A file whose ACL refuses this user its writing is read-only to them too, though a replace
// might be let through by the directory's. Another program's sharing that stands in the way of
// the look is no refusal: the save itself tells of it.
bool may_write(const Target& target) {
    const Handle probe(CreateFileW(target.path.c_str(), FILE_WRITE_DATA, SHARE_ALL, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
    return probe || GetLastError() != ERROR_ACCESS_DENIED;
}

// The owner of the file at path, into described (its security descriptor); nullptr when the
// system will not tell.
PSID owner_of(const std::wstring& path, std::vector<char>& described) {
    DWORD needed = 0;
    GetFileSecurityW(path.c_str(), OWNER_SECURITY_INFORMATION, nullptr, 0, &needed);
    described.assign(needed, 0);
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (needed == 0 ||
        !GetFileSecurityW(path.c_str(), OWNER_SECURITY_INFORMATION, described.data(), needed,
                          &needed) ||
        !GetSecurityDescriptorOwner(described.data(), &owner, &defaulted)) {
        return nullptr;
    }
    return owner;
}

// Whether the temporary file was given the old file's owner: the replace keeps a file's ACL but
// not its owner, which is whoever the system makes the saver's new files owned by.
bool same_owner(const std::wstring& old_file, const std::wstring& new_file) {
    std::vector<char> old_described;
    std::vector<char> new_described;
    const PSID old_owner = owner_of(old_file, old_described);
    const PSID new_owner = owner_of(new_file, new_described);
    return old_owner != nullptr && new_owner != nullptr && EqualSid(old_owner, new_owner);
}

enum class RenameEnd { Done, Failed, Refused, Lost };

// Refused: the system would not take the file's place (its directory closed to this user, a
// replace it refuses, an owner the new file would not have), the old file untouched: the save
// is made in place instead. Lost: the replace stopped half way and neither file could be put
// under the name: both are kept beside it, the old text under the name and ".zibedit-old", the
// new one in the temporary file.
RenameEnd save_by_rename(const Target& target, const char* text, std::size_t size,
                         std::error_code& error) {
    TempFile temp;
    const DWORD given = target.exists ? target.facts.attributes & ATTRIBUTES_GIVEN : 0;
    if (!temp.create(directory_of(target.path), given != 0 ? given : FILE_ATTRIBUTE_NORMAL)) {
        error = windows_error();
        return target.exists && error == std::errc::permission_denied ? RenameEnd::Refused
                                                                      : RenameEnd::Failed;
    }
    // A file of another owner, or one whose owner cannot be told, is written in place, which
    // keeps its owner.
    if (target.exists && !same_owner(target.path, temp.path())) {
        return RenameEnd::Refused;
    }
    if (!write_at(temp.handle(), 0, text, size) || !FlushFileBuffers(temp.handle())) {
        error = windows_error();
        return RenameEnd::Failed;
    }
    if (!temp.close()) {
        error = windows_error();
        return RenameEnd::Failed;
    }
    // The flush may have taken seconds: someone may have changed the file meanwhile.
    if (!target_unchanged(target)) {
        error = FileError::Changed;
        return RenameEnd::Failed;
    }
    if (!temp.begin_commit()) {
        error = errno_code(ECANCELED);
        return RenameEnd::Failed;
    }
    const WindowsFileCalls& calls = windows_file_calls();
    if (!target.exists) {
        if (!calls.move(temp.path().c_str(), target.path.c_str(), MOVEFILE_WRITE_THROUGH)) {
            const DWORD failed = GetLastError();
            temp.end_commit(&temp.path());
            error = failed == ERROR_ALREADY_EXISTS || failed == ERROR_FILE_EXISTS
                        ? make_error_code(FileError::Changed)
                        : errno_code(errno_of_windows_error(failed));
            return RenameEnd::Failed;
        }
        temp.end_commit(nullptr);
        return RenameEnd::Done;
    }
    // The old file goes to a backup name first, so that a replace that fails half way leaves
    // both files under names the save knows.
    const std::wstring backup = backup_name(target.path);
    if (!calls.replace(target.path.c_str(), temp.path().c_str(), backup.c_str())) {
        const DWORD failed = GetLastError();
        if (failed == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            // The old file is under the backup name and the name is free: the old file back to
            // it, or else the new one, or else both are kept as they are and the save fails.
            if (calls.move(backup.c_str(), target.path.c_str(), 0)) {
                temp.end_commit(&temp.path());
                error = errno_code(EACCES);
                return RenameEnd::Failed;
            }
            if (calls.move(temp.path().c_str(), target.path.c_str(), MOVEFILE_WRITE_THROUGH)) {
                // Saved: the replace has given the new file the old one's streams and attributes
                // by then; the old file goes as it would have.
                temp.end_commit(&backup);
                temp.remove_backup();
                return RenameEnd::Done;
            }
            error = windows_error();
            temp.end_commit(nullptr);
            return RenameEnd::Lost;
        }
        temp.end_commit(&temp.path());
        error = errno_code(errno_of_windows_error(failed));
        // Refused before anything moved: the old file may not be renamed (its directory closed
        // to this user, another program holding it without letting it be deleted), but it may
        // still be written.
        const bool untouched = failed == ERROR_UNABLE_TO_REMOVE_REPLACED ||
                               failed == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
                               failed == ERROR_ACCESS_DENIED || failed == ERROR_SHARING_VIOLATION;
        return untouched ? RenameEnd::Refused : RenameEnd::Failed;
    }
    temp.end_commit(&backup); // the old file, removed now as the temporary file would be
    temp.remove_backup();
    return RenameEnd::Done;
}

// Writes text into the file itself; after gets the file as the save left it.
SaveResult save_in_place(const Target& target, const char* text, std::size_t size,
                         SaveResult result, FileStamp& after) {
    const Handle file(CreateFileW(target.path.c_str(), GENERIC_READ | GENERIC_WRITE, SHARE_ALL,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD failed = GetLastError();
        result.error = failed == ERROR_ACCESS_DENIED ? make_error_code(FileError::ReadOnly)
                                                     : errno_code(errno_of_windows_error(failed));
        return result;
    }
    FileFacts now;
    if (!file_facts(file.get(), now)) {
        result.error = windows_error();
        return result;
    }
    if (file_stamp_of(now) != target.stamp) {
        result.error = FileError::Changed;
        return result;
    }
    const std::int64_t old_size = now.size;
    std::vector<char> old(static_cast<std::size_t>(
        std::min<std::int64_t>(old_size, static_cast<std::int64_t>(OLD_TEXT_KEPT_MAX))));
    if (!read_at(file.get(), old.data(), old.size())) {
        result.error = windows_error();
        return result;
    }
    const auto new_size = static_cast<std::int64_t>(size);
    // The room first: a longer text takes its length before a byte of the old one changes.
    if (new_size > old_size && !set_end(file.get(), new_size)) {
        result.error = windows_error();
        set_end(file.get(), old_size);
        return result;
    }
    if (!write_at(file.get(), 0, text, size) || !set_end(file.get(), new_size) ||
        !FlushFileBuffers(file.get())) {
        result.error = windows_error();
        result.written = true;
        result.restored = write_at(file.get(), 0, old.data(), old.size()) &&
                          set_end(file.get(), old_size) && FlushFileBuffers(file.get()) &&
                          old.size() == static_cast<std::size_t>(old_size);
    }
    FileFacts left;
    if (file_facts(file.get(), left)) {
        after = file_stamp_of(left);
    }
    return result;
}

} // namespace

SaveResult save_list_file(const char* name, LineTable& table, FileStamp& loaded, StampCheck check,
                          const FileStamp& asked) {
    const ListText text = encode_list(table);
    SaveResult result;
    Target target;
    result.error = look_at_target(name, target, result);
    if (result.error) {
        return result;
    }
    if (!target.exists) {
        if ((check == StampCheck::SameName && loaded.known) ||
            (check == StampCheck::AsAsked && asked.known)) {
            result.error = FileError::Changed; // the file read, or asked about, is gone
            return result;
        }
    } else {
        // The PC's read-only attribute refuses the save, whoever the user is.
        if ((target.facts.attributes & FILE_ATTRIBUTE_READONLY) != 0 || !may_write(target)) {
            result.error = FileError::ReadOnly;
            return result;
        }
        if (changed_since_read(target.stamp, loaded, check, asked)) {
            result.error = FileError::Changed;
            return result;
        }
    }
    FileStamp after;
    RenameEnd end = RenameEnd::Refused;
    if (!target.exists || target.facts.links <= 1) {
        end = save_by_rename(target, text.bytes.data(), text.size, result.error);
    }
    if (end == RenameEnd::Lost) {
        result.written = true; // the name holds neither text: the old one was not put back
    }
    if (end == RenameEnd::Refused) {
        result.error.clear();
        result = save_in_place(target, text.bytes.data(), text.size, result, after);
    } else if (end == RenameEnd::Done) {
        stamp_now(target.path, after);
    }
    if (result.error == FileError::Changed) {
        FileStamp current;
        result.target = stamp_now(target.path, current) ? current : FileStamp{};
    }
    const bool writes_loaded =
        check == StampCheck::SameName || (target.exists && result.target.same_file(loaded));
    if (loaded.known && writes_loaded && (result.ok() || result.written) && after.known) {
        loaded = after; // the save's own write is no change by someone else
    }
    return result;
}
