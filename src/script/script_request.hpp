// What a list command's arguments ask for: the command, --drop, the FILEs and the words after
// them, checked for the usage errors before any file is looked at.
#pragma once

#include "script/script_output.hpp"

#include <cstddef>
#include <span>
#include <string_view>

enum class Command { Print, Add, Replace, Delete, Ensure, Remove };

struct CommandInfo {
    std::string_view option;
    Command command;
    const char* arguments; // as the usage shows them
};

// A line number past any list: it names no line, whatever more digits it has.
inline constexpr std::size_t NUMBER_PAST_ANY = 1000;

// The command of an option, or nullptr.
const CommandInfo* find_command(std::string_view option);

struct Request {
    const CommandInfo* info = nullptr;
    bool drop = false;
    std::span<char* const> files; // --print: every FILE; the others: the one
    std::span<char* const> words; // after FILE: the TEXTs, or the numbers and the TEXT
};

// The request of the arguments after the option; 0, or 2 after telling the usage error.
int parse_request(const CommandInfo& info, std::span<char* const> args, const ScriptOutput& o,
                  Request& r);

// A line number as given: digits alone (counted up to NUMBER_PAST_ANY), else false.
bool read_line_number(const char* word, std::size_t& n);
