/*
 * Hands out one static table by reference, so replaced entries persist.
 */
#include "save/save_calls.hpp"

#include <unistd.h>

SaveCalls& save_calls() {
    static SaveCalls calls{plain_write, ::fsync, ::close, rename_in_dir, reserve_room, ::ftruncate};
    return calls;
}
