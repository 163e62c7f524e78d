// The instructions one typed character costs on a real terminal: zibedit at the new-text prompt
// of its editor against the floor echoing keys under its menu. Each program runs under callgrind
// twice, with few and with many characters typed one at a time, each waited out before the next;
// the difference of the two totals, over the difference of the characters, leaves out the start,
// the screens before the typing and the end, which both runs share.

#include "bench.hpp"
#include "callgrind.hpp"
#include "road.hpp"
#include "spawn.hpp"

#include <csignal>
#include <stdexcept>

namespace {

constexpr std::string_view TYPED = "ABCDEFGHIJKLMNOPQRSTUVWX";
constexpr std::size_t FEW = 4;
// Each step under callgrind is slow: it is waited out long enough for the last of its bytes.
constexpr int STEP_QUIET_MS = 50;

// A step that shows nothing for this long under callgrind is taken as broken.
constexpr int SILENT_STEP_MS = 20000;

// Waits until the program has written something and waits again. Under callgrind a program can
// sit in a system call that looks like waiting before it has drawn anything.
void answered(PtyRun& run) {
    for (int waited = 0; run.until_waiting(STEP_QUIET_MS).bytes.empty(); waited += STEP_QUIET_MS) {
        if (waited > SILENT_STEP_MS) {
            throw std::runtime_error("a key of the typing figure showed nothing");
        }
    }
}

void key_answered(PtyRun& run, char key) {
    run.send(std::string_view(&key, 1));
    answered(run);
}

// zibedit: the road's keys up to the new text of line 2, where every character is echoed.
constexpr std::string_view ZIBEDIT_TO_PROMPT = "21\r\r2\r";

long long typing_total(const std::string& valgrind, const std::vector<std::string>& program,
                       std::string_view to_prompt, const std::string& directory, std::size_t typed,
                       const std::string& name) {
    const std::string out_file = directory + "/../callgrind-" + name + ".out";
    std::vector<std::string> argv = {valgrind, "--tool=callgrind",
                                     "--callgrind-out-file=" + out_file};
    argv.insert(argv.end(), program.begin(), program.end());
    {
        PtyRun run(argv, directory);
        answered(run);
        for (const char key : to_prompt) {
            key_answered(run, key);
        }
        for (std::size_t i = 0; i < typed; ++i) {
            key_answered(run, TYPED[i]);
        }
        // Both runs of a program end alike, by SIGTERM at the prompt: neither saves nor quits
        // by its keys, so the end adds the same to each.
        run.signal(SIGTERM);
        run.until_exit();
    }
    return callgrind_total(out_file);
}

double per_character(const BenchConfig& config, const std::string& valgrind,
                     const std::vector<std::string>& program, std::string_view to_prompt,
                     const std::string& name) {
    const std::size_t many = config.quick ? FEW + 4 : TYPED.size();
    const auto run = [&](std::size_t typed) {
        const std::string directory =
            fresh_directory(config, "typing-" + name + "-" + std::to_string(typed)) + "/d";
        make_road_directory(directory);
        return typing_total(valgrind, program, to_prompt, directory, typed, name);
    };
    const long long few = run(FEW);
    const long long most = run(many);
    return static_cast<double>(most - few) / static_cast<double>(many - FEW);
}

} // namespace

void typing_figure(const BenchConfig& config, Table& table) {
    const std::string valgrind = find_on_path("valgrind");
    if (valgrind.empty()) {
        table.add(
            {"instructions a typed character (callgrind)", "not run", "-", "-", "<= 1.20x", "-"});
        table.note("valgrind is not installed, so the instructions a typed character were not "
                   "taken");
        return;
    }
    const double ours =
        per_character(config, valgrind, {config.zibedit}, ZIBEDIT_TO_PROMPT, "zibedit");
    const double floor = per_character(config, valgrind, {config.floor, "--type"}, "", "floor");
    table.add({"instructions a typed character (callgrind)", fixed(ours, 0), fixed(floor, 0),
               ratio_text(ours, floor), "<= 1.20x", met_text(ours <= floor * 1.2)});
    table.note("instructions a typed character: the whole process under callgrind, " +
               std::to_string(FEW) + " and " +
               std::to_string(config.quick ? FEW + 4 : TYPED.size()) +
               " characters typed one at a time; the difference of the totals over the "
               "difference of the characters");
}
