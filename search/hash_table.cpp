#include "search/hash_table.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "board/make_move.h"

namespace {

static_assert(sizeof(TransSlot) == PrefetchSlotBytes && sizeof(TransSlot) == TableEntryBytes);

// The data word of an entry: its last eight bytes.
uint64_t data_word(const TransEntry& e) {
    uint64_t data;
    std::memcpy(&data, &e.score, sizeof data);
    return data;
}

// Data first, then the check: either order is sound, since a reader that
// sees one word new and one old finds a key that matches neither store.
void write_slot(TransSlot& slot, const TransEntry& e) {
    const uint64_t data = data_word(e);
    store_word(slot.data, data);
    store_word(slot.check, e.key ^ data);
}

// The depth written with a mate score: 65 less the distance to mate, kept
// inside the field's range for scores the search never produces.
int mate_depth(int stored_score) {
    int d = (stored_score < 0 ? -stored_score : stored_score) - MateDepthBase;
    if (d > 127) d = 127;
    if (d < -128) d = -128;
    return d;
}

// The clears work on the table they are given: the constructors must reach
// the object under construction through `this`, not through its global name.
// A cleared entry has every field zero but the empty move squares.
void clear_table(TransSlot* entries, uint64_t count) {
    // One whole-slot copy per slot: the table is cleared before every game
    // and benchmark position, and field-by-field stores cost several times more.
    // No search runs meanwhile.
    TransEntry blank_entry{};
    blank_entry.move_from = OffBoard;
    blank_entry.move_to = OffBoard;
    const TransSlot blank{blank_entry.key ^ data_word(blank_entry), data_word(blank_entry)};
#ifdef __SSE2__
    __m128i word;
    std::memcpy(&word, &blank, sizeof word);
    __m128i* out = reinterpret_cast<__m128i*>(entries);
    uint64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        _mm_storeu_si128(out + i, word);
        _mm_storeu_si128(out + i + 1, word);
        _mm_storeu_si128(out + i + 2, word);
        _mm_storeu_si128(out + i + 3, word);
    }
    for (; i < count; ++i) _mm_storeu_si128(out + i, word);
#else
    for (uint64_t i = 0; i < count; ++i) entries[i] = blank;
#endif
}

void clear_table(TransTable& table) {
    clear_table(table.entries, table.size());
    table.age = 4;
    table.usage = 0;
}

}  // namespace

constinit thread_local std::atomic<int32_t>* usage_counter [[gnu::tls_model("local-exec")]] =
    nullptr;

TransTable::TransTable() : KeyedTable(DefaultMainMask, "main") { clear_table(*this); }

void tt_resize(TransTable& t, uint32_t requested_mask) {
    t.reallocate(checked_mask(requested_mask, DefaultMainMask, "main"));
    tt_clear(t);
}

void tt_clear(TransTable& t) { clear_table(t); }

int tt_score(const TransEntry& entry, int at_ply) {
    int score = entry.score;
    if (score > MateThreshold) return score - at_ply;
    if (score < -MateThreshold) return score + at_ply;
    return score;
}

void tt_store(TransTable& t, const Position& p, int depth, int score, int bound, const Move& move,
              int threat) {
    const HashKey key = p.hash_key;
    // Mate scores are kept as distances from this position, so the entry
    // holds for the same position reached at any ply.
    if (score > MateThreshold) {
        score += p.ply;
        depth = mate_depth(score);
    } else if (score < -MateThreshold) {
        score -= p.ply;
        depth = mate_depth(score);
    }

    TransSlot& slot = tt_slot(t, key);
    // The replacement test reads the data word alone: a torn slot only
    // decides whether it is overwritten.
    const TransEntry old = decode_entry(0, load_word(slot.data));
    const bool current = entry_age(old) == t.age;
    if (current && old.depth > depth) return;  // a deeper result of this search stays

    if (!current) count_usage();
    TransEntry e{};
    e.key = key;
    e.score = static_cast<int16_t>(score);
    e.depth = static_cast<int8_t>(depth);
    e.flags = static_cast<uint8_t>((bound & BoundMask) | (threat & MateThreatFlag) | t.age);
    e.move_from = move.from;
    e.move_to = move.to;
    e.move_kind = move.kind;
    write_slot(slot, e);
}

void tt_touch(TransTable& t, TransEntry& entry) {
    if (entry_age(entry) == t.age) return;
    count_usage();
    entry.flags = static_cast<uint8_t>((entry.flags & ~AgeMask) | t.age);
    // Another thread may have stored another position there since the probe;
    // this entry is sound too, and takes the slot back.
    write_slot(tt_slot(t, entry.key), entry);
}

void tt_new_search(TransTable& t) {
    t.age += 4;
    if (t.age > AgeMask) t.age = 0;
    t.usage = 0;
}

uint32_t tt_usage_percent(const TransTable& t) {
    if (t.mask == 0) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<uint32_t>(t.usage)) * 100 /
                                 t.mask);
}
