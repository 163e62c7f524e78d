// How a harness sees the program end from deep inside a screen: end_program throws ProgramEnd,
// which unwinds the screens to the harness with the exit code the program gave.
#pragma once

#include "pc/console.hpp"

struct ProgramEnd {
    int exit_code;
};

// Registers the throwing end for the rest of the process (the tests, the tools, the benchmarks
// run the screens many times, always so).
void end_program_by_throwing();
