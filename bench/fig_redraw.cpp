// The bytes of each step of the typical run on a real terminal, against what the screen needs:
// the cells that changed, taken from the screen model run through the same keys.

#include "bench.hpp"
#include "road.hpp"

#include "screens/main_menu.hpp"
#include "support/program_end.hpp"
#include "text/cp437.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

// The steps are counted once, so each can wait long for the last of its bytes.
constexpr int STEP_QUIET_MS = 100;

// The screen as the user sees it while the program waits, at every wait, and once at the end.
class SnapshotKeys : public KeySource {
  public:
    std::uint8_t read_key(Screen& screen) override {
        if (next_ == ROAD_STEP_COUNT) {
            throw ProgramEnd{2};
        }
        shots.push_back(screen);
        return static_cast<std::uint8_t>(ROAD_STEPS[next_++].key);
    }
    std::vector<Screen> shots;

  private:
    std::size_t next_ = 0;
};

std::vector<Screen> model_screens(const BenchConfig& config) {
    const std::string directory = fresh_directory(config, "road-model");
    make_road_directory(directory + "/d");
    char previous[4096];
    if (getcwd(previous, sizeof previous) == nullptr || chdir((directory + "/d").c_str()) != 0) {
        throw std::runtime_error("cannot enter " + directory);
    }
    SnapshotKeys keys;
    auto state = std::make_unique<EditState>();
    Console con(keys);
    main_menu(con, *state);
    keys.shots.push_back(con.screen);
    if (chdir(previous) != 0) {
        throw std::runtime_error("cannot return to the working directory");
    }
    return keys.shots;
}

std::size_t utf8_length(char32_t ch) {
    return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
}

// What a change from one screen to the next needs at the least: every changed cell, and the
// glyphs (in UTF-8) of those that are not blanks, which no erase sequence can stand in for.
struct Change {
    std::size_t cells = 0;
    std::size_t glyph_bytes = 0;
};

Change change_between(const Screen& before, const Screen& after) {
    Change change;
    for (std::size_t i = 0; i < before.cells.size(); ++i) {
        if (before.cells[i] != after.cells[i]) {
            ++change.cells;
            const char32_t glyph = cp437_to_unicode(after.cells[i].ch);
            if (glyph != U' ') {
                change.glyph_bytes += utf8_length(glyph);
            }
        }
    }
    return change;
}

std::vector<std::string> terminal_steps(const BenchConfig& config) {
    const std::string directory = fresh_directory(config, "road-terminal");
    make_road_directory(directory + "/d");
    PtyRun run(config.zibedit, directory + "/d");
    std::vector<std::string> steps;
    run.until_waiting(STEP_QUIET_MS); // the menu: the first screen's own figure
    for (std::size_t i = 0; i + 1 < ROAD_STEP_COUNT; ++i) {
        run.send(std::string(1, ROAD_STEPS[i].key));
        steps.push_back(run.until_waiting(STEP_QUIET_MS).bytes);
    }
    run.send(std::string(1, ROAD_STEPS[ROAD_STEP_COUNT - 1].key));
    steps.push_back(run.until_exit().bytes);
    if (!road_saved(directory + "/d")) {
        throw std::runtime_error("the typical run on the terminal did not save as expected");
    }
    return steps;
}

} // namespace

void redraw_figures(const BenchConfig& config, Table& table) {
    const std::vector<Screen> shots = model_screens(config);
    const std::vector<std::string> steps = terminal_steps(config);
    if (shots.size() != ROAD_STEP_COUNT + 1 || steps.size() != ROAD_STEP_COUNT) {
        throw std::runtime_error("the typical run took a different number of keys");
    }
    std::size_t typed_most = 0;
    std::size_t total = 0;
    std::size_t total_glyphs = 0;
    std::size_t total_cells = 0;
    for (std::size_t i = 0; i < ROAD_STEP_COUNT; ++i) {
        const Change change = change_between(shots[i], shots[i + 1]);
        const std::size_t bytes = steps[i].size();
        total += bytes;
        total_glyphs += change.glyph_bytes;
        total_cells += change.cells;
        const bool typed = ROAD_STEPS[i].typed;
        if (typed) {
            typed_most = std::max(typed_most, bytes);
        }
        table.add({"bytes, " + std::string(ROAD_STEPS[i].what), std::to_string(bytes),
                   std::to_string(change.cells) + " cells, " + std::to_string(change.glyph_bytes) +
                       " B glyphs",
                   change.cells > 0
                       ? ratio_text(static_cast<double>(bytes), static_cast<double>(change.cells))
                       : "-",
                   typed ? "<= 40 B" : "reported", typed ? met_text(bytes <= 40) : "-"});
    }
    table.add({"bytes, one typed character (largest)", std::to_string(typed_most),
               "1 cells, 1 B glyphs", ratio_text(static_cast<double>(typed_most), 1.0), "<= 40 B",
               met_text(typed_most <= 40)});
    Screen blank_terminal;
    blank_terminal.cells.fill(Cell{' ', 0});
    const Change menu = change_between(blank_terminal, shots[0]);
    table.note("first screen: " + std::to_string(menu.glyph_bytes) +
               " bytes of it are glyphs that are not blanks (UTF-8); the rest is colour " +
               "changes, cursor moves, erases and ncurses' set-up of the terminal");
    table.note("bytes: the typical run's steps sent " + std::to_string(total) + " bytes; " +
               std::to_string(total_cells) + " cells changed, " + std::to_string(total_glyphs) +
               " bytes of them glyphs that are not blanks. Reference: the cells each step " +
               "changed (the lower bound) and their glyphs; ratio: bytes a changed cell");
}
