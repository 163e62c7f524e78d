// The chooser in a large directory, from the menu key to the listing waiting for a choice,
// against a plain readdir loop over the same directory.

#include "bench.hpp"
#include "readdir_loop.hpp"

#include "pc/keyboard.hpp"
#include "screens/main_menu.hpp"
#include "support/program_end.hpp"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <linux/magic.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/vfs.h>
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

// The chooser in directory, the current one, against the readdir loop over it.
void chooser_row(const BenchConfig& config, const Case& c, int entries, const std::string& label,
                 Table& table) {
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
    table.add({"chooser, " + std::to_string(entries) + " entries, " + label + " (ms)", fixed(a, 2),
               fixed(b, 2), ratio_text(a, b), "<= 1.10x", met_text(a <= b * 1.1)});
}

void enter(const std::string& directory) {
    if (chdir(directory.c_str()) != 0) {
        throw std::runtime_error("cannot enter " + directory);
    }
}

// Where a directory of names made in order is read back in an order of their making: tmpfs
// (/dev/shm), which lists a directory's entries by when they were made (newest first on Linux
// 6 and 7), where ext4 lists them by a hash of the name. Else the work directory.
std::string ordered_parent(const BenchConfig& config, bool& on_tmpfs) {
    struct statfs fs {};
    on_tmpfs =
        statfs("/dev/shm", &fs) == 0 && fs.f_type == TMPFS_MAGIC && access("/dev/shm", W_OK) == 0;
    return on_tmpfs ? std::string("/dev/shm") : config.work;
}

// entries exclude lists named in name order, made first to last (ascending) or last to first.
std::string ordered_directory(const std::string& parent, int entries, bool ascending) {
    std::string pattern = parent + "/zib-bench-ordered-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a directory under " + parent);
    }
    for (int k = 0; k < entries; ++k) {
        const int i = ascending ? k : entries - 1 - k;
        char name[32];
        std::snprintf(name, sizeof name, "/N%06d.XJB", i);
        const int fd = open((pattern + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            std::filesystem::remove_all(pattern);
            throw std::runtime_error("cannot make the files of " + pattern);
        }
        close(fd);
    }
    return pattern;
}

} // namespace

void chooser_figure(const BenchConfig& config, Table& table) {
    const int entries = config.quick ? QUICK_ENTRIES : LARGE_ENTRIES;
    const std::string directory =
        large_directory(config.quick ? config.work : config.fixtures, entries);
    char previous[4096];
    if (getcwd(previous, sizeof previous) == nullptr) {
        throw std::runtime_error("cannot learn the working directory");
    }
    enter(directory);
    for (const Case& c : CASES) {
        chooser_row(config, c, entries, c.label, table);
    }
    table.note("chooser: every one of the " + std::to_string(entries + 2) +
               " entries is read, so that the listing holds the first sixty names in name order");

    // Every entry an exclude list, in name order as made: whichever way the directory lists
    // them, one of the two comes in descending name order, where each name read sorts before
    // all sixty kept so far.
    bool on_tmpfs = false;
    const std::string parent = ordered_parent(config, on_tmpfs);
    for (const bool ascending : {true, false}) {
        const std::string ordered = ordered_directory(parent, entries, ascending);
        try {
            enter(ordered);
            chooser_row(config, {"", '2', 60}, entries,
                        std::string("all match, made in ") +
                            (ascending ? "ascending" : "descending") + " name order",
                        table);
        } catch (...) {
            enter(previous);
            std::filesystem::remove_all(ordered);
            throw;
        }
        enter(previous);
        std::filesystem::remove_all(ordered);
    }
    table.note(on_tmpfs ? "chooser: the directories made in name order are on tmpfs (/dev/shm), "
                          "which lists entries by when they were made"
                        : "chooser: /dev/shm is no tmpfs here: the directories made in name order "
                          "are in the work directory, and may be listed in another order");
    enter(previous);
}
