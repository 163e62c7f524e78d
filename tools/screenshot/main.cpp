// zibshot: draws the README's pictures of the screens. Each picture is a real run of the
// program on the scripted console, in a fresh directory holding a copy of an example file,
// stopped where its key script runs out and the program waits for the next key.
//
//   zibshot EXAMPLES_DIR OUTPUT_DIR

#include "screens/main_menu.hpp"
#include "support/program_end.hpp"
#include "support/scripted_keys.hpp"
#include "svg_screen.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

struct Scene {
    const char* file;  // the picture's name in OUTPUT_DIR
    const char* title; // the picture's own title, for readers that cannot see it
    std::string_view keys;
};

// Every scene works on the one defaults file, so the chooser's list (in the directory's own
// order, which differs between file systems) is the same everywhere.
constexpr const char* EXAMPLE = "WORK.DFT";

constexpr Scene SCENES[] = {
    {"title.svg", "zibedit: the title screen and menu", ""},
    // 1 for defaults files, then 0 and Enter: the choice waits to be confirmed.
    {"chooser.svg", "zibedit: choosing a defaults file", "10\r"},
    // ... confirmed with Enter: the edit screen asks for a line number.
    {"edit-defaults.svg", "zibedit: editing a defaults file", "10\r\r"},
    // ... line 2 replaced by B:\ and editing ended: the save question.
    {"save-prompt.svg", "zibedit: the save question", "10\r\r2\rB:\\\r\r"},
};

// A directory of its own for one run, the current directory while it lasts.
class SceneDir {
  public:
    explicit SceneDir(const fs::path& examples) : previous_(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "zibshot-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary directory");
        }
        path_ = pattern;
        fs::copy_file(examples / EXAMPLE, path_ / EXAMPLE);
        fs::current_path(path_);
    }
    ~SceneDir() {
        std::error_code ignored;
        fs::current_path(previous_, ignored);
        fs::remove_all(path_, ignored);
    }
    SceneDir(const SceneDir&) = delete;
    SceneDir& operator=(const SceneDir&) = delete;

  private:
    fs::path previous_;
    fs::path path_;
};

// The screen where the scene's script leaves the program waiting.
Screen run_scene(const Scene& scene, const fs::path& examples) {
    const SceneDir dir(examples);
    end_program_by_throwing();
    ScriptedKeys script(scene.keys);
    Console con(script);
    auto state = std::make_unique<EditState>(); // zero-filled, as at the program's start
    try {
        main_menu(con, *state);
    } catch (const ScriptExhausted&) {
        return con.screen;
    } catch (const ProgramEnd&) {
    }
    throw std::runtime_error(std::string("the program ended before the keys of ") + scene.file +
                             " ran out");
}

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zibshot EXAMPLES_DIR OUTPUT_DIR\n");
        return 2;
    }
    try {
        const fs::path examples = fs::absolute(argv[1]);
        const fs::path output = fs::absolute(argv[2]);
        fs::create_directories(output);
        for (const Scene& scene : SCENES) {
            write_file(output / scene.file, screen_to_svg(run_scene(scene, examples), scene.title));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zibshot: %s\n", error.what());
        return 1;
    }
    return 0;
}
