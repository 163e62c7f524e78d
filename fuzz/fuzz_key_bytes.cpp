// The key decoder fed the terminal's bytes, as the read loop hands them over, over arbitrary
// input. The input is read as segments: a run of bytes (any at all, in UTF-8 or the C locale's
// reading) closed by a pause, or foreign bytes (any byte past ASCII) and then plain text with no
// pause between. Checks: what comes out is a byte or a 0 and scan code pair, never half of one;
// after a pause nothing is held; and foreign bytes cost only themselves: the text after them
// comes out whole, at the end of what they gave.
#include "decoded_keys.hpp"
#include "input/key_decoder.hpp"

#include <clocale>
#include <cstdint>
#include <vector>

namespace {

class Run {
  public:
    Run(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
        decoder_.table().learn("kcuf1", "\x1b"
                                        "C");
        decoder_.table().learn("kf2", "\x1b[1~Q");
    }

    void all() {
        while (pos_ < size_) {
            const std::uint8_t op = take();
            if ((op & 0x80) != 0) {
                decoder_.read_bytes_as((op & 0x40) != 0 ? ByteCharset::Locale : ByteCharset::Utf8);
            }
            if ((op & 0x20) != 0) {
                foreign_then_text(op & 0x1F);
            } else {
                noise(op & 0x1F);
            }
        }
    }

  private:
    std::uint8_t take() { return pos_ < size_ ? data_[pos_++] : 0; }

    Bytes feed_byte(std::uint8_t byte) {
        require(!decoder_.has_byte(), "fed while bytes were waiting");
        decoder_.feed_byte(byte);
        return read_out();
    }

    Bytes quiet() {
        decoder_.feed(InputEvent::quiet());
        Bytes out = read_out();
        require(!decoder_.needs_quiet(), "a pause left part of a key held");
        return out;
    }

    Bytes read_out() { return read_whole_keys(decoder_); }

    void noise(int length) {
        for (int i = 0; i <= length && pos_ < size_; ++i) {
            feed_byte(take());
        }
        quiet();
    }

    // Foreign bytes give nothing below 0x80 (a stand-in gives nothing, a character of CP437 its
    // byte past 127), so the text's bytes end what comes out.
    void foreign_then_text(int length) {
        Bytes out;
        const auto add = [&out](const Bytes& got) {
            out.insert(out.end(), got.begin(), got.end());
        };
        for (int i = 0; i <= length && pos_ < size_; ++i) {
            add(feed_byte(static_cast<std::uint8_t>(take() | 0x80)));
        }
        const Bytes text = {'C', ':', '\\', 'x', '\r'};
        for (const std::uint8_t byte : text) {
            add(feed_byte(byte));
        }
        add(quiet());
        require(out.size() >= text.size() &&
                    Bytes(out.end() - static_cast<long>(text.size()), out.end()) == text,
                "foreign bytes cost the text after them");
        for (std::size_t i = 0; i + text.size() < out.size(); ++i) {
            require(out[i] >= 0x80, "foreign bytes gave a byte of ASCII");
        }
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    KeyDecoder decoder_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool c_locale = std::setlocale(LC_ALL, "C") != nullptr;
    require(c_locale, "the C locale");
    Run(data, size).all();
    return 0;
}
