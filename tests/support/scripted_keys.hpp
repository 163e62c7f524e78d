// A keyboard that plays back a fixed script of PC key bytes, for tests and benchmarks. Each key
// is typed on its own unless added as typed together: then, once the first of them is read, the
// rest wait typed ahead, and discard_pending drops them as a terminal drops what it holds.
#pragma once

#include "pc/console.hpp"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

// Running out of keys means the script did not expect the program to wait again.
struct ScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ScriptedKeys : public KeySource {
  public:
    ScriptedKeys() = default;
    explicit ScriptedKeys(std::string_view bytes) { add(bytes); }

    void add(std::string_view bytes);
    void add_typed_together(std::string_view bytes);

    std::uint8_t read_key(Screen& screen) override;
    void discard_pending() override;

    std::size_t remaining() const { return keys_.size() - next_; }

  private:
    std::vector<std::uint8_t> keys_;
    std::vector<std::size_t> burst_end_; // for each key, where the keys typed with it end
    std::size_t next_ = 0;
};
