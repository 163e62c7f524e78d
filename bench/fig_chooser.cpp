// The chooser in a large directory, from the menu key to the listing waiting for a choice,
// against a plain readdir loop over the same directory.

#include "bench.hpp"
#include "readdir_loop.hpp"

#include "console/keyboard.hpp"
#include "menu/main_menu.hpp"

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int LARGE_ENTRIES = 100000;
constexpr int QUICK_ENTRIES = 2000;
constexpr int MATCHING = 70;

// entries files, matching of them exclude lists spread evenly through the creation order. Kept
// between runs: making 100,000 files is the slowest part of the benchmarks.
std::string large_directory(const std::string& parent, int entries) {
    const std::string directory = parent + "/dir-" + std::to_string(entries);
    const std::string done = directory + ".done"; // beside it, so it is not an entry itself
    struct stat st {};
    if (stat(done.c_str(), &st) == 0) {
        return directory;
    }
    mkdir(directory.c_str(), 0755);
    const int step = entries / MATCHING;
    for (int i = 0; i < entries; ++i) {
        char name[32];
        if (i % step == 0 && i / step < MATCHING) {
            std::snprintf(name, sizeof name, "/M%05d.XJB", i);
        } else {
            std::snprintf(name, sizeof name, "/F%06d.DAT", i);
        }
        const int fd = open((directory + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            throw std::runtime_error("cannot make the files of " + directory);
        }
        close(fd);
    }
    const int fd = open(done.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        close(fd);
    }
    return directory;
}

// Menu key 2, then Escape and Enter at the choice prompt: the chooser searches, lists and asks,
// and the run ends. The clock runs from the menu key's return to the prompt's first read.
class ChooserClock : public KeySource {
  public:
    std::uint8_t read_key(Screen&) override {
        switch (next_++) {
        case 0:
            from = Clock::now();
            return '2';
        case 1:
            to = Clock::now();
            return PCKEY_ESCAPE;
        case 2:
            return PCKEY_ENTER;
        default:
            throw ProgramEnd{2};
        }
    }
    Clock::time_point from, to;

  private:
    int next_ = 0;
};

double chooser_ms(int& listed) {
    ChooserClock keys;
    auto state = std::make_unique<EditState>();
    Console con(keys);
    main_menu(con, *state);
    listed = state->names_found;
    return ms_between(keys.from, keys.to);
}

} // namespace

void chooser_figure(const BenchConfig& config, Table& table) {
    const int entries = config.quick ? QUICK_ENTRIES : LARGE_ENTRIES;
    const std::string directory =
        large_directory(config.quick ? config.work : config.fixtures, entries);
    char previous[4096];
    if (getcwd(previous, sizeof previous) == nullptr || chdir(directory.c_str()) != 0) {
        throw std::runtime_error("cannot enter " + directory);
    }
    std::vector<double> ours;
    std::vector<double> reference;
    int listed = 0;
    std::size_t read = 0;
    interleave(
        config,
        [&](bool keep) {
            const double ms = chooser_ms(listed);
            if (keep) {
                ours.push_back(ms);
            }
        },
        [&](bool keep) {
            const Clock::time_point from = Clock::now();
            read = readdir_loop(".");
            const double ms = ms_between(from, Clock::now());
            if (keep) {
                reference.push_back(ms);
            }
        });
    if (chdir(previous) != 0) {
        throw std::runtime_error("cannot return to the working directory");
    }
    if (listed != 60 || read != static_cast<std::size_t>(entries) + 2) {
        throw std::runtime_error("the chooser's directory is not as made");
    }
    const double a = median(ours);
    const double b = median(reference);
    table.add({"chooser, " + std::to_string(entries) + " entries, 70 match (ms)", fixed(a, 2),
               fixed(b, 2), ratio_text(a, b), "<= 1.10x", met_text(a <= b * 1.1)});
}
