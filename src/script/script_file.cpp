/*
 * Carries one settings file through a command by way of a shared ReadFile: read_file fills it,
 * losses_allowed weighs the edited list against the file as read, and save_edited_list writes the
 * table back, in that order. Each returns false after putting a whole error line on o.err, so the
 * caller has only to stop. The exists flag set by the read steers the later two.
 */
#include "script/script_file.hpp"

#include "files/dir_search.hpp"
#include "files/file_error.hpp"
#include "files/file_reasons.hpp"
#include "files/save_losses_words.hpp"
#include "save/other_file.hpp"
#include "save/safe_save.hpp"
#include "script/save_signals.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <span>
#include <system_error>

namespace {

constexpr const char* DROP_HINT = "--drop saves all the same";

} // namespace

bool read_file(const ScriptOutput& o, const char* name, bool may_be_new, ReadFile& f) {
    f.kind = kind_of_path(name);
    if (f.kind == KIND_NONE) {
        begin_error(o, name);
        std::fputs("not a settings file: the name ends in none of ", o.err);
        const std::span<const char* const> patterns = kind_patterns();
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            // The pattern without its '*': "*.XJB" is shown as ".XJB".
            std::fprintf(o.err, "%s%s", i == 0 ? "" : ", ", patterns[i] + 1);
        }
        std::fputs("\n", o.err);
        return false;
    }
    // A name of exactly the buffer's size is refused too, as its terminator would not fit.
    if (std::strlen(name) >= f.path.size()) {
        begin_error(o, name);
        std::fprintf(o.err, "%s\n",
                     check_reason(std::make_error_code(std::errc::filename_too_long)));
        return false;
    }
    if (find_name_case(name, f.path) == NameCase::Several) {
        begin_error(o, name);
        std::fputs("no such file, and more than one differs from it only in case\n", o.err);
        return false;
    }
    // f may still hold the file before, so what the read fills starts afresh.
    f.reading = ListReading();
    f.stamp = {};
    f.list = EditedList{};
    f.list.kind = f.kind;
    std::error_code error = read_list_pieces(f.path.data(), f.reading, &f.stamp);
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

bool losses_allowed(const ScriptOutput& o, const char* name, const ReadFile& f, bool drop) {
    if (!f.exists || drop) {
        return true;
    }
    // The larger of the two lengths, so that deleting lines does not shrink what counts as the
    // list: read as 8 lines and now 6, it is 8; grown to 10, it is 10.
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

bool save_edited_list(const ScriptOutput& o, const char* name, ReadFile& f) {
    SaveResult result;
    std::array<char, PATH_MAX> through_link{};
    // A new file has no stamp from a read to compare, so another file found at its path counts as
    // a change and the save is not tried.
    if (!f.exists && names_another_file(f.path.data(), f.stamp, through_link)) {
        result.error = FileError::Changed; // made by someone else since it was looked for
    } else {
        // Scoped to this block: alive for the whole save, gone before any error is printed.
        const SaveSignals signals;
        result = save_list_file(f.path.data(), f.list.table, f.stamp, StampCheck::SameName);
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
        // The old text is at stake only once the save has written; an earlier failure gives its
        // reason alone.
        if (result.written) {
            std::fputs(result.restored ? "; the old text was put back"
                                       : "; the old text could not be put back",
                       o.err);
        }
    }
    std::fputs("\n", o.err);
    return false;
}
