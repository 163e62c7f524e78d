// The typical run: in a directory of two exclude lists the user presses 2 at the menu, chooses
// number 1, confirms, replaces line 2 with "*.OLD", ends editing and saves with Y. One key a
// step; after each step but the last the program waits for the next key.
#pragma once

#include <cstddef>
#include <string>

struct RoadStep {
    char key;
    const char* what; // what the screen shows once the key has been taken
    bool typed;       // a character echoed by line_get
};

inline constexpr RoadStep ROAD_STEPS[] = {
    {'2', "menu key 2: the listing", false},
    {'1', "typed 1 at the choice prompt", true},
    {'\r', "Enter: the confirmation", false},
    {'\r', "Enter: the edit screen", false},
    {'2', "typed 2 at the line prompt", true},
    {'\r', "Enter: old line and new-line prompt", false},
    {'*', "typed * of the new text", true},
    {'.', "typed . of the new text", true},
    {'O', "typed O of the new text", true},
    {'L', "typed L of the new text", true},
    {'D', "typed D of the new text", true},
    {'\r', "Enter: the edit screen, line 2 new", false},
    {'\r', "Enter at the empty prompt: save prompt", false},
    {'Y', "Y: save, last clear, terminal back", false},
};
inline constexpr std::size_t ROAD_STEP_COUNT = sizeof ROAD_STEPS / sizeof ROAD_STEPS[0];

// Both files alike and their names of one length, so whichever the directory lists second, the
// run does the same work to the instruction and writes the same number of bytes.
struct RoadFile {
    const char* name;
    const char* bytes;
};
inline constexpr const char* ROAD_LIST = "*.TMP\r\n*.BAK ; backups\r\nC:\\CACHE\\*.*\r\n";
inline constexpr RoadFile ROAD_FILES[] = {{"WORK.XJB", ROAD_LIST}, {"TEMP.XJB", ROAD_LIST}};
// What the chosen file holds after the run.
inline constexpr const char* ROAD_SAVED = "*.TMP\r\n*.OLD\r\nC:\\CACHE\\*.*\r\n";

// Makes directory (which must not exist) holding the two files, as every run starts from.
void make_road_directory(const std::string& directory);
// True when exactly one of the files holds ROAD_SAVED and the other is as it was.
bool road_saved(const std::string& directory);
