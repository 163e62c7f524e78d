/*
 * Runs one list command from the program's arguments: finds it, parses the rest into a Request,
 * then prints the files or edits one. An edit checks its texts, reads the file, changes the list
 * in memory, asks whether the losses are allowed, and only then saves, so a refusal on the way
 * leaves the file unwritten. Reading, printing and editing share the one static file_read, which
 * holds the file read last.
 */
#include "script/script_command.hpp"

#include "files/list_edit.hpp"
#include "script/list_commands.hpp"
#include "script/script_file.hpp"
#include "script/script_request.hpp"
#include "script/typed_text.hpp"
#include "text/escape_name.hpp"
#include "text/line_text.hpp"
#include "text/terminal_output.hpp"

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

// Static, as it is large: one file is read at a time.
ReadFile file_read;

void put_lines_word(const ScriptOutput& o, std::size_t n) {
    if (n == 0) {
        std::fputs("no lines", o.err);
    } else {
        std::fprintf(o.err, "%zu line%s", n, n == 1 ? "" : "s");
    }
}

// A file that cannot be read turns the status to 1, and the files after it are still printed.
int print_files(const ScriptOutput& o, std::span<char* const> files) {
    int status = 0;
    for (const char* name : files) {
        if (!read_file(o, name, false, file_read)) {
            status = 1;
            continue;
        }
        for (std::size_t n = 1; n <= file_read.list.lines; ++n) {
            // With two files or more a line is printed as name:3:text; a single file gives its
            // bare text.
            if (files.size() > 1) {
                put_escaped_name(o.out, name, o.utf8);
                std::fprintf(o.out, ":%zu:", n);
            }
            std::size_t length = 0;
            const char* text = file_read.list.text(n, length);
            put_line_in_locale(o.out, text, length);
            std::fputc('\n', o.out);
        }
    }
    return status;
}

// A refusal of the list's own rules.
void tell_refusal(const ScriptOutput& o, const char* file, ListRefusal refusal, std::size_t n,
                  const char* text) {
    begin_error(o, file);
    switch (refusal) {
    case ListRefusal::DefaultsTakesNoLines:
        std::fputs("a defaults file keeps its five lines: none can be added", o.err);
        break;
    case ListRefusal::DefaultsKeepsPlaces:
        std::fputs("a defaults file keeps its five lines: none can be removed (a single space "
                   "makes one blank)",
                   o.err);
        break;
    case ListRefusal::Full:
        std::fprintf(o.err, "the list is full (%zu lines): ", LINE_TABLE_SIZE);
        put_text(o, text);
        std::fputs(" would be line 21", o.err);
        break;
    case ListRefusal::NoSuchLine:
        std::fprintf(o.err, "no line %zu%s: the list has ", n,
                     n >= NUMBER_PAST_ANY ? " or more" : "");
        // The count comes from the shared file_read, not from a parameter, so the refused list
        // must be the one held there, as it is when edit_file calls apply.
        put_lines_word(o, file_read.list.lines);
        break;
    case ListRefusal::None:
        break;
    }
    std::fputs("\n", o.err);
}

// The TEXTs of the command, each checked before the file is read.
bool texts_usable(const ScriptOutput& o, const Request& r) {
    const bool replace = r.info->command == Command::Replace;
    bool usable = true;
    LineFromLocale line;
    // Replace has its line number as the first word, so its texts start at index 1.
    for (std::size_t k = replace ? 1 : 0; k < r.words.size(); ++k) {
        // typed_line stands left of the && so that it runs for every text, even after one has
        // failed.
        usable = typed_line(o, r.files[0], r.words[k], replace, line) && usable;
    }
    return usable;
}

