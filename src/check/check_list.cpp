#include "check/check_list.hpp"

#include "check/check_defaults.hpp"
#include "check/finding_words.hpp"
#include "files/dir_search.hpp"
#include "files/file_error.hpp"
#include "files/list_file.hpp"
#include "state/defaults_settings.hpp"

#include <algorithm>

namespace {

// A line longer than a slot holds: cut to 59 characters, and from 79 on read as several lines.
void find_long_line(const ListReading& r, std::size_t first, std::size_t end, Findings& f) {
    const PieceRecord& head = r.slot(first);
    FindingText text{};
    TextBuilder b(text.data(), text.size());
    if (end - first == 1) {
        if (head.cut_off()) {
            const bool plural = describe_characters(b, head.column + LINE_TEXT_MAX + 1,
                                                    head.column + std::min(head.cut, head.body()));
            b.add(" %s past the 59 a line holds: cut off, and lost when the file is saved",
                  plural ? "are" : "is");
            f.add(head.line, Severity::Warning, "%s", b.text());
        }
        return;
    }
    b.add("the line is read in pieces of %zu characters, as %zu lines: ", PIECE_MAX, end - first);
    std::size_t cut_offs = 0;
    for (std::size_t k = first; k < end; ++k) {
        const PieceRecord& p = r.slot(k);
        b.add("%s", k == first ? "characters " : k + 1 == end ? " and " : ", ");
        if (p.lf_only()) {
            b.add("a blank line");
        } else {
            add_range(b, p.column + 1, p.column + p.kept_characters());
        }
        cut_offs += p.cut_off() ? 1U : 0U;
    }
    if (cut_offs > 0) {
        b.add("; characters ");
        std::size_t told = 0;
        for (std::size_t k = first; k < end; ++k) {
            const PieceRecord& p = r.slot(k);
            if (p.cut_off()) {
                ++told;
                b.add("%s", told == 1 ? "" : told == cut_offs ? " and " : ", ");
                add_range(b, p.column + LINE_TEXT_MAX + 1, p.column + std::min(p.cut, p.body()));
            }
        }
        b.add(" are cut off, and lost when the file is saved");
    }
    f.add(head.line, Severity::Warning, "%s", b.text());
}

// A zero byte at cut: what follows it on the line is dropped.
void find_zero_byte(const PieceRecord& p, Findings& f) {
    const std::size_t zero = p.column + p.cut + 1;
    const std::size_t last = p.column + p.body();
    if (last == zero) {
        f.add(p.line, Severity::Note, "a save drops the zero byte at character %zu", zero);
        return;
    }
    FindingText text{};
    TextBuilder b(text.data(), text.size());
    b.add("a zero byte at character %zu ends the line's text: ", zero);
    const bool plural = describe_characters(b, zero + 1, last);
    b.add(" after it %s dropped, and lost when the file is saved", plural ? "are" : "is");
    f.add(p.line, Severity::Warning, "%s", b.text());
}

// What the cut of a listed piece drops: a comment, or the text after a zero byte.
void find_cut(const PieceRecord& p, bool utf8, Findings& f) {
    if (p.drops_comment()) {
        f.add(p.line, Severity::Note, "a save drops the comment %s",
              quote(&p.text[p.cut], p.body() - p.cut, utf8).c_str());
    } else if (p.cut < p.body()) {
        find_zero_byte(p, f);
    }
}

// The slots of the editor's list. A defaults list of four lines is given a fifth in the slot
// after it (state/defaults_settings.hpp), so what the file held there is not written, and the
// slots after that one, up to the next empty slot, join the list from the editor's second screen
// on.
struct EditorList {
    std::size_t loaded; // the list as loaded: slots [0, loaded)
    bool fifth_given;   // slot `loaded` holds the fifth line the editor gives
    std::size_t end;    // the slot after the last of the list the editor comes to show

