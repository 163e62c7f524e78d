// zib_road: the typical run on the scripted console, in the current directory, which must hold
// the two files of road.hpp. Prints how many heap allocations the program's routines made from
// the moment the menu was drawn to the end of the run, the save included. callgrind counts the
// instructions of the same run (main_menu and all it calls).

#include "counting_alloc.hpp"
#include "road.hpp"

#include "pc/console.hpp"
#include "screens/main_menu.hpp"
#include "support/program_end.hpp"

#include <cstdio>

namespace {

// The keys of the road from a fixed table: nothing of this scaffolding touches the heap.
class RoadKeys : public KeySource {
  public:
    std::uint8_t read_key(Screen&) override {
        if (next_ == 0) {
            allocations_arm(); // the menu is drawn: from here on the routines are counted
        }
        if (next_ == ROAD_STEP_COUNT) {
            throw ProgramEnd{2}; // the program wanted one more key than the road has
        }
        return static_cast<std::uint8_t>(ROAD_STEPS[next_++].key);
    }
    bool all_read() const { return next_ == ROAD_STEP_COUNT; }

  private:
    std::size_t next_ = 0;
};

} // namespace

int main() {
    end_program_by_throwing();
    static EditState state{};
    RoadKeys keys;
    Console con(keys);
    int exit_code = 0;
    try {
        exit_code = main_menu(con, state);
    } catch (const ProgramEnd& end) {
        exit_code = end.exit_code;
    }
    const std::size_t allocations = allocations_disarm();
    std::printf("allocations %zu\n", allocations);
    if (exit_code != 0 || !keys.all_read() || !road_saved(".")) {
        std::fprintf(stderr, "zib_road: the run did not go the typical way\n");
        return 1;
    }
    return 0;
}
