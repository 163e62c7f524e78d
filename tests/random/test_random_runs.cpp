// Whole runs of the program on random keys over hostile directories, with a fault injected into
// the saves of some of them. Each run must end; every entry of the directory afterwards must be
// as it was, or be the one file the run saved, holding exactly the list as last drawn with CR LF
// line ends; no temporary file may be left. Out-of-bounds steps are for the sanitizers and the
// checks at every key read.
//
// ZIB_SEED (default 1) and ZIB_RUNS (default 3000) choose the runs: run i has seed ZIB_SEED + i,
// so a failing seed replays alone with ZIB_SEED=that ZIB_RUNS=1.
#include "random/disk_snapshot.hpp"
#include "random/hostile_dirs.hpp"
#include "random/observing_keys.hpp"
#include "random/random_keys.hpp"
#include "random/save_faults.hpp"
#include "screens/main_menu.hpp"
#include "support/temp_dir.hpp"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unistd.h>

// Present when a sanitizer is linked in.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

constexpr std::size_t MAX_RANDOM_KEYS = 120;
constexpr const char* TEMP_PREFIX = ".zibedit-";

// The run under way, for a crash to name before the process goes: a sanitizer's report or a
// failed assertion ends the process before any test output.
volatile std::uint64_t current_seed = 0;

void say_current_seed() {
    char text[64] = "\ncrashed in the run with seed ";
    std::size_t length = std::strlen(text);
    char digits[24];
    std::size_t count = 0;
    for (std::uint64_t seed = current_seed; count == 0 || seed != 0; seed /= 10) {
        digits[count++] = static_cast<char>('0' + seed % 10);
    }
    while (count > 0) {
        text[length++] = digits[--count];
    }
    text[length++] = '\n';
    [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, text, length);
}

void on_crash_signal(int sig) {
    say_current_seed();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

std::uint64_t from_environment(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

// The bytes a save of the list writes: every line with its line end, LF as CR LF.
std::string saved_bytes(const std::vector<std::string>& list) {
    std::string out;
    for (std::string line : list) {
        if (line.back() != '\n') {
            line += '\n';
        }
        for (const char c : line) {
            if (c == '\n') {
                out += '\r';
            }
            out += c;
        }
    }
    return out;
}

struct Tally {
    int runs = 0, ended_inside = 0, chooser = 0, editor = 0, save_prompt = 0, save_failed = 0,
        saved = 0;
};

// The name whose file a save of the chosen entry writes: the entry itself, or the end of its
// chain of links (all of them within the directory here).
std::string file_behind(std::string name) {
    for (int hops = 0; hops < 40; ++hops) {
        char target[4096];
        const ssize_t n = readlink(name.c_str(), target, sizeof target);
        if (n <= 0) {
            break;
        }
        name.assign(target, static_cast<std::size_t>(n));
    }
    return name;
}

// One run; returns what went wrong, or an empty text.
std::string run_once(std::uint64_t seed, Tally& tally) {
    std::mt19937_64 rng(seed);
    const auto& dirs = hostile_dirs();
    const HostileDir& dir_kind = dirs[rng() % dirs.size()];
    TempDir dir;
    dir_kind.build(rng);
    const DiskSnapshot before = snapshot_directory();
    const std::string keys = random_keys(rng, MAX_RANDOM_KEYS);
    const char* fault = arm_random_save_fault(rng);

    end_program_by_throwing();
    auto state = std::make_unique<EditState>();
    ObservingKeys source(keys + closing_keys(), *state);
    Console con(source);
    const std::string where = std::string("in ") + dir_kind.name + ", " + fault + ", with keys \"" +
                              printable_keys(keys) + "\": ";
    std::string failure;
    try {
        main_menu(con, *state);
    } catch (const ProgramEnd&) {
        ++tally.ended_inside;
    } catch (const ScriptExhausted&) {
        failure = "the run did not end";
    } catch (const InvariantBroken& broken) {
        failure = broken.what();
    }
    disarm_save_faults();
    if (!failure.empty()) {
        return where + failure;
    }
    const RunSights& sights = source.sights();
    tally.chooser += sights.chooser ? 1 : 0;
    tally.editor += sights.editor ? 1 : 0;
    tally.save_prompt += sights.save_prompt ? 1 : 0;
    tally.save_failed += sights.save_failed ? 1 : 0;

    const DiskSnapshot after = snapshot_directory();
    for (const auto& [name, entry] : before) {
        if (after.count(name) == 0) {
            return where + "'" + printable_keys(name) + "' is gone";
        }
    }
    std::set<unsigned long> changed_files; // by inode: a file's other names change with it
    for (const auto& [name, entry] : after) {
        const std::string shown = "'" + printable_keys(name) + "'";
        if (name.rfind(TEMP_PREFIX, 0) == 0) {
            return where + "a temporary file was left: " + shown;
        }
        const auto old = before.find(name);
        if (old != before.end() && old->second == entry) {
            continue;
        }
        changed_files.insert(entry.inode);
        if (!sights.last_drawn_list) {
            return where + shown + " changed, yet no list was edited";
        }
        if (entry.kind != 'f' || entry.contents != saved_bytes(*sights.last_drawn_list)) {
            return where + shown + " holds something other than the list as last drawn";
        }
        const auto chosen = after.find(file_behind(state->chosen_name()));
        if (!sights.change_name && name != file_behind(state->chosen_name()) &&
            (chosen == after.end() || chosen->second.inode != entry.inode)) {
            return where + shown + " was written, not the chosen file";
        }
        if (old != before.end() && old->second.mode != entry.mode) {
            return where + shown + " lost its permission bits";
        }
        if (old != before.end() && old->second.links != entry.links) {
            return where + shown + " lost a link";
        }
    }
    if (changed_files.size() > 1) {
        return where + "more than one file changed";
    }
    tally.saved += static_cast<int>(changed_files.size());
    return "";
}

TEST(RandomRuns, EndCleanlyAndLeaveEveryFileWholeOrSaved) {
    const std::uint64_t first_seed = from_environment("ZIB_SEED", 1);
    const std::uint64_t runs = from_environment("ZIB_RUNS", 3000);
    if (__sanitizer_set_death_callback != nullptr) {
        __sanitizer_set_death_callback(say_current_seed);
    }
    for (const int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE}) {
        std::signal(sig, on_crash_signal);
    }
    Tally tally;
    int failures = 0;
    for (std::uint64_t i = 0; i < runs && failures < 5; ++i) {
        const std::uint64_t seed = first_seed + i;
        current_seed = seed;
        ++tally.runs;
        const std::string failure = run_once(seed, tally);
        if (!failure.empty()) {
            ++failures;
            ADD_FAILURE() << "seed " << seed << " failed " << failure
                          << "\n  replay: ZIB_SEED=" << seed << " ZIB_RUNS=1 "
                          << testing::internal::GetArgvs()[0];
        }
    }
    std::printf("%d runs from seed %llu: %d reached the chooser, %d the editor, %d the save "
                "prompt, %d saw a save refused or failing, %d saved a file, %d ended inside the "
                "chooser\n",
                tally.runs, static_cast<unsigned long long>(first_seed), tally.chooser,
                tally.editor, tally.save_prompt, tally.save_failed, tally.saved,
                tally.ended_inside);
}

} // namespace
