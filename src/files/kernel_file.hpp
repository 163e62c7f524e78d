// Files that are the kernel's interfaces rather than data: /proc, /sys and their kind.
#pragma once

// True when the open file fd lies on one of the kernel's own file systems (procfs, sysfs,
// debugfs and the like). Their files call themselves regular, but a read of one may wait for
// ever (/proc/kmsg waits for the kernel's next message, and takes it from the system's log) or
// change the system: no settings file is one of them.
bool is_kernel_file(int fd);
