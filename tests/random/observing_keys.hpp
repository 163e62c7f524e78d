// A scripted keyboard that looks at the program each time it waits for a key: checks that the
// screen and the tables are in a sound state, notes which screens the run reached, and keeps the
// list as last drawn on the edit screen.
#pragma once

#include "state/edit_state.hpp"
#include "support/scripted_keys.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct InvariantBroken : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct RunSights {
    bool chooser = false;
    bool editor = false;
    bool save_prompt = false;
    bool change_name = false; // the save prompt's C was answered
    bool save_failed = false; // a save was refused or failed, and said so
    // The lines of the list at the edit screen's last prompt, as stored in their slots.
    std::optional<std::vector<std::string>> last_drawn_list;
};

class ObservingKeys : public KeySource {
  public:
    ObservingKeys(std::string_view keys, const EditState& state) : script_(keys), state_(state) {}

    std::uint8_t read_key(Screen& screen) override;
    void discard_pending() override { script_.discard_pending(); }
    const RunSights& sights() const { return sights_; }

  private:
    void check(const Screen& screen) const;

    ScriptedKeys script_;
    const EditState& state_;
    RunSights sights_;
};
