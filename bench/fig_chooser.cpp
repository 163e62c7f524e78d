// The chooser in a large directory, from the menu key to the listing waiting for a choice,
// against a plain readdir loop over the same directory.

#include "bench.hpp"
#include "readdir_loop.hpp"

#include "pc/keyboard.hpp"
#include "screens/main_menu.hpp"
#include "support/program_end.hpp"

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// entries files, LARGE_DIRECTORY_MATCHING of them exclude lists spread evenly through the
// creation order. Kept between runs: making 100,000 files is the slowest part of the benchmarks.
std::string large_directory(const std::string& parent, int entries) {
    constexpr int MATCHING = LARGE_DIRECTORY_MATCHING;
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

namespace {

// A menu key, then Escape and Enter: the chooser searches and lists and asks for a choice (or
// says no file matches), and the run ends. The clock runs from the menu key's return to the
// next read, which waits at the prompt (or at the message).
class ChooserClock : public KeySource {
  public:
    explicit ChooserClock(char menu_key) : menu_key_(menu_key) {}
    std::uint8_t read_key(Screen&) override {
        switch (next_++) {
        case 0:
            from = Clock::now();
            return static_cast<std::uint8_t>(menu_key_);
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
    char menu_key_;
    int next_ = 0;
};

double chooser_ms(char menu_key, int& listed) {
    ChooserClock keys(menu_key);
    auto state = std::make_unique<EditState>();
    Console con(keys);
    main_menu(con, *state);
    listed = state->names_found;
    return ms_between(keys.from, keys.to);
}

struct Case {
    const char* label;
    char menu_key;
    int listed; // what the chooser must find
};

// Exclude lists, 70 of them: the search reads every entry and keeps the first sixty in name
// order. Include lists, none: it reads every entry and keeps nothing.
constexpr Case CASES[] = {{"70 match, all read", '2', 60}, {"none match, all read", '3', 0}};

} // namespace

void chooser_figure(const BenchConfig& config, Table& table) {
    const int entries = config.quick ? QUICK_ENTRIES : LARGE_ENTRIES;
    const std::string directory =
        large_directory(config.quick ? config.work : config.fixtures, entries);
    char previous[4096];
    if (getcwd(previous, sizeof previous) == nullptr || chdir(directory.c_str()) != 0) {
        throw std::runtime_error("cannot enter " + directory);
    }
    for (const Case& c : CASES) {
        std::vector<double> ours;
        std::vector<double> reference;
        int listed = 0;
        std::size_t read = 0;
        interleave(
            config,
            [&](bool keep) {
                const double ms = chooser_ms(c.menu_key, listed);
                if (keep) {
                    ours.push_back(ms);
                }
            },
            [&](bool keep) {
                const double ms = timed_readdir_loop_ms(".", read);
                if (keep) {
                    reference.push_back(ms);
                }
            });
        if (listed != c.listed || read != static_cast<std::size_t>(entries) + 2) {
            throw std::runtime_error("the chooser's directory is not as made");
        }
        const double a = median(ours);
        const double b = median(reference);
        table.add({"chooser, " + std::to_string(entries) + " entries, " + c.label + " (ms)",
                   fixed(a, 2), fixed(b, 2), ratio_text(a, b), "<= 1.10x", met_text(a <= b * 1.1)});
    }
    table.note("chooser: every one of the " + std::to_string(entries + 2) +
               " entries is read, so that the listing holds the first sixty names in name order");
    if (chdir(previous) != 0) {
        throw std::runtime_error("cannot return to the working directory");
    }
}
