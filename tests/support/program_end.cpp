/*
 * Registers a handler that turns the program's end into an exception.
 */
#include "support/program_end.hpp"

namespace {

[[noreturn]] void throw_program_end(int exit_code) {
    throw ProgramEnd{exit_code};
}

} // namespace

void end_program_by_throwing() {
    set_program_end(throw_program_end);
}
