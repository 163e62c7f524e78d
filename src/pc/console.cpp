#include "pc/console.hpp"

#include <cstdlib>

namespace {

ProgramEndHandler program_end = nullptr;

} // namespace

ProgramEndHandler set_program_end(ProgramEndHandler handler) {
    const ProgramEndHandler previous = program_end;
    program_end = handler;
    return previous;
}

void end_program(int exit_code) {
    if (program_end != nullptr) {
        program_end(exit_code);
    }
    // No handler, or one that came back: the way the program ends was never set up, a fault.
    std::abort();
}
