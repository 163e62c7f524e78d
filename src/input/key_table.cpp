/*
 * Keeps the key sequences in one sorted array and finds them by narrowing a run of rows one byte
 * at a time. The constructor puts in the leads, learned sequences are sorted in among them, and a
 * lookup narrows from the full run. Every insertion must keep the order by bytes, because the
 * binary searches depend on it.
 */
#include "input/key_table.hpp"

#include "input/key_capabilities.hpp"

#include <algorithm>

KeyTable::KeyTable() {
    insert("\x1b", {}, KeyRule::Alt);
    insert("\x1b\x1b", {}, KeyRule::AltPrefix);
    insert("\x1b[", {}, KeyRule::Csi);
    insert("\x1bO", {}, KeyRule::Ss3);
    insert("\x1b[[", {}, KeyRule::LinuxFKey);
    insert("\x1b[M", {}, KeyRule::MouseX10);
}

// Checks no bounds itself: add() holds the length to MAX_LENGTH and the learned rows to CAPACITY,
// and the leads have their own LEADS slots.
void KeyTable::insert(std::string_view bytes, TermKey key, KeyRule rule) {
    KeyRow row;
    std::copy(bytes.begin(), bytes.end(), row.bytes.begin());
    row.length = static_cast<std::uint8_t>(bytes.size());
    row.key = key;
    row.rule = rule;
    // Sorted by bytes; a learned sequence before a lead of the same bytes.
    auto* const end = rows_.begin() + count_;
    auto* const at =
        std::lower_bound(rows_.begin(), end, row, [](const KeyRow& a, const KeyRow& b) {
            return a.view() < b.view() || (a.view() == b.view() && a.rule < b.rule);
        });
    std::move_backward(at, end, end + 1);
    *at = row;
    ++count_;
}

void KeyTable::add(std::string_view sequence, TermKey key) {
    // match() sets exact for learned rows only, so the bytes of a lead, such as ESC O, can still
    // be learned.
    if (sequence.size() < 2 || sequence.size() > MAX_LENGTH || sequence[0] != '\x1b' ||
        learned_ == CAPACITY || match(sequence).exact) {
        return;
    }
    insert(sequence, key, KeyRule::None);
    ++learned_;
}

bool KeyTable::learn(std::string_view capability, std::string_view sequence) {
    const auto key = key_for_capability(capability, sequence);
    if (!key) {
        return false;
    }
    // add() returns nothing, so a grown count is the sign that it took the sequence.
    const std::size_t before = learned_;
    add(sequence, *key);
    return learned_ != before;
}

KeyRows KeyTable::narrow(KeyRows rows, std::size_t depth, char32_t ch) const {
    if (ch > 0x7F) {
        return {rows.end, rows.end}; // every sequence is ASCII
    }
    // A row that ends at depth gives -1, in keeping with its place at the front of the run.
    const auto next = [depth](const KeyRow& row) {
        return row.length > depth ? static_cast<int>(static_cast<unsigned char>(row.bytes[depth]))
                                  : -1;
    };
    const int wanted = static_cast<int>(ch);
    const auto* const begin = rows_.begin() + rows.first;
    const auto* const end = rows_.begin() + rows.end;
    // With the leads alone, depth 1 and '[' narrow rows [1, 6) to [3, 6): ESC [, ESC [ M and ESC [
    // [.
    const auto* const lo =
        std::partition_point(begin, end, [&](const KeyRow& row) { return next(row) < wanted; });
    const auto* const hi =
        std::partition_point(lo, end, [&](const KeyRow& row) { return next(row) == wanted; });
    return {static_cast<std::uint16_t>(lo - rows_.begin()),
            static_cast<std::uint16_t>(hi - rows_.begin())};
}

LearnedMatch KeyTable::match(std::string_view bytes) const {
    KeyRows rows = all();
    for (std::size_t depth = 0; depth < bytes.size() && !rows.empty(); ++depth) {
        rows = narrow(rows, depth, static_cast<unsigned char>(bytes[depth]));
    }
    LearnedMatch result;
    for (std::size_t i = rows.first; i < rows.end; ++i) {
        // Rows still in the run begin with all of bytes, so a different length is a greater one.
        if (rows_[i].length != bytes.size()) {
            result.longer = true;
        } else if (rows_[i].rule == KeyRule::None) {
            result.exact = rows_[i].key;
        }
    }
    return result;
}
