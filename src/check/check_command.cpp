#include "check/check_command.hpp"

#include "check/check_list.hpp"
#include "check/escape.hpp"
#include "files/dir_search.hpp"
#include "files/file_reasons.hpp"
#include "text/terminal_output.hpp"

#include <array>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <unistd.h>

namespace {

// Static: the table is large, and the check allocates nothing once it runs.
Findings findings;

struct Totals {
    bool warning = false;
    bool error = false;
};

void print_error(std::FILE* err, const char* name, const char* reason, bool utf8) {
    std::fputs("zibedit: ", err);
    put_escaped_name(err, name, utf8);
    std::fprintf(err, ": %s\n", reason);
}

// The kinds' patterns as a list in words: "*.DFT, *.XJB or *.JBK", or with the stars left out
// and last_join ", " as well: ".DFT, .XJB, .JBK".
void put_patterns(std::FILE* to, bool stars, const char* last_join) {
    const std::span<const char* const> patterns = kind_patterns();
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        const char* join = i == 0 ? "" : i + 1 == patterns.size() ? last_join : ", ";
        std::fprintf(to, "%s%s", join, stars ? patterns[i] : patterns[i] + 1);
    }
}

void check_one(const char* name, std::FILE* out, std::FILE* err, bool utf8, Totals& totals) {
    const FileKind kind = kind_of_name(name);
    if (kind == KIND_NONE) {
        std::fputs("zibedit: ", err);
        put_escaped_name(err, name, utf8);
        std::fputs(": not a settings file: the name ends in none of ", err);
        put_patterns(err, false, ", ");
        std::fputs("\n", err);
        totals.error = true;
        return;
    }
    findings.clear();
    const std::error_code error = check_list_file(name, kind, utf8, findings);
    if (error) {
        print_error(err, name, check_reason(error), utf8);
        totals.error = true;
        return;
    }
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const Finding& finding = findings[i];
        put_escaped_name(out, name, utf8);
        std::fprintf(out, ":%zu: %s: ", finding.line,
                     finding.severity == Severity::Warning ? "warning" : "note");
        // The text, which may hold UTF-8, in one write of its own: a console that reads UTF-8
        // takes each write by itself, and a C library's printf may write byte by byte.
        std::fputs(finding.text.data(), out);
        std::fputc('\n', out);
    }
    totals.warning = totals.warning || findings.has_warning();
}

void check_directory(std::FILE* out, std::FILE* err, bool utf8, Totals& totals) {
    // Every kind's pattern: without FILEs the check takes them all, in the directory's order.
    DirSearch search(".", kind_patterns());
    if (!search.opened()) {
        std::fprintf(err, "zibedit: .: %s\n", std::strerror(errno));
        totals.error = true;
        return;
    }
    bool any = false;
    while (const char* name = search.next()) {
        any = true;
        check_one(name, out, err, utf8, totals);
    }
    if (!any) {
        std::fputs("zibedit: no ", err);
        put_patterns(err, true, " or ");
        std::fputs(" file in the current directory\n", err);
    }
}

} // namespace

int run_check(std::span<char* const> args, std::FILE* out, std::FILE* err) {
    std::size_t separator = args.size(); // the "--" that ends the options, if any
    for (std::size_t i = 0; i < args.size() && separator == args.size(); ++i) {
        if (std::strcmp(args[i], "--") == 0) {
            separator = i;
        } else if (args[i][0] == '-' && args[i][1] != '\0') {
            std::fputs("zibedit: --check goes with file names only, not with ", err);
            put_escaped_name(err, args[i], false);
            std::fprintf(err, "\nusage: zibedit %s %s\n", CHECK_OPTION, CHECK_ARGUMENTS);
            return 2;
        }
    }
    // Names and text are shown as characters only where the terminal's character set is UTF-8.
    std::setlocale(LC_CTYPE, "");
    const bool utf8 = locale_is_utf8();
    Totals totals;
    if (args.size() - (separator < args.size() ? 1 : 0) == 0) {
        check_directory(out, err, utf8, totals);
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i != separator) {
            check_one(args[i], out, err, utf8, totals);
        }
    }
    if (std::fflush(out) != 0 || std::ferror(out) != 0) {
        std::fprintf(err, "zibedit: cannot write the findings: %s\n", std::strerror(errno));
        return 2;
    }
    return totals.error ? 2 : totals.warning ? 1 : 0;
}

int check_main(std::span<char* const> args) {
    static std::array<char, 8192> out_buffer;
    // Line by line on a terminal, so findings and errors come in the order they happen.
    std::setvbuf(stdout, out_buffer.data(),
                 isatty(STDOUT_FILENO) != 0 ? TERMINAL_BUFFERING : _IOFBF, out_buffer.size());
    return run_check(args.subspan(2), stdout, stderr);
}
