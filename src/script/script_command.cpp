#include "script/script_command.hpp"

#include "files/dir_search.hpp"
#include "files/file_error.hpp"
#include "files/file_reasons.hpp"
#include "files/list_edit.hpp"
#include "files/list_file.hpp"
#include "files/list_reading.hpp"
#include "files/save_losses_words.hpp"
#include "files/typed_line_loss.hpp"
#include "save/other_file.hpp"
#include "save/pending_temp.hpp"
#include "save/safe_save.hpp"
#include "script/list_commands.hpp"
#include "text/escape_name.hpp"
#include "text/line_text.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstring>
#include <iterator>
#include <unistd.h>

namespace {

enum class Command { Print, Add, Replace, Delete, Ensure, Remove };

struct CommandInfo {
    std::string_view option;
    Command command;
    const char* arguments; // as the usage shows them
};
constexpr CommandInfo COMMANDS[] = {
    {"--print", Command::Print, "FILE..."},
    {"--add", Command::Add, "[--drop] FILE TEXT..."},
    {"--replace", Command::Replace, "[--drop] FILE N TEXT"},
    {"--delete", Command::Delete, "[--drop] FILE N..."},
    {"--ensure", Command::Ensure, "[--drop] FILE TEXT..."},
    {"--remove", Command::Remove, "[--drop] FILE TEXT..."},
};

constexpr std::string_view DROP_OPTION = "--drop";
constexpr const char* DROP_HINT = "--drop saves all the same";
// A line number past any list: it names no line, whatever more digits it has.
constexpr std::size_t NUMBER_PAST_ANY = 1000;

const CommandInfo* find_command(std::string_view option) {
    for (const CommandInfo& info : COMMANDS) {
        if (info.option == option) {
            return &info;
        }
    }
    return nullptr;
}

struct Output {
    std::FILE* out;
    std::FILE* err;
    bool utf8;
};

// What the arguments ask for.
struct Request {
    const CommandInfo* info = nullptr;
    bool drop = false;
    std::span<char* const> files; // --print: every FILE; the others: the one
    std::span<char* const> words; // after FILE: the TEXTs, or the numbers and the TEXT
};

int usage_error(const Output& o, const CommandInfo& info, const char* what, const char* arg) {
    std::fprintf(o.err, "zibedit: %s: %s", info.option.data(), what);
    if (arg != nullptr) {
        std::fputs(" ", o.err);
        put_escaped_name(o.err, arg, o.utf8);
    }
    std::fprintf(o.err, "\nusage: zibedit %s %s\n", info.option.data(), info.arguments);
    return 2;
}

// A line number as given: digits alone, else false.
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

int parse(const CommandInfo& info, std::span<char* const> args, const Output& o, Request& r) {
    r.info = &info;
    std::size_t i = 0;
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
        if (r.words[k] == DROP_OPTION) {
            return usage_error(o, info, "--drop goes before FILE", nullptr);
        }
        const bool number =
            info.command == Command::Delete || (info.command == Command::Replace && k == 0);
        std::size_t n = 0;
        if (number && !read_line_number(r.words[k], n)) {
            return usage_error(o, info, "N is a line number, not", r.words[k]);
        }
    }
    return 0;
}

void begin_error(const Output& o, const char* file) {
    put_escaped_name(o.err, file, o.utf8);
    std::fputs(": error: ", o.err);
}

// "TEXT \"...\"", escaped.
void put_text(const Output& o, const char* text) {
    std::fputs("TEXT \"", o.err);
    put_escaped_name(o.err, text, o.utf8);
    std::fputs("\"", o.err);
}

// Whether a byte is a control the file should not hold, beyond those the text mode would not
// give back: a tab, an Escape and the like, which no setting is written with.
bool control_byte(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value < 0x20 || value == 0x7F;
}

constexpr const char* NOT_READ_BACK = " holds a control byte the next load would not read back";

// Why the next load would not read a TEXT back as the line it asks for, or nullptr.
const char* typed_loss_reason(TypedLineLoss loss) {
    switch (loss.kind) {
    case TypedLoss::Cut:
    case TypedLoss::HidesRest:
        return loss.at == ' '   ? " holds a space: the next load would cut the line there"
               : loss.at == ';' ? " holds a ';': the next load would read the rest as a comment"
                                : NOT_READ_BACK;
    case TypedLoss::Dropped:  // a CR
    case TypedLoss::EndsText: // a Ctrl-Z
        return NOT_READ_BACK;
    case TypedLoss::None:
        break;
    }
    return nullptr;
}

