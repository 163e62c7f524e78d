/*
 * Looks an option up in the command table and sorts the arguments after it into options, FILEs and
 * words. find_command comes first, as parse_request takes the table entry it returns; a fault in
 * the arguments goes through usage_error, whose 2 becomes the result. The spans in the Request
 * point into the caller's args, which must outlive it.
 */
#include "script/script_request.hpp"

#include "text/escape_name.hpp"

#include <algorithm>
#include <cstring>

namespace {

// usage_error prints option.data() with %s, so each option must be a terminated literal.
constexpr CommandInfo COMMANDS[] = {
    {"--print", Command::Print, "FILE..."},
    {"--add", Command::Add, "[--drop] FILE TEXT..."},
    {"--replace", Command::Replace, "[--drop] FILE N TEXT"},
    {"--delete", Command::Delete, "[--drop] FILE N..."},
    {"--ensure", Command::Ensure, "[--drop] FILE TEXT..."},
    {"--remove", Command::Remove, "[--drop] FILE TEXT..."},
};

constexpr std::string_view DROP_OPTION = "--drop";

int usage_error(const ScriptOutput& o, const CommandInfo& info, const char* what, const char* arg) {
    std::fprintf(o.err, "zibedit: %s: %s", info.option.data(), what);
    if (arg != nullptr) {
        std::fputs(" ", o.err);
        put_escaped_name(o.err, arg, o.utf8);
    }
    std::fprintf(o.err, "\nusage: zibedit %s %s\n", info.option.data(), info.arguments);
    return 2;
}

} // namespace

const CommandInfo* find_command(std::string_view option) {
    for (const CommandInfo& info : COMMANDS) {
        if (info.option == option) {
            return &info;
        }
    }
    return nullptr;
}

// n is capped at NUMBER_PAST_ANY after every digit, so no length of input overflows: "99999" goes
// 9, 99, 999, 1000, 1000. "0" and leading zeros pass, "007" as 7; a sign or a blank does not.
bool read_line_number(const char* word, std::size_t& n) {
    if (*word == '\0') {
        return false;
    }
    n = 0;
    for (const char* p = word; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        n = std::min(n * 10 + static_cast<std::size_t>(*p - '0'), NUMBER_PAST_ANY);
    }
    return true;
}

int parse_request(const CommandInfo& info, std::span<char* const> args, const ScriptOutput& o,
                  Request& r) {
    r.info = &info;
    std::size_t i = 0;
    // A lone "-" and an empty argument are taken as FILE, not as options; "--" is skipped and lets
    // a FILE begin with '-'.
    for (; i < args.size() && args[i][0] == '-' && args[i][1] != '\0'; ++i) {
        if (std::strcmp(args[i], "--") == 0) {
            ++i;
            break;
        }
        if (args[i] != DROP_OPTION || info.command == Command::Print) {
            return usage_error(o, info, "no such option:", args[i]);
        }
        r.drop = true;
    }
    const std::span<char* const> rest = args.subspan(i);
    if (rest.empty()) {
        return usage_error(o, info, "FILE is missing", nullptr);
    }
    if (info.command == Command::Print) {
        r.files = rest;
        return 0;
    }
    r.files = rest.first(1);
    r.words = rest.subspan(1);
    const std::size_t wanted = info.command == Command::Replace ? 2 : 1;
    if (r.words.size() < wanted) {
        return usage_error(o, info,
                           info.command == Command::Delete    ? "N is missing"
                           : info.command == Command::Replace ? "N and TEXT are missing"
                                                              : "TEXT is missing",
                           nullptr);
    }
    if (info.command == Command::Replace && r.words.size() > 2) {
        return usage_error(o, info, "one TEXT only, not also", r.words[2]);
    }
    for (std::size_t k = 0; k < r.words.size(); ++k) {
        // Even after "--" a word equal to --drop is refused, so it can never be a TEXT.
        if (r.words[k] == DROP_OPTION) {
            return usage_error(o, info, "--drop goes before FILE", nullptr);
        }
        const bool number =
            info.command == Command::Delete || (info.command == Command::Replace && k == 0);
        // Serves the check alone: the value is dropped, and r.words keeps the number as text.
        std::size_t n = 0;
        if (number && !read_line_number(r.words[k], n)) {
            return usage_error(o, info, "N is a line number, not", r.words[k]);
        }
    }
    return 0;
}
