// A file a save makes in a directory, removed again unless the save keeps it: the temporary file
// that becomes the new one, or the empty file a link that led nowhere was made to lead to.
#pragma once

#include <array>
#include <sys/types.h>
#include <system_error>

class PendingFile {
  public:
    PendingFile() = default;
    ~PendingFile() { discard(); }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&& other) noexcept;

    // A new temporary file, ".zibedit-" and six characters, in the directory open as dir (which
    // must outlive it), readable and writable by the owner only until it is given its mode.
    static std::error_code create_temporary(int dir, PendingFile& made);
    // Takes on a file that fd holds open, named name in dir: removed unless kept.
    static PendingFile adopt(int dir, const char* name, int fd);

    int fd() const { return fd_; }
    const char* name() const { return name_.data(); }
    bool exists() const { return dir_ >= 0; }
    // The descriptor is closed elsewhere (through the save's close call): forget it.
    void forget_fd() { fd_ = -1; }
    // The file stays: it is the new one now.
    void keep();
    // Closes it and removes its name, when that name still holds this very file: a name someone
    // else put in its place is never removed.
    void discard();

  private:
    void forget_note();

    int dir_ = -1;
    int fd_ = -1;
    bool noted_ = false; // known to the fault handler (pending_temp.hpp), which removes it
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::array<char, 256> name_{};
};