    bool holds_text_of(std::size_t slot) const {
        return slot < loaded || (fifth_given && slot > loaded && slot < end);
    }
};

EditorList editor_list(const ListReading& r, FileKind kind) {
    EditorList list{r.list_length(), false, r.list_length()};
    if (gets_fifth_line(kind, list.loaded)) {
        list.fifth_given = true;
        list.end = list.loaded + 1;
        while (list.end < r.loaded() && r.slot(list.end).kept != 0) {
            ++list.end;
        }
    }
    return list;
}

// A line that keeps nothing, told when nothing after it is lost: only the line itself goes.
void find_dropped_line(const PieceRecord& p, bool utf8, Findings& f) {
    if (!p.drops_comment()) {
        find_zero_byte(p, f);
    } else if (p.column == 0) {
        f.add(p.line, Severity::Note, "a save drops this comment line: %s",
              quote(p.text.data(), p.body(), utf8).c_str());
    } else {
        f.add(p.line, Severity::Note, "a save drops the comment from character %zu on: %s",
              p.column + 1, quote(p.text.data(), p.body(), utf8).c_str());
    }
}

// A slot left empty ends the list: the loaded lines after it are neither shown nor written.
void find_list_end(const ListReading& r, std::size_t n, bool utf8, Findings& f) {
    if (n >= r.loaded()) {
        return;
    }
    const PieceRecord& p = r.slot(n);
    const std::size_t hidden = r.first_hidden(n);
    const char first = p.text[0];
    if (hidden == r.loaded()) {
        find_dropped_line(p, utf8, f);
        return;
    }
    const char* what = first == ';' ? "\";\"" : first == ' ' ? "a space" : "a zero byte";
    FindingText text{};
    TextBuilder b(text.data(), text.size());
    b.add("the list ends here (");
    if (p.column == 0) {
        b.add("the line starts with %s", what);
    } else {
        b.add("character %zu is %s", p.column + 1, what);
    }
    b.add("): ");
    const PieceRecord& h = r.slot(hidden);
    const bool plural = describe_lines(b, h.line, h.column, r.slot(r.loaded() - 1).line);
    b.add(" %s neither shown nor saved", plural ? "are" : "is");
    f.add(p.line, Severity::Warning, "%s", b.text());
}

// The fifth line the editor gives a defaults list of four: it takes the place of what the file
// held in that slot, and uncovers the lines that slot hid.
void find_given_fifth(const ListReading& r, const EditorList& list, bool utf8, Findings& f) {
    if (list.loaded < r.loaded() && !editor_blank(r, list.loaded)) {
        find_dropped_line(r.slot(list.loaded), utf8, f);
    }
    if (list.end <= list.loaded + 1) {
        return;
    }
    const PieceRecord& first = r.slot(list.loaded + 1);
    FindingText text{};
    TextBuilder b(text.data(), text.size());
    const bool plural = describe_lines(b, first.line, first.column, r.slot(list.end - 1).line);
    b.add(" %s shown from the editor's second screen on, after the fifth line it gives, and "
          "saved: a save writes %zu lines, not %s",
          plural ? "are" : "is", list.end, DEFAULTS_SETTING_COUNT_WORD);
    f.add(first.line, Severity::Warning, "%s", b.text());
}

void find_unloaded(const ListReading& r, Findings& f) {
    if (!r.has_unloaded()) {
        return;
    }
    FindingText text{};
    TextBuilder b(text.data(), text.size());
    const bool plural = describe_lines(b, r.unloaded_line(), r.unloaded_column(), r.last_line());
    b.add(" %s past the twentieth line: not loaded, and lost when the file is saved",
          plural ? "are" : "is");
    f.add(r.unloaded_line(), Severity::Warning, "%s", b.text());
}

void find_text_end(const ListReading& r, Findings& f) {
    if (r.ended_by_ctrl_z()) {
        const std::uintmax_t after = r.bytes_after_ctrl_z();
        if (after == 0) {
            f.add(r.ctrl_z_line(), Severity::Note,
                  "the file ends with a Ctrl-Z, which a save does not write");
        } else if (r.cut_at_limit()) {
            f.add(r.ctrl_z_line(), Severity::Warning,
                  "a Ctrl-Z ends the text here: more than %ju bytes after it are not read, and "
                  "lost when the file is saved",
                  after);
        } else if (after == 1) {
            f.add(r.ctrl_z_line(), Severity::Warning,
                  "a Ctrl-Z ends the text here: the byte after it is not read, and lost when the "
                  "file is saved");
        } else {
            f.add(r.ctrl_z_line(), Severity::Warning,
                  "a Ctrl-Z ends the text here: the %ju bytes after it are not read, and lost "
                  "when the file is saved",
                  after);
        }
    }
    if (r.cut_at_limit() && !r.ended_by_ctrl_z()) {
        f.add(r.last_line(), Severity::Note,
              "the file goes on past the 64 KiB a check reads: the rest is not looked at");
    }
    if (r.trailing_stray_crs() > 0) {
        f.add(r.ctrl_z_line(), Severity::Note,
              "a CR with no LF after it ends the file: it is dropped, and a save does not write "
              "it");
    }
}

// Consecutive lines that share a note, told as one finding.
class LineRun {
  public:
    enum Kind { NONE, LF_ALONE, NO_LINE_END, STRAY_CR };

