#include "save/safe_save.hpp"

#include "files/file_error.hpp"
#include "files/file_stamp_of.hpp"
#include "files/list_file.hpp"
#include "save/in_place_save.hpp"
#include "save/save_calls.hpp"
#include "save/write_cleared.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the name the rename will replace still holds what the plan found there: nothing for a
// new file, the placeholder a link was made to lead to, or the old file as it was.
bool target_unchanged(const SavePlan& plan) {
    struct stat now {};
    const bool there = fstatat(plan.dir.get(), plan.base.data(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (plan.name_free) {
        return !there && errno == ENOENT;
    }
    if (!there) {
        return false;
    }
    if (!plan.exists) {
        struct stat held {};
        return fstat(plan.placeholder.fd(), &held) == 0 && held.st_dev == now.st_dev &&
               held.st_ino == now.st_ino;
    }
    return file_stamp_of(now) == file_stamp_of(plan.seen);
}

std::error_code save_by_rename(SavePlan& plan, const char* text, std::size_t size) {
    const SaveCalls& calls = save_calls();
    const int fd = plan.temp.fd();
    if (const int error = write_all(fd, text, size, calls.write).error) {
        return errno_code(error);
    }
    // The write took the set-ID bits (for a user without CAP_FSETID) and a file capability (for
    // anyone) off the new file, which was given them with the rest.
    if (plan.exists) {
        if (std::error_code error = put_back_cleared_by_write(fd, plan.cleared)) {
            return error;
        }
    }
    if (calls.fsync(fd) != 0) {
        return last_errno();
    }
    // The flush may have taken seconds: someone may have changed the file meanwhile.
    if (!target_unchanged(plan)) {
        return FileError::Changed;
    }
    plan.temp.forget_fd(); // the close below takes it, whatever it says
    if (calls.close(fd) != 0) {
        return last_errno();
    }
    const RenameMode mode = plan.name_free ? RenameMode::NoReplace : RenameMode::Replace;
    if (calls.rename(plan.dir.get(), plan.temp.name(), plan.base.data(), mode) != 0) {
        return errno == EEXIST ? make_error_code(FileError::Changed) : last_errno();
    }
    plan.temp.keep();
    plan.placeholder.keep();     // replaced by the new file
    calls.fsync(plan.dir.get()); // the rename is done; a directory that cannot sync still has it
    return {};
}

// An in-place write took the set-ID bits off the file, where this user has no CAP_FSETID, and a
// file capability, whoever wrote: given back where this user may (the file's owner, or root). A
// user who may not could not have set them either; the text itself is saved all the same.
void put_back_after_in_place(int fd, SavePlan& plan) {
    static_cast<void>(put_back_cleared_by_write(fd, plan.cleared));
    plan.after_known = fstat(fd, &plan.after) == 0; // its change time moved: our own change
}

// The file under the name now, as the next save's open will find it, for a change found while
// the plan was being carried out: the question that follows is about it.
FileStamp current_target(const SavePlan& plan) {
    struct stat st {};
    const bool found = plan.dir ? fstatat(plan.dir.get(), plan.base.data(), &st, 0) == 0
                                : plan.file && fstat(plan.file.get(), &st) == 0;
    return found ? file_stamp_of(st) : FileStamp{};
}

} // namespace

SaveResult save_list_file(const char* name, LineTable& table, FileStamp& loaded, StampCheck check,
                          const FileStamp& asked) {
    const ListText text = encode_list(table);
    SaveResult result;
    SavePlan plan;
    result.error = plan_save(name, loaded, check, asked, plan);
    if (plan.exists) {
        result.target = file_stamp_of(plan.seen);
    }
    result.through_link = plan.through_link;
    if (result.error) {
        return result;
    }
    if (plan.way == SaveWay::Rename) {
        result.error = save_by_rename(plan, text.bytes.data(), text.size);
    } else {
        const UniqueFd file(fcntl(plan.file.get(), F_DUPFD_CLOEXEC, 0)); // the save closes its own
        result = save_in_place(plan, text.bytes.data(), text.size, result);
        if ((result.ok() || result.written) && file) {
            put_back_after_in_place(file.get(), plan);
        }
    }
    if (result.error == FileError::Changed) {
        result.target = current_target(plan);
    }
    const bool writes_loaded =
        check == StampCheck::SameName || (plan.exists && result.target.same_file(loaded));
    if (loaded.known && writes_loaded && (result.ok() || result.written)) {
        struct stat now {};
        if (plan.way == SaveWay::InPlace) {
            if (plan.after_known) {
                loaded = file_stamp_of(plan.after); // our own write is no change by someone else
            }
        } else if (fstatat(plan.dir.get(), plan.base.data(), &now, AT_SYMLINK_NOFOLLOW) == 0) {
            loaded = file_stamp_of(now);
        }
    }
    return result;
}
