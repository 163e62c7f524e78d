// One zibedit --add, a process of its own that reads a list, adds a line and saves it the safe
// way (a new file given what the old one was, flushed to disk, checked against another writer
// and renamed over it), against cp of the same file to a new name, also a process of its own:
// what a script pays for the editor's rules and save over a plain copy.

#include "bench.hpp"
#include "spawn.hpp"

#include <fstream>
#include <stdexcept>

namespace {

// A list of ten lines, as an exclude list kept for a server holds.
std::string ten_lines() {
    std::string text;
    for (int i = 1; i <= 10; ++i) {
        text += "D:\\SCRATCH\\" + std::to_string(1200 + i) + "\\*.*\r\n";
    }
    return text;
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace

void script_figure(const BenchConfig& config, Table& table) {
    const std::string directory = fresh_directory(config, "script");
    const std::string list = ten_lines();
    const std::string path = directory + "/LIST.XJB";
    std::vector<double> ours;
    std::vector<double> reference;
    std::string output;
    int status = 0;
    interleave(
        config,
        [&](bool keep) {
            write_file(path, list);
            const Clock::time_point from = Clock::now();
            status |= run_to_end({config.zibedit, "--add", "LIST.XJB", "D:\\SCRATCH\\NEW\\*.*"},
                                 directory, output);
            const double ms = ms_between(from, Clock::now());
            if (keep) {
                ours.push_back(ms);
            }
        },
        [&](bool keep) {
            const Clock::time_point from = Clock::now();
            status |= run_to_end({"cp", "LIST.XJB", "COPY.XJB"}, directory, output);
            const double ms = ms_between(from, Clock::now());
            if (keep) {
                reference.push_back(ms);
            }
        });
    std::ifstream saved(path, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(saved)),
                            std::istreambuf_iterator<char>());
    if (status != 0 || after != list + "D:\\SCRATCH\\NEW\\*.*\r\n") {
        throw std::runtime_error("zibedit --add or cp failed: " + output);
    }
    const double a = median(ours);
    const double b = median(reference);
    table.add({"one --add to a list of 10 lines, a process (ms)", fixed(a, 2), fixed(b, 2),
               ratio_text(a, b), "<= 3.00x", met_text(a <= b * 3.0)});
}