// Carries the command out on the list; false after telling why it is refused. changed: the
// list differs from the file's.
bool apply(const ScriptOutput& o, const Request& r, EditedList& list, bool& changed) {
    const char* name = r.files[0];
    LineFromLocale line;
    const auto refused = [&](ListRefusal refusal, std::size_t n, const char* text) {
        if (refusal == ListRefusal::None) {
            return false;
        }
        tell_refusal(o, name, refusal, n, text);
        return true;
    };
    switch (r.info->command) {
    case Command::Add:
    case Command::Ensure:
        for (const char* text : r.words) {
            // The result needs no check here: texts_usable has already put the same text through
            // typed_line with the same flag.
            typed_line(o, name, text, false, line);
            // The search sees the lines added earlier in this command too, so Ensure with the same
            // text twice adds it once.
            if (r.info->command == Command::Ensure && find_line(list, line.bytes.data()) != 0) {
                continue;
            }
            if (refused(add_line(list, line.bytes.data()), 0, text)) {
                // Texts before the refused one are already in the list, but only in memory:
                // edit_file returns without saving, so the file gets all of them or none.
                return false;
            }
            changed = true;
        }
        return true;
    case Command::Replace: {
        std::size_t n = 0;
        read_line_number(r.words[0], n);
        typed_line(o, name, r.words[1], true, line);
        // Set even when the new text equals the old, so a replace that is not refused goes on to
        // the save.
        changed = true;
        return !refused(replace_line(list, n, line.bytes.data()), n, nullptr);
    }
    case Command::Delete: {
        // Every number names a line of the list as read; each goes once, from the last up.
        std::array<bool, LINE_TABLE_SIZE + 1> doomed{};
        // This pass only marks, so one bad number refuses the command before a line is gone.
        // has_line keeps n within doomed, and a number given twice just marks its line again.
        for (const char* word : r.words) {
            std::size_t n = 0;
            read_line_number(word, n);
            if (refused(!takes_added_lines(list.kind) ? ListRefusal::DefaultsKeepsPlaces
                        : !has_line(list, n)          ? ListRefusal::NoSuchLine
                                                      : ListRefusal::None,
                        n, nullptr)) {
                return false;
            }
            doomed[n] = true;
        }
        for (std::size_t n = list.lines; n >= 1; --n) {
            if (doomed[n]) {
                delete_line_number(list, n);
            }
        }
        changed = true;
        return true;
    }
    case Command::Remove:
        for (const char* text : r.words) {
            typed_line(o, name, text, false, line);
            for (std::size_t n = find_line(list, line.bytes.data()); n != 0;
                 n = find_line(list, line.bytes.data(), n)) {
                if (refused(delete_line_number(list, n), n, nullptr)) {
                    return false;
                }
                changed = true;
            }
        }
        return true;
    case Command::Print:
        break;
    }
    return true;
}

int edit_file(const ScriptOutput& o, const Request& r) {
    const char* name = r.files[0];
    if (!texts_usable(o, r)) {
        return 1;
    }
    const bool may_be_new = r.info->command == Command::Add || r.info->command == Command::Ensure;
    if (!read_file(o, name, may_be_new, file_read)) {
        return 1;
    }
    bool changed = false;
    if (!apply(o, r, file_read.list, changed)) {
        return 1;
    }
    if (!changed) {
        return 0; // already as asked: nothing to write, so a run can be repeated
    }
    // The || stops at the first failure, so the save is not tried unless losses_allowed has
    // agreed.
    if (!losses_allowed(o, name, file_read, r.drop) || !save_edited_list(o, name, file_read)) {
        return 1;
    }
    return 0;
}

} // namespace

bool is_script_option(std::string_view option) {
    return find_command(option) != nullptr;
}

int run_script(std::span<char* const> args, std::FILE* out, std::FILE* err) {
    // Texts and names are read and shown in the user's character set.
    std::setlocale(LC_CTYPE, "");
    const ScriptOutput o{out, err, locale_is_utf8()};
    const CommandInfo* info = args.empty() ? nullptr : find_command(args[0]);
    if (info == nullptr) {
        std::fputs("zibedit: no list command\n", err);
        return 2;
    }
    Request r;
    if (const int status = parse_request(*info, args.subspan(1), o, r); status != 0) {
        return status;
    }
    const int status = info->command == Command::Print ? print_files(o, r.files) : edit_file(o, r);
    // Buffered output may fail only when it is written out, on a full disk for instance, so the
    // check comes after all printing and turns even a status of 0 into 1.
    if (std::fflush(out) != 0 || std::ferror(out) != 0) {
        std::fprintf(err, "zibedit: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return status;
}

int script_main(std::span<char* const> args) {
    // Static because stdout goes on using the buffer after this function returns, up to the flush
    // at the program's end. setvbuf has to come before anything is written to the stream.
    static std::array<char, 8192> out_buffer;
    std::setvbuf(stdout, out_buffer.data(),
                 isatty(STDOUT_FILENO) != 0 ? TERMINAL_BUFFERING : _IOFBF, out_buffer.size());
#ifdef SIGXFSZ
    // A save past the file-size limit (ulimit -f) fails with its reason rather than ending the
    // program by SIGXFSZ. Windows has neither the limit nor the signal.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // The first argument, the program's name, is dropped, so args must hold at least that one.
    return run_script(args.subspan(1), stdout, stderr);
}
