#include "screens/save_error_text.hpp"

#include "files/file_error.hpp"

#include <cerrno>

const char* save_error_text(int error) {
    switch (error) {
    case FILE_NOT_REGULAR:
        return "IT IS NOT A REGULAR FILE";
    case FILE_READ_ONLY:
        return "THE FILE IS READ-ONLY";
    case ENOSPC:
    case EDQUOT:
        return "THE DISK IS FULL";
    case EFBIG: // past the file-size limit (ulimit -f), or a quota that counts it so
        return "THE FILE IS TOO LARGE FOR A LIMIT";
    case EACCES:
    case EPERM:
        return "PERMISSION DENIED";
    case EROFS:
        return "THE DISK IS READ-ONLY";
    case ENOENT:
    case ENOTDIR:
        return "NO SUCH DIRECTORY";
    case ENAMETOOLONG:
        return "THE NAME IS TOO LONG";
    case EISDIR:
        return "IT IS A DIRECTORY";
    case ELOOP:
        return "TOO MANY LINKS";
    case EOPNOTSUPP: // of a longer text written in place, where nothing else keeps the file whole
        return "THE DISK CANNOT RESERVE ROOM";
    case FILE_CHANGED: // it changed again between the question and the save
        return "IT CHANGED ON DISK";
    default:
        return "THE DISK REPORTED AN ERROR";
    }
}
