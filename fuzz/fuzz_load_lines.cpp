// The loader over arbitrary file bytes. Checks that the line table holds what the loading rules
// give (an independent, plain reading of them below), that no slot holds more than 59 characters
// and its line end, and that writing the list, loading it and writing it again gives the same
// bytes. The check's reading of the same bytes must hold the same slots, and its findings must
// come out of any file.
#include "check/check_list.hpp"
#include "files/file_error.hpp"
#include "files/list_file.hpp"
#include "files/read_bound.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

int file_holding(const void* data, std::size_t size) {
    const int fd = memfd_create("list", MFD_CLOEXEC);
    require(fd >= 0, "memfd_create");
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        require(n > 0, "writing the test file");
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

LineTable load(const void* data, std::size_t size) {
    LineTable table;
    for (LineSlot& slot : table) {
        slot.fill('x'); // loading must clear what was there
    }
    const int fd = file_holding(data, size);
    load_lines(table, fd);
    close(fd);
    return table;
}

std::string write(LineTable& table) {
    const ListText text = encode_list(table);
    return {text.bytes.data(), text.size};
}

// The loading rules read plainly: CR dropped, Ctrl-Z ends the text, lines of at most 79
// characters with their LF, each cut at its first ';', space or zero byte and to 59 characters;
// nothing read past READ_MAX bytes, and a text that has not filled the list by then is no list.
std::vector<std::string> expected_slots(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> slots;
    std::size_t i = 0;
    bool ended = false;
    while (slots.size() < LINE_TABLE_SIZE && !ended) {
        std::string piece;
        while (piece.size() < 79 && (piece.empty() || piece.back() != '\n')) {
            if (i == size || (i < READ_MAX && data[i] == 0x1A)) {
                ended = true;
                break;
            }
            if (i == READ_MAX) {
                return std::vector<std::string>(LINE_TABLE_SIZE);
            }
            const char c = static_cast<char>(data[i++]);
            if (c != '\r') {
                piece += c;
            }
        }
        if (piece.empty()) {
            break;
        }
        piece = piece.substr(0, piece.find_first_of(std::string("; \0", 3)));
        slots.push_back(piece.substr(0, LINE_TEXT_MAX));
    }
    slots.resize(LINE_TABLE_SIZE);
    return slots;
}

void check_slots(const LineTable& table, const std::vector<std::string>& expected) {
    for (std::size_t i = 0; i < LINE_TABLE_SIZE; ++i) {
        const LineSlot& slot = table[i];
        const std::size_t n = strnlen(slot.data(), slot.size());
        require(n < slot.size(), "a slot without its terminator");
        require(std::string(slot.data(), n) == expected[i], "a slot differs from the rules");
        const std::size_t body = n > 0 && slot[n - 1] == '\n' ? n - 1 : n;
        require(body <= LINE_TEXT_MAX, "more than 59 characters in a slot");
        for (std::size_t j = n; j < slot.size(); ++j) {
            require(slot[j] == '\0', "bytes left after a slot's text");
        }
    }
}

// What a saved file may look like: at most 20 lines, each ended by CR LF, no other CR or LF, no
// Ctrl-Z, and at most 59 characters in a line.
void check_written(const std::string& bytes) {
    std::size_t lines = 0;
    std::size_t length = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        require(c != 0x1A, "a Ctrl-Z in a saved file");
        if (c == '\r') {
            require(i + 1 < bytes.size() && bytes[i + 1] == '\n', "a CR without its LF");
            ++i;
            ++lines;
            length = 0;
            continue;
        }
        require(c != '\n', "an LF without its CR");
        require(++length <= LINE_TEXT_MAX, "a saved line longer than 59 characters");
    }
    require(length == 0, "a last line without its line end");
    require(lines <= LINE_TABLE_SIZE, "more than 20 lines saved");
}

} // namespace

// The check reads the list the table holds, slot for slot.
void check_reading(const LineTable& table, const std::uint8_t* data, std::size_t size) {
    const int fd = file_holding(data, size);
    ListReading reading;
    read_pieces(fd, reading);
    close(fd);
    if (reading.read_error() == FileError::NoList) {
        require(list_length(table) == 0, "the check refuses a list the editor loads");
        return;
    }
    require(reading.list_length() == list_length(table), "the check lists another length");
    for (std::size_t i = 0; i < reading.loaded(); ++i) {
        const PieceRecord& slot = reading.slot(i);
        require(std::string(slot.text.data(), slot.kept) == table[i].data(),
                "the check reads another slot");
    }
    static Findings findings;
    for (const FileKind kind : {KIND_DEFAULT, KIND_EXCLUDE}) {
        for (const bool utf8 : {false, true}) {
            findings.clear();
            find_in_reading(reading, kind, utf8, findings);
            for (std::size_t i = 1; i < findings.size(); ++i) {
                require(findings[i - 1].line <= findings[i].line, "findings out of line order");
            }
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LineTable table = load(data, size);
    check_slots(table, expected_slots(data, size));
    check_reading(table, data, size);
    const std::string first = write(table);
    check_written(first);
    LineTable again = load(first.data(), first.size());
    require(write(again) == first, "write, load, write changed the bytes");
    return 0;
}
