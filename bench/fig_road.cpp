// The typical run on the scripted console: the heap allocations of the program's routines once
// the menu is drawn, and callgrind's instruction count against the one kept in the repository.

#include "bench.hpp"
#include "callgrind.hpp"
#include "road.hpp"
#include "spawn.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string road_run_directory(const BenchConfig& config, const std::string& name) {
    const std::string directory = fresh_directory(config, name) + "/d";
    make_road_directory(directory);
    return directory;
}

long allocations(const BenchConfig& config) {
    std::string output;
    const int status = run_to_end({config.road}, road_run_directory(config, "allocs"), output);
    long count = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(output.c_str(), "allocations %ld", &count) != 1) {
        throw std::runtime_error("zib_road failed: " + output);
    }
    return count;
}

// Instructions (Ir) of main_menu and everything it calls: the process's own start and end, which
// the program does not control, are left out. The count moves by a few instructions with the
// alignment of the stack (string routines take other paths), which follows the size of the
// environment and of the program's name: both are fixed here, whatever the machine or checkout.
long long instructions(const BenchConfig& config, const std::string& valgrind, int run) {
    const std::string directory = road_run_directory(config, "callgrind-" + std::to_string(run));
    const std::string out_file = directory + "/../callgrind.out";
    const std::string program = directory + "/../zib_road";
    if (symlink(config.road.c_str(), program.c_str()) != 0) {
        throw std::runtime_error("cannot link " + program);
    }
    const std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
    std::string output;
    const int status =
        run_to_end({valgrind, "--tool=callgrind", "--callgrind-out-file=" + out_file,
                    "--collect-atstart=no", "--toggle-collect=main_menu*", "../zib_road"},
                   directory, output, &env);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("callgrind of zib_road failed: " + output);
    }
    return callgrind_total(out_file);
}

// The last line of the kept file that is not a comment: the previous commit's figure.
long long kept_instructions(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    long long kept = -1;
    while (std::getline(in, line)) {
        long long value = 0;
        if (!line.empty() && line[0] != '#' && std::sscanf(line.c_str(), "%lld", &value) == 1) {
            kept = value;
        }
    }
    return kept;
}

void record_instructions(const BenchConfig& config, long long figure) {
    std::ofstream out(config.kept_instructions);
    out << "# Instructions (callgrind Ir) of the typical run on the scripted console: main_menu\n"
        << "# and all it calls, zib_road from a Release build. bench/run compares each run with\n"
        << "# this figure; bench/run --record writes it, to be committed with the change.\n"
        << "# Measured at " << config.commit << " with the changes of the commit that holds it.\n"
        << figure << "\n";
}

} // namespace

void road_figures(const BenchConfig& config, Table& table) {
    const long count = allocations(config);
    table.add({"heap allocations, menu drawn to saved", std::to_string(count), "0", "-", "0",
               met_text(count == 0)});

    const std::string valgrind = find_on_path("valgrind");
    if (valgrind.empty()) {
        table.add({"instructions, typical run (callgrind)", "not run", "-", "-", "reported, stable",
                   "-"});
        table.note("valgrind is not installed, so the instruction count was not taken");
        return;
    }
    const long long first = instructions(config, valgrind, 1);
    const long long second = config.quick ? first : instructions(config, valgrind, 2);
    const long long kept = kept_instructions(config.kept_instructions);
    const bool stable = first == second;
    table.add({"instructions, typical run (callgrind)", std::to_string(first),
               kept >= 0 ? std::to_string(kept) : "none kept",
               kept > 0 ? ratio_text(static_cast<double>(first), static_cast<double>(kept)) : "-",
               "reported, stable", met_text(stable)});
    if (kept > 0) {
        const long long change = first - kept;
        table.note("instructions: " + std::to_string(first) + " against " + std::to_string(kept) +
                   " kept in bench/instructions.txt, " + (change >= 0 ? "+" : "") +
                   std::to_string(change));
    }
    if (!config.quick) {
        table.note("instructions: two runs gave " + std::to_string(first) + " and " +
                   std::to_string(second) + (stable ? ", the same" : ", NOT the same"));
    }
    if (config.record) {
        record_instructions(config, first);
        table.note("instructions: recorded in " + config.kept_instructions);
    }
}
