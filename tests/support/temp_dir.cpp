/*
 * Gives a test a directory of its own and runs screens on scripted keys. A TempDir moves the whole
 * process into a new directory and back again when destroyed, so nested ones must go in reverse
 * order. run_entry turns each way a run can stop, by returning, by ProgramEnd or by running out of
 * keys, into fields of ProgramRun.
 */
#include "support/temp_dir.hpp"

#include "screens/main_menu.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

TempDir::TempDir() : previous_(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "zibtest-XXXXXX").string();
    // mkdtemp replaces the X's in place, so path_ can be set only afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
    fs::current_path(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Steps out first, so the process is not left inside a removed directory.
    fs::current_path(previous_, ignored);
    // Tests make entries read-only; give them back their bits so they can go.
    for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
        // Links are skipped because fs::permissions follows them and would change the target,
        // perhaps outside this directory. A directory gets its bits back before the iterator
        // descends into it.
        if (!entry.is_symlink() &&
            (entry.is_directory(ignored) || entry.is_regular_file(ignored))) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + name);
    }
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + name);
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool TempDir::exists(const std::string& name) const {
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link counts as existing.
    return fs::exists(fs::symlink_status(path_ / name, ignored));
}

std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no set order; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

ProgramRun run_program(std::string_view keys) {
    return run_entry(keys, main_menu);
}

ProgramRun run_entry(std::string_view keys, const std::function<int(Console&, EditState&)>& entry) {
    end_program_by_throwing();
    ScriptedKeys script(keys);
    Console con(script);
    ProgramRun run;
    run.state = std::make_unique<EditState>();
    try {
        run.exit_code = entry(con, *run.state);
        run.ended = true;
    } catch (const ProgramEnd& end) {
        run.exit_code = end.exit_code;
        run.ended = true;
        run.ended_inside = true;
    } catch (const ScriptExhausted&) {
        run.ended = false;
    }
    // Taken after the try block, so a run cut short by an exception still reports its last screen
    // and unread keys.
    run.screen = con.screen;
    run.keys_left = script.remaining();
    return run;
}
