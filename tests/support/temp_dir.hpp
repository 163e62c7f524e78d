// A fresh directory that a test works in (it becomes the current directory), with helpers to
// put real files in it and read them back. Removed, and the old directory restored, at the end.
#pragma once

#include "state/edit_state.hpp"
#include "support/program_end.hpp"
#include "support/scripted_keys.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, std::string_view bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Names of the entries in the directory, sorted.
    std::vector<std::string> entries() const;

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// One whole run of the program on the scripted console, from the main menu to its end or to the
// point where it waits for a key after the script ran out.
struct ProgramRun {
    Screen screen;
    std::unique_ptr<EditState> state;
    bool ended = false; // false: still waiting for a key when the script ran out
    int exit_code = -1;
    bool ended_inside = false; // ended by ProgramEnd from inside the chooser
    std::size_t keys_left = 0;
};

ProgramRun run_program(std::string_view keys);

// The same from another entry: the program as main() starts it for a command line's request.
ProgramRun run_entry(std::string_view keys, const std::function<int(Console&, EditState&)>& entry);
