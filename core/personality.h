// The engine's tunable values: hash sizes, evaluation weights and one search
// margin. The record starts with the built-in values; a personality file can
// replace them, value by value in field order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// 43 values in file order. The first two are unsigned table masks; the spare
// fields are read and kept but nothing looks at them.
struct Personality {
    uint32_t main_hash_mask = 4194303;  // transposition entries - 1, of the form 2^k - 1
    uint32_t pawn_hash_mask = 65535;    // pawn entries - 1, of the form 2^k - 1
    int32_t spare_3 = 32;
    int32_t spare_4 = 3;
    int32_t spare_5 = 48;
    int32_t spare_6 = 64;
    int32_t spare_7 = 48;
    int32_t spare_8 = 48;
    int32_t spare_9 = 48;
    int32_t spare_10 = 32;
    int32_t spare_11 = 500;
    int32_t quiesce_margin = 100;
    int32_t threat_multiple = 40;
    int32_t threat_single = 20;
    int32_t queen_out_development = 4;
    int32_t rook_no_room = 15;
    int32_t rook_shut_in = 40;
    int32_t rook_seventh = 30;
    int32_t rook_defends = 5;
    int32_t rook_open_file = 15;
    int32_t rook_half_open_file = 10;
    int32_t rook_behind_passer = 30;
    int32_t bishop_trapped = 100;
    int32_t bishop_no_room = 15;
    int32_t bishop_pair = 40;
    int32_t spare_26 = 3;
    int32_t isolated_pawn = 30;
    int32_t doubled_pawn = 10;
    int32_t backward_pawn = 4;
    int32_t unsupported_pawn = 4;
    int32_t half_isolated_pawn = 4;
    int32_t undeveloped_minor = 7;
    int32_t king_activity = 4;
    int32_t shelter_pawn_level = 6;
    int32_t shelter_pawn_two = 9;
    int32_t shelter_pawn_three = 18;
    int32_t shelter_pawn_none = 20;
    int32_t shelter_missing = 21;
    int32_t shelter_open = 24;
    int32_t shelter_open_centre = 28;
    int32_t spare_41 = 20;
    int32_t spare_42 = 10;
    int32_t king_no_flight = 8;
};

constexpr int PersonalityFieldCount = 43;
static_assert(sizeof(Personality) == PersonalityFieldCount * sizeof(int32_t));

// The values the engine was first given, in file order: what the classic
// search plays with, whatever the built-in values above have become.
// personalities/classic.ini holds the same.
inline constexpr Personality ClassicPersonality{
    4194303u, 65535u, 32, 3, 48, 64, 48, 48,  48, 32, 500, 100, 40, 20, 4,
    15,       40,     30, 5, 15, 10, 30, 100, 15, 40, 3,   30,  10, 4,  4,
    4,        7,      4,  6, 9,  18, 20, 21,  24, 28, 20,  10,  8};

extern Personality personality;

// What became of a personality file. From Missing on the file is refused:
// nothing of it is taken.
enum class PersonalityFile {
    Read,        // entries read, up to the first bad one
    NoEntry,     // a text file, but its first entry is no label and value
    Missing,     // cannot be opened or read
    NotRegular,  // a folder, a device, a pipe or a socket
    TooLarge,    // longer than PersonalityFileLimit
    NotText,     // holds a zero byte (a program or other binary file)
};

// A personality file is a few kilobytes at most; a longer one is refused
// unread, so that no file can make the reader stall or fill the memory.
constexpr long PersonalityFileLimit = 1 << 20;
// A label is one word; no more of it than this is kept.
constexpr size_t PersonalityLabelLimit = 255;

// Checks what the name opens (a regular file no longer than the limit, no
// zero byte in it) and reads its label-value pairs into the record, in
// field order. A value that is not a whole number or is out of the field's
// range, or the end of the file, stops the reading; the fields from there
// on keep what they had. A refused file leaves the record as it was.
// Prints nothing.
PersonalityFile load_personality(const char* file_name, Personality& record);

// Why a refused file was refused, as the end of a sentence naming it
// ("is not a regular file").
const char* personality_refusal(PersonalityFile result);

// The labels of the fields in file order, as default.ini writes them.
extern const char* const PersonalityLabels[PersonalityFieldCount];
// The signed field at file position 3..43 of a record.
int32_t& personality_field(Personality& record, int position);
// The record as the text of a personality file: a "label value" line a field.
std::string personality_text(const Personality& record);

// The start-up reader of the global record: false, after printing "couldnt
// open ini file!", when the file cannot be opened or is refused.
bool read_personality(const char* file_name);
