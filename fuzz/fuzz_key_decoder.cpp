// The key decoder over arbitrary terminal input. The input is read as segments: a well-formed
// key from the table below, whose PC bytes are known, or a run of noise (any characters, named
// keys and pauses) closed by a pause, which puts the decoder back where a key starts. Checks:
// everything that comes out is a byte or a 0 and scan code pair, never half of a pair; a
// well-formed key gives exactly its bytes, however much noise stands around it; and after a
// pause nothing is held back. The decoder has a learned table, as with a real terminal.
#include "decoded_keys.hpp"
#include "input/key_decoder.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr int NAMED_KEYS = static_cast<int>(NamedKey::Center) + 1;

// Keys as a terminal sends them, with the bytes a PC keyboard gives for them.
struct Sequence {
    std::string_view sent;
    Bytes pc;
};
const Sequence SEQUENCES[] = {
    {"\x1b[A", {0, 0x48}},        // Up
    {"\x1b[1;5D", {0, 0x73}},     // Ctrl+Left
    {"\x1b[3~", {0, 0x53}},       // Delete
    {"\x1b[18~", {0, 0x41}},      // F7
    {"\x1b[20~", {0, 0x43}},      // F9
    {"\x1b[17;2~", {0, 0x59}},    // Shift+F6
    {"\x1b[24~", {0, 0x86}},      // F12
    {"\x1bOP", {0, 0x3B}},        // F1, SS3 form
    {"\x1b[[A", {0, 0x3B}},       // F1, Linux console form
    {"\x1bn", {0, 0x31}},         // Alt+N
    {"\x1bx", {0, 0x2D}},         // Alt+X
    {"\x1b\x1b[A", {0, 0x98}},    // Alt+Up, rxvt form
    {"\x1b[<0;3;4M", {}},         // a mouse report: no key at all
    {"\x1b[M !!", {}},            // an X10 mouse report
    {"\x1b[?1;2c", {}},           // an answer to a query
    {"\x1b[27;5;97~", {1}},       // Ctrl+A in xterm's modifyOtherKeys form
    {"\x1b[27;5;13~", {10}},      // Ctrl+Enter, the same
    {"\x1bOu", {0, 0x4C}},        // the keypad's 5 with NumLock off
    {"\x1bO5j", {0, 0x96}},       // Ctrl+KP*
    {"\x1b[57411;3u", {0, 0x37}}, // Alt+KP* in kitty's CSI u form
    {"\x1b"
     "C",
     {0, 0x4D}},           // Right, as the learned table below has it (a vt52's form)
    {"\x1bOZ", {0, 0x85}}, // F11 in a form only the learned table reads
};

// Key capabilities of a made-up terminal description, learned before the run: some agree with
// the grammar, some the grammar reads otherwise or not at all.
struct Capability {
    const char* name;
    std::string_view sequence;
};
const Capability LEARNED[] = {
    {"kcuu1", "\x1bOA"},
    {"kf1", "\x1bOP"},
    {"kf13", "\x1b[1;2P"},
    {"kLFT5", "\x1b[1;5D"},
    {"khome", "\x1b[1~"},
    {"kcuf1", "\x1b"
              "C"},
    {"kf11", "\x1bOZ"},
    {"kf2", "\x1b[1~Q"},
};

class Run {
  public:
    explicit Run(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
        for (const Capability& capability : LEARNED) {
            decoder_.table().learn(capability.name, capability.sequence);
        }
    }

    void all() {
        while (pos_ < size_) {
            const std::uint8_t op = take();
            if (op < 0xA0) {
                well_formed(op);
            } else {
                noise(op & 0x1F);
            }
        }
    }

  private:
    std::uint8_t take() { return pos_ < size_ ? data_[pos_++] : 0; }

    // A character code from the next bytes, high byte first: any value, valid or not.
    char32_t wide(int bytes) {
        char32_t c = 0;
        for (int i = 0; i < bytes; ++i) {
            c = c << 8 | take();
        }
        return c;
    }

    // Feeds one event and reads out what it completes, which must be whole keys.
    Bytes feed(const InputEvent& event) {
        require(!decoder_.has_byte(), "fed while bytes were waiting");
        decoder_.feed(event);
        return read_whole_keys(decoder_);
    }

    Bytes feed_all(const std::vector<InputEvent>& events) {
        Bytes out;
        for (const InputEvent& event : events) {
            const Bytes got = feed(event);
            out.insert(out.end(), got.begin(), got.end());
        }
        return out;
    }

    void expect(const std::vector<InputEvent>& events, const Bytes& pc) {
        require(feed_all(events) == pc, "a well-formed key came out wrong");
        require(!decoder_.needs_quiet(), "a well-formed key left the decoder waiting");
    }

    void well_formed(std::uint8_t op) {
        const std::uint8_t arg = take();
        switch (op % 6) {
        case 0: { // a printable character
            const auto c = static_cast<char32_t>(0x20 + arg % 95);
            expect({InputEvent::character(c)}, {static_cast<std::uint8_t>(c)});
            return;
        }
        case 1: { // a control byte other than Escape, or DEL
            const std::uint8_t c = arg % 33 == 32 ? 127 : arg % 32;
            if (c == 27) {
                expect({InputEvent::character(27), InputEvent::quiet()}, {27});
            } else if (c == 0) {
                expect({InputEvent::character(0)}, {0, 3});
            } else {
                expect({InputEvent::character(c)}, {c == 127 ? std::uint8_t{8} : c});
            }
            return;
        }
        case 2: { // a key the terminal library named, with any modifiers
            const TermKey key{static_cast<NamedKey>(arg % NAMED_KEYS),
                              static_cast<std::uint8_t>((arg >> 5) & 7)};
            const PcKey pc = pc_key_for(key);
            expect({InputEvent::named(key.key, key.modifiers)},
                   Bytes(pc.bytes.begin(), pc.bytes.begin() + pc.count));
            return;
        }
        case 3: { // an escape sequence, byte by byte
            const Sequence& s = SEQUENCES[arg % std::size(SEQUENCES)];
            std::vector<InputEvent> events;
            for (const char c : s.sent) {
                events.push_back(InputEvent::character(static_cast<unsigned char>(c)));
            }
            expect(events, s.pc);
            return;
        }
        case 4: // Escape on its own
            expect({InputEvent::character(27), InputEvent::quiet()}, {27});
            return;
        default: // a character outside ASCII
            expect({InputEvent::character(U'\u00E9')}, {0x82});
            return;
        }
    }

    // Anything at all, then the pause after which the decoder must hold nothing.
    void noise(int length) {
        for (int i = 0; i <= length && pos_ < size_; ++i) {
            const std::uint8_t b = take();
            if (b < 0xE0) {
                feed(InputEvent::character(b));
            } else if (b < 0xF0) {
                const std::uint8_t k = take();
                feed(InputEvent::named(static_cast<NamedKey>(k % NAMED_KEYS),
                                       static_cast<std::uint8_t>(b & 7)));
            } else if (b < 0xF8) {
                feed(InputEvent::character(wide(2)));
            } else if (b < 0xFF) {
                feed(InputEvent::quiet());
            } else {
                feed(InputEvent::character(wide(4)));
            }
        }
        feed(InputEvent::quiet());
        require(!decoder_.needs_quiet(), "a pause left part of a sequence held");
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    KeyDecoder decoder_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Run(data, size).all();
    return 0;
}
