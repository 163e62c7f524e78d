/*
 * Builds directories full of awkward entries, one builder function for each kind, and offers them
 * as a table of name and function. Looking up the table creates nothing: a builder works only when
 * called, and then in the current directory, as its paths are relative. The builders share one
 * signature, though only binary_files draws from the generator. not_files and hard_links throw if
 * a special entry or link cannot be made, as when its name is already taken, so they need a fresh
 * directory.
 */
#include "random/hostile_dirs.hpp"

#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes by length, so zero bytes inside the contents reach the file; binary mode keeps each CR LF
// as given.
void put(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + name);
    }
}

// Numbers its lines from 1: lines(2, "RO") gives "RO1 ; setting 1" and "RO2 ; setting 2", each
// ended by CR LF.
std::string lines(int count, const char* stem) {
    std::string out;
    for (int i = 1; i <= count; ++i) {
        out += stem + std::to_string(i) + " ; setting " + std::to_string(i) + "\r\n";
    }
    return out;
}

std::string noise(std::mt19937_64& rng, std::size_t size) {
    std::string out(size, '\0');
    for (char& c : out) {
        c = static_cast<char>(rng() & 0xFF);
    }
    return out;
}

// One ordinary file of each kind, so every menu choice finds something.
void one_of_each() {
    put("WORK.DFT", "C:\\\r\nD:\\BACKUP\r\nWORK\r\nXJB\r\n/v1440\r\n");
    put("WORK.XJB", "*.TMP\r\n*.BAK ; backups\r\n");
    put("WORK.JBK", "C:\\DATA\r\n");
}

void nothing_of_the_kind(std::mt19937_64&) {
    put("README.TXT", "no settings here\r\n");
    put("XJB", "a name without a dot\r\n");
    put("NOTE.XJB.BAK", "the extension is not the last one\r\n");
}

void one_each(std::mt19937_64&) {
    one_of_each();
}

// Makes three files for each number from 0, so 60 gives F0 to F59 and 180 files, and 61 adds the
// three named F60.
void many(int count) {
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        put("F" + n + ".XJB", "X" + n + "\r\n");
        put("F" + n + ".JBK", "J" + n + "\r\n");
        put("F" + n + ".DFT", lines(5, "D"));
    }
}

void sixty(std::mt19937_64&) {
    many(60);
}

void sixty_one(std::mt19937_64&) {
    many(61);
}

void long_names(std::mt19937_64&) {
    // 255 bytes, the most a POSIX name may hold, and one just under the 8.3 width.
    for (const char* ext : {".XJB", ".jbk", ".Dft"}) {
        put(std::string(251, 'n') + ext, lines(3, "L"));
        put("TWELVECHARS" + std::string(ext), lines(5, "T"));
    }
}

void odd_names(std::mt19937_64&) {
    put("\x1b[2J\x1b]0;title\x07.XJB", "*.ESC\r\n");
    put("two\nlines.XJB", "*.LF\r\n");
    put("carriage\rreturn.JBK", "C:\\CR\r\n");
    // Not valid UTF-8: 0xFF and 0xFE never occur in it, and 0xC3 needs a continuation byte where
    // the parenthesis stands.
    put("\xff\xfe\xc3(.JBK", "C:\\BAD-UTF8\r\n");
    put("back\bspace\t.DFT", lines(5, "B"));
    put(" .XJB", "*.SPACE\r\n");
    put(".XJB", "*.HIDDEN\r\n");
    put("-n.DFT", lines(4, "N"));
}

void binary_files(std::mt19937_64& rng) {
    // The length, 0 to 4999 here, is drawn before the bytes, and all three files share one
    // generator, so reordering these calls changes what a given seed produces.
    put("RANDOM.XJB", noise(rng, rng() % 5000));
    put("RANDOM.JBK", noise(rng, rng() % 300));
    put("RANDOM.DFT", noise(rng, rng() % 600));
    put("ZEROS.XJB", std::string(4096, '\0'));
    put("NO-LINE-ENDS.JBK", std::string(65536, 'w'));
    put("CTRL-Z.DFT", "C:\\\r\n\x1a\r\nD:\\\r\n");
    put("EMPTY.XJB", "");
}

void not_files(std::mt19937_64&) {
    one_of_each();
    // A symlink may be made before its target exists, so LINK.DFT can precede real-target.dat;
    // GONE.XJB stays dangling, and LOOP.XJB points to itself and never resolves.
    if (mkfifo("PIPE.XJB", 0644) != 0 || mkfifo("PIPE.DFT", 0644) != 0 ||
        mkdir("FOLDER.JBK", 0755) != 0 || mkdir("FOLDER.XJB", 0755) != 0 ||
        symlink("nowhere", "GONE.XJB") != 0 || symlink("FOLDER.JBK", "TOFOLDER.JBK") != 0 ||
        symlink("PIPE.XJB", "TOPIPE.XJB") != 0 || symlink("real-target.dat", "LINK.DFT") != 0 ||
        symlink("LINK.DFT", "CHAIN.DFT") != 0 || symlink("LOOP.XJB", "LOOP.XJB") != 0) {
        throw std::runtime_error("cannot make the special entries");
    }
    put("real-target.dat", lines(5, "R"));
    put("READONLY.XJB", lines(2, "RO"));
    // Comes after the write, because an existing file with mode 0444 would refuse an ordinary
    // user's open for writing.
    chmod("READONLY.XJB", 0444);
}

void defaults_lengths(std::mt19937_64&) {
    put("THREE.DFT", lines(3, "P"));
    put("FOUR.DFT", lines(4, "P"));
    put("FIVE.DFT", lines(5, "P"));
    put("SIX.DFT", lines(6, "P"));
    // Six lines, of which the fifth holds nothing but text after a semicolon.
    put("GAP.DFT", "P1\r\nP2\r\nP3\r\nP4\r\n;five\r\nP6\r\n");
    put("TWENTY.XJB", lines(20, "X"));
    put("TWENTY.JBK", lines(25, "J"));
}

// Files with a second name, which a save writes in place.
void hard_links(std::mt19937_64&) {
    one_of_each();
    put("LONG.XJB", lines(20, "LONG"));
    if (link("WORK.XJB", "TWIN.XJB") != 0 || link("WORK.DFT", "twin-of-work.dft") != 0 ||
        link("LONG.XJB", "long-twin") != 0) {
        throw std::runtime_error("cannot make the hard links");
    }
}

} // namespace

const std::vector<HostileDir>& hostile_dirs() {
    static const std::vector<HostileDir> dirs = {
        {"nothing_of_the_kind", nothing_of_the_kind},
        {"one_each", one_each},
        {"sixty", sixty},
        {"sixty_one", sixty_one},
        {"long_names", long_names},
        {"odd_names", odd_names},
        {"binary_files", binary_files},
        {"not_files", not_files},
        {"defaults_lengths", defaults_lengths},
        {"hard_links", hard_links},
    };
    return dirs;
}
