// Loading a list from a huge file, of one line or of very many, against loading it from a file
// of 1 KiB: the loader reads only the 20 lines it keeps, so the three should cost the same.

#include "bench.hpp"

#include "screens/load_list_file.hpp"
#include "support/program_end.hpp"

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

constexpr const char* SHORT_LINE = "*.TEMP\r\n"; // 8 bytes
constexpr std::size_t SHORT_LINE_SIZE = 8;
// Loads timed together in one sample: a single load takes microseconds, near the clock's noise.
constexpr int LOADS_A_SAMPLE = 200;

struct LoadFile {
    const char* label;
    std::string path;
};

// Writes size bytes of repeated pattern, the last two of them CR LF.
void write_file(const std::string& path, std::size_t size, const char* pattern) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        throw std::runtime_error("cannot make " + path);
    }
    const std::size_t pattern_size = std::strlen(pattern);
    std::string block;
    while (block.size() < (1u << 20)) {
        block += pattern;
    }
    block.resize((1u << 20) / pattern_size * pattern_size);
    std::size_t left = size - 2;
    while (left > 0) {
        const std::size_t n = std::min(left, block.size());
        std::fwrite(block.data(), 1, n, f);
        left -= n;
    }
    std::fputs("\r\n", f);
    if (std::fclose(f) != 0) {
        throw std::runtime_error("cannot write " + path);
    }
}

class NoKeys : public KeySource {
  public:
    std::uint8_t read_key(Screen&) override { throw ProgramEnd{2}; } // only a failure waits
};

double load_ms(const std::string& path, EditState& state) {
    NoKeys keys;
    Console con(keys);
    const Clock::time_point from = Clock::now();
    for (int i = 0; i < LOADS_A_SAMPLE; ++i) {
        load_list_file(con, state, path.c_str());
    }
    return ms_between(from, Clock::now()) / LOADS_A_SAMPLE;
}

} // namespace

void loader_figures(const BenchConfig& config, Table& table) {
    const std::string directory = fresh_directory(config, "load");
    const std::size_t one_line_size = config.quick ? (1u << 20) : (1u << 30);
    const std::size_t many_lines = config.quick ? 100000 : 10000000;
    const LoadFile small{"1 KiB", directory + "/small.xjb"};
    const LoadFile one_line{config.quick ? "1 MiB of one line" : "1 GiB of one line",
                            directory + "/one-line.xjb"};
    const LoadFile many{config.quick ? "100,000 lines" : "10 million lines",
                        directory + "/many-lines.xjb"};
    write_file(small.path, 1024, SHORT_LINE);
    write_file(one_line.path, one_line_size, "x");
    write_file(many.path, many_lines * SHORT_LINE_SIZE, SHORT_LINE);

    auto state = std::make_unique<EditState>();
    std::vector<double> small_ms;
    std::vector<double> one_line_ms;
    std::vector<double> many_ms;
    interleave(
        config,
        [&](bool keep) {
            const double ms = load_ms(small.path, *state);
            if (keep) {
                small_ms.push_back(ms);
            }
        },
        [&](bool keep) {
            const double a = load_ms(one_line.path, *state);
            const double b = load_ms(many.path, *state);
            if (keep) {
                one_line_ms.push_back(a);
                many_ms.push_back(b);
            }
        });
    if (std::strcmp(state->line_table[19].data(), "*.TEMP\n") != 0) {
        throw std::runtime_error("the many-line file did not load 20 lines");
    }
    const double reference = median(small_ms);
    for (const auto& [file, samples] : {std::pair{&one_line, &one_line_ms}, {&many, &many_ms}}) {
        const double ours = median(*samples);
        table.add({"load " + std::string(file->label) + " vs 1 KiB (us)", fixed(ours * 1e3, 2),
                   fixed(reference * 1e3, 2), ratio_text(ours, reference), "<= 1.05x",
                   met_text(ours <= reference * 1.05)});
    }
}