    LineRun(Kind kind, Findings& f) : kind_(kind), findings_(f) {}
    ~LineRun() { flush(); }
    LineRun(const LineRun&) = delete;
    LineRun& operator=(const LineRun&) = delete;

    void add(std::size_t line, std::size_t crs = 1) {
        if (count_ > 0 && line != last_ + 1) {
            flush();
        }
        if (count_ == 0) {
            first_ = line;
        }
        last_ = line;
        ++count_;
        crs_ += crs;
    }

  private:
    void flush() {
        if (count_ == 0) {
            return;
        }
        FindingText text{};
        TextBuilder b(text.data(), text.size());
        const bool lines = describe_lines(b, first_, 0, last_);
        switch (kind_) {
        case LF_ALONE:
            b.add(" end%s with LF alone: a save ends %s with CR LF", lines ? "" : "s",
                  lines ? "them" : "it");
            break;
        case NO_LINE_END:
            b.add(" %s no line end: a save ends %s with CR LF", lines ? "have" : "has",
                  lines ? "them" : "it");
            break;
        default:
            b.add(
                " hold%s %s with no LF after %s: the editor drops %s, and a save does not write %s",
                lines ? "" : "s", crs_ > 1 ? "CRs" : "a CR", crs_ > 1 ? "them" : "it",
                crs_ > 1 ? "them" : "it", crs_ > 1 ? "them" : "it");
            break;
        }
        findings_.add(first_, Severity::Note, "%s", b.text());
        count_ = 0;
        crs_ = 0;
    }

    Kind kind_;
    Findings& findings_;
    std::size_t first_ = 0;
    std::size_t last_ = 0;
    std::size_t count_ = 0;
    std::size_t crs_ = 0;
};

// Lines a save writes with other bytes than they hold: their line ends, and CRs the text mode
// drops.
void find_line_ends(const ListReading& r, const EditorList& list, Findings& f) {
    LineRun lf_alone(LineRun::LF_ALONE, f);
    LineRun no_end(LineRun::NO_LINE_END, f);
    LineRun stray(LineRun::STRAY_CR, f);
    std::size_t stray_crs = 0;
    for (std::size_t k = 0; k < list.end; ++k) {
        if (!list.holds_text_of(k)) {
            continue;
        }
        const PieceRecord& p = r.slot(k);
        stray_crs += p.trace.stray_crs;
        if (!r.last_of_line(k)) {
            continue;
        }
        if (!p.ends_line) {
            no_end.add(p.line);
        } else if (!p.trace.crlf) {
            lf_alone.add(p.line);
        }
        if (stray_crs > 0) {
            stray.add(p.line, stray_crs);
        }
        stray_crs = 0;
    }
}

// Long lines and cuts in the list's slots [from, to).
void find_in_lines(const ListReading& r, std::size_t from, std::size_t to, bool utf8, Findings& f) {
    for (std::size_t i = from; i < to;) {
        std::size_t end = i;
        while (end < to && r.slot(end).line == r.slot(i).line) {
            ++end;
        }
        find_long_line(r, i, end, f);
        for (std::size_t k = i; k < end; ++k) {
            find_cut(r.slot(k), utf8, f);
        }
        i = end;
    }
}

} // namespace

void find_in_reading(const ListReading& reading, FileKind kind, bool utf8, Findings& findings) {
    const EditorList list = editor_list(reading, kind);
    find_in_lines(reading, 0, list.loaded, utf8, findings);
    if (list.fifth_given) {
        find_given_fifth(reading, list, utf8, findings);
        find_in_lines(reading, list.loaded + 1, list.end, utf8, findings);
    }
    find_list_end(reading, list.end, utf8, findings);
    find_unloaded(reading, findings);
    find_text_end(reading, findings);
    find_line_ends(reading, list, findings);
    if (kind == KIND_DEFAULT) {
        find_in_defaults(reading, list.loaded, utf8, findings);
    }
    findings.sort_by_line();
}

std::error_code check_list_file(const char* name, FileKind kind, bool utf8, Findings& findings) {
    ListReading reading;
    if (const std::error_code error = read_list_pieces(name, reading)) {
        return error;
    }
    if (reading.read_error()) {
        return reading.read_error();
    }
    find_in_reading(reading, kind, utf8, findings);
    return {};
}