// A given TEXT as the line the editor would store, or false after telling why it cannot be one:
// more than a line holds, a character CP437 lacks, or a line the next load would not read back.
// blank_allowed: a single space, --replace's blank line.
bool typed_line(const Output& o, const char* file, const char* text, bool blank_allowed,
                LineFromLocale& line) {
    if (blank_allowed && std::strcmp(text, " ") == 0) {
        line = LineFromLocale{};
        line.bytes[0] = ' ';
        line.length = 1;
        return true;
    }
    line = line_from_locale(text);
    const char* why = nullptr;
    switch (line.error) {
    case LineTextError::TooLong:
        begin_error(o, file);
        put_text(o, text);
        std::fprintf(o.err, " is %zu characters long, more than the %zu a line holds\n",
                     line.length, LINE_TEXT_MAX);
        return false;
    case LineTextError::NotInCodePage:
    case LineTextError::NotACharacter: {
        std::array<char, MB_LEN_MAX + 1> character{};
        std::memcpy(character.data(), text + line.at,
                    std::min(line.at_end - line.at, character.size() - 1));
        begin_error(o, file);
        put_text(o, text);
        std::fputs(line.error == LineTextError::NotInCodePage
                       ? " holds a character the PC's character set (CP437) lacks: \""
                       : " holds a byte that is no character of the locale's character set: \"",
                   o.err);
        put_escaped_name(o.err, character.data(), o.utf8);
        std::fputs("\"\n", o.err);
        return false;
    }
    case LineTextError::None:
        break;
    }
    const std::string_view bytes(line.bytes.data(), std::strlen(line.bytes.data()));
    if (bytes.empty()) {
        why = blank_allowed ? " is empty: a single space makes the line blank"
                            : " is empty: a line holds at least one character";
    } else {
        why = typed_loss_reason(typed_line_loss(bytes));
        // An LF would make two lines of one TEXT: the load reads them back, but not as the
        // line asked for.
        if (why == nullptr && bytes.find('\n') != std::string_view::npos) {
            why = NOT_READ_BACK;
        }
        if (why == nullptr && std::any_of(bytes.begin(), bytes.end(), control_byte)) {
            why = " holds a control byte, which no setting is written with";
        }
    }
    if (why != nullptr) {
        begin_error(o, file);
        put_text(o, text);
        std::fprintf(o.err, "%s\n", why);
        return false;
    }
    return true;
}

// The file as read: the list the editor would show, and what the reading found, for the save.
// Static, as it is large: one file is read at a time.
struct ReadFile {
    FileKind kind = KIND_NONE;
    bool exists = false;
    FileStamp stamp{};
    ListReading reading;
    EditedList list;
    std::size_t list_end = 0; // the slots the list took on the first screen
};
ReadFile file_read;

void put_lines_word(const Output& o, std::size_t n) {
    if (n == 0) {
        std::fputs("no lines", o.err);
    } else {
        std::fprintf(o.err, "%zu line%s", n, n == 1 ? "" : "s");
    }
}

// Reads the file as the editor loads it, or tells why it cannot. A missing file is a new, empty
// list when may_be_new.
bool read_file(const Output& o, const char* name, bool may_be_new, ReadFile& f) {
    f.kind = kind_of_path(name);
    if (f.kind == KIND_NONE) {
        begin_error(o, name);
        std::fputs("not a settings file: the name ends in none of ", o.err);
        const std::span<const char* const> patterns = kind_patterns();
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            std::fprintf(o.err, "%s%s", i == 0 ? "" : ", ", patterns[i] + 1);
        }
        std::fputs("\n", o.err);
        return false;
    }
    f.reading = ListReading();
    f.stamp = {};
    f.list = EditedList{};
    f.list.kind = f.kind;
    std::error_code error = read_list_pieces(name, f.reading, &f.stamp);
    f.exists = !error;
    if (error == std::errc::no_such_file_or_directory && may_be_new) {
        f.stamp = {};
        f.list_end = 0;
        return true;
    }
    if (!error) {
        error = f.reading.read_error();
    }
    if (error) {
        begin_error(o, name);
        std::fprintf(o.err, "%s\n", check_reason(error));
        return false;
    }
    f.reading.fill_table(f.list.table);
    f.list.show_first_screen();
    f.list_end = f.list.lines;
    return true;
}

int print_files(const Output& o, std::span<char* const> files) {
    int status = 0;
    for (const char* name : files) {
        if (!read_file(o, name, false, file_read)) {
            status = 1;
            continue;
        }
        for (std::size_t n = 1; n <= file_read.list.lines; ++n) {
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
void tell_refusal(const Output& o, const char* file, ListRefusal refusal, std::size_t n,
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
        put_lines_word(o, file_read.list.lines);
        break;
    case ListRefusal::None:
        break;
    }
    std::fputs("\n", o.err);
}

// The faults, which act at once, a save in progress or not.
constexpr int FAULT_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};

// A fault during the save takes the save's temporary file away, then ends the program by the
// same signal, its default action put back as the handler is entered.
extern "C" void fault_during_save(int signal) {
    remove_pending_temp();
    raise(signal);
}

// While a save runs: the end requests (TERM, INT, HUP, ...) held back, so that it finishes,
// whole, before one of them ends the program; a fault removes its temporary file first.
class SaveSignals {
  public:
    SaveSignals() {
        sigset_t held;
        sigfillset(&held);
        for (const int fault : FAULT_SIGNALS) {
            sigdelset(&held, fault);
        }
        sigprocmask(SIG_BLOCK, &held, &old_mask_);
        struct sigaction action {};
        action.sa_handler = fault_during_save;
        action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(FAULT_SIGNALS); ++i) {
            sigaction(FAULT_SIGNALS[i], &action, &old_actions_[i]);
        }
    }
    ~SaveSignals() {
        for (std::size_t i = 0; i < std::size(FAULT_SIGNALS); ++i) {
            sigaction(FAULT_SIGNALS[i], &old_actions_[i], nullptr);
        }
        sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
    }
    SaveSignals(const SaveSignals&) = delete;
    SaveSignals& operator=(const SaveSignals&) = delete;

  private:
    sigset_t old_mask_{};
    std::array<struct sigaction, std::size(FAULT_SIGNALS)> old_actions_{};
};

