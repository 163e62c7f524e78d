// The calls the systems the program runs on make differently, each behind a small function.
// One source file a system answers them (platform_linux.cpp, platform_posix.cpp for what macOS
// and the BSDs have too); the build picks which. Each returns what the call it stands for would:
// 0 or a count, -1 with errno.
#pragma once

#include "sys/unique_fd.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <sys/stat.h>
#include <sys/types.h>

// What this build can keep of a file and use of the system, for the places that say so.
struct PlatformTraits {
    bool extended_attributes; // extended attributes, ACLs and a file capability are kept
    bool inode_flags;         // the inode flags a user sets (nodump, noatime, ...) are kept
    bool descriptor_paths;    // the kernel tells the path of an open descriptor
    bool no_replace_rename;   // the kernel renames only onto a free name, in one call
    bool room_reservation;    // room on the disk can be reserved before a write
    bool kernel_files;        // the kernel's own file systems (procfs, sysfs, ...) are told apart
    bool library_signals;     // the C library's own signals get a handler (kernel_signal_action)
};
const PlatformTraits& platform_traits();

// The file name leads to, followed as an open follows it (the system's protections of links
// too), looked at without touching it: a FIFO does not block, a device is not woken. seen gets
// its status; handle stands for the file where the system has such a descriptor, and is left
// empty where it has none. False with errno when the name leads nowhere.
bool look_at_file(const char* name, struct stat& seen, UniqueFd& handle);

// Opens with flags the file handle (from look_at_file, maybe empty) stands for: the very file
// where the kernel can reach it again, by name otherwise. The caller checks that it is the file
// it saw.
int open_again(const UniqueFd& handle, const char* name, int flags);

// The path of the file open as fd, as the kernel knows it, into path (size bytes, ended by a
// zero byte): its length, or -1 where the kernel cannot tell.
ssize_t descriptor_path(int fd, char* path, std::size_t size);

enum class RenameMode { Replace, NoReplace };
// Renames from to to, both in the directory open as dir. NoReplace: never over a file that is
// there, EEXIST then, by the kernel's own check where it has one, by a second name (link) made
// only where the name is free, and where the file system has no links, by a look just before.
int rename_in_dir(int dir, const char* from, const char* to, RenameMode mode);

// Room on the disk for the first size bytes of the file, its size kept; -1 with EOPNOTSUPP
// where the system or the file system cannot reserve.
int reserve_room(int fd, off_t size);

// Whether the file open as fd lies on one of the kernel's own file systems (procfs, sysfs and
// the like), whose files call themselves regular but are no data.
bool is_kernel_file(int fd);

// Where the file open as fd lies on a file system that writes a changed block to a new place
// (copy on write): true, with its block size and the bytes free to this user.
bool copy_on_write_file_system(int fd, std::uint64_t& block, std::uint64_t& free_bytes);

// Gives the file open as to exactly the extended attributes (ACLs among them) of the file open
// as from that this process can see; 0, or the errno value of the call that failed. 0 where the
// system keeps none this build can read.
int copy_extended_attributes(int from, int to);

// Gives the file open as to the user-settable inode flags of from and none it lacks; 0, EPERM
// when the flags did not take, or the errno value of the call that failed. 0 where the system
// keeps none this build can read.
int copy_inode_flags(int from, int to);

// The file capability of the file open as fd, in the kernel's own form, into to: its size, 0
// when it has none or the system keeps none.
std::size_t file_capability(int fd, char* to, std::size_t size);
// Gives the file open as fd the capability (size bytes in the kernel's form); -1 with errno.
int set_file_capability(int fd, const char* capability, std::size_t size);

// A signal's action as the kernel itself holds it, read and written whole: room for the kernel's
// struct sigaction of any system where kernel_signal_action reaches it, the handler first.
struct KernelSignalAction {
    alignas(16) std::array<unsigned char, 64> bytes{};
};
// Reads (old) and sets (action) the kernel's own action of sig, past the C library, which
// refuses the signals it keeps for its threads; either may be null. False where this system
// offers no such way: nothing is changed then.
bool kernel_signal_action(int sig, const KernelSignalAction* action, KernelSignalAction* old);

// Whether sig is a request to end that only this system has (SIGPWR), besides the ones every
// system has.
bool system_end_signal(int sig);

// size bytes of the system's randomness, without waiting for it; false when it has none yet.
bool random_bytes(void* to, std::size_t size);