// What a save of the edited list leaves out of the file as read: told, and the save refused,
// unless the caller said --drop.
bool losses_allowed(const Output& o, const char* name, const ReadFile& f, bool drop) {
    if (!f.exists || drop) {
        return true;
    }
    const SaveLosses losses =
        f.reading.save_losses(std::max(list_length(f.list.table), f.list_end));
    if (!losses.any()) {
        return true;
    }
    begin_error(o, name);
    std::fprintf(o.err, "a save would leave out %s",
                 save_losses_words(losses, LossWording::Long).text.data());
    std::fprintf(o.err, ": nothing written (%s)\n", DROP_HINT);
    return false;
}

// Saves the edited list with the editor's save, checked against another writer since the read.
bool save(const Output& o, const char* name, ReadFile& f) {
    SaveResult result;
    std::array<char, PATH_MAX> through_link{};
    if (!f.exists && names_another_file(name, f.stamp, through_link)) {
        result.error = FileError::Changed; // made by someone else since it was looked for
    } else {
        const SaveSignals signals;
        result = save_list_file(name, f.list.table, f.stamp, StampCheck::SameName);
    }
    if (result.ok()) {
        return true;
    }
    begin_error(o, name);
    if (result.error == FileError::Changed) {
        std::fputs(f.exists ? "it changed on disk since it was read: nothing written"
                            : "it was made by someone else meanwhile: nothing written",
                   o.err);
    } else {
        std::fprintf(o.err, "cannot save: %s", check_reason(result.error));
        if (result.written) {
            std::fputs(result.restored ? "; the old text was put back"
                                       : "; the old text could not be put back",
                       o.err);
        }
    }
    std::fputs("\n", o.err);
    return false;
}

// The TEXTs of the command, each checked before the file is read.
bool texts_usable(const Output& o, const Request& r) {
    const bool replace = r.info->command == Command::Replace;
    bool usable = true;
    LineFromLocale line;
    for (std::size_t k = replace ? 1 : 0; k < r.words.size(); ++k) {
        usable = typed_line(o, r.files[0], r.words[k], replace, line) && usable;
    }
    return usable;
}

// Carries the command out on the list; false after telling why it is refused. changed: the
// list differs from the file's.
bool apply(const Output& o, const Request& r, EditedList& list, bool& changed) {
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
            typed_line(o, name, text, false, line);
            if (r.info->command == Command::Ensure && find_line(list, line.bytes.data()) != 0) {
                continue;
            }
            if (refused(add_line(list, line.bytes.data()), 0, text)) {
                return false;
            }
            changed = true;
        }
        return true;
    case Command::Replace: {
        std::size_t n = 0;
        read_line_number(r.words[0], n);
        typed_line(o, name, r.words[1], true, line);
        changed = true;
        return !refused(replace_line(list, n, line.bytes.data()), n, nullptr);
    }
    case Command::Delete: {
        // Every number names a line of the list as read; each goes once, from the last up.
        std::array<bool, LINE_TABLE_SIZE + 1> doomed{};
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

int edit_file(const Output& o, const Request& r) {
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
    if (!losses_allowed(o, name, file_read, r.drop) || !save(o, name, file_read)) {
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
    const Output o{out, err, locale_is_utf8()};
    const CommandInfo* info = args.empty() ? nullptr : find_command(args[0]);
    if (info == nullptr) {
        std::fputs("zibedit: no list command\n", err);
        return 2;
    }
    Request r;
    if (const int status = parse(*info, args.subspan(1), o, r); status != 0) {
        return status;
    }
    const int status = info->command == Command::Print ? print_files(o, r.files) : edit_file(o, r);
    if (std::fflush(out) != 0 || std::ferror(out) != 0) {
        std::fprintf(err, "zibedit: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return status;
}

int script_main(std::span<char* const> args) {
    static std::array<char, 8192> out_buffer;
    std::setvbuf(stdout, out_buffer.data(), isatty(STDOUT_FILENO) != 0 ? _IOLBF : _IOFBF,
                 out_buffer.size());
    // A save past the file-size limit (ulimit -f) fails with its reason rather than ending the
    // program by SIGXFSZ.
    std::signal(SIGXFSZ, SIG_IGN);
    return run_script(args.subspan(1), stdout, stderr);
}
