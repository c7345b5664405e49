#include "core/personality.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>

Personality personality;

namespace {

// Fields 3 to 43 in file order.
constexpr int32_t Personality::*signed_fields[] = {
    &Personality::spare_3,
    &Personality::spare_4,
    &Personality::spare_5,
    &Personality::spare_6,
    &Personality::spare_7,
    &Personality::spare_8,
    &Personality::spare_9,
    &Personality::spare_10,
    &Personality::spare_11,
    &Personality::quiesce_margin,
    &Personality::threat_multiple,
    &Personality::threat_single,
    &Personality::queen_out_development,
    &Personality::rook_no_room,
    &Personality::rook_shut_in,
    &Personality::rook_seventh,
    &Personality::rook_defends,
    &Personality::rook_open_file,
    &Personality::rook_half_open_file,
    &Personality::rook_behind_passer,
    &Personality::bishop_trapped,
    &Personality::bishop_no_room,
    &Personality::bishop_pair,
    &Personality::spare_26,
    &Personality::isolated_pawn,
    &Personality::doubled_pawn,
    &Personality::backward_pawn,
    &Personality::unsupported_pawn,
    &Personality::half_isolated_pawn,
    &Personality::undeveloped_minor,
    &Personality::king_activity,
    &Personality::shelter_pawn_level,
    &Personality::shelter_pawn_two,
    &Personality::shelter_pawn_three,
    &Personality::shelter_pawn_none,
    &Personality::shelter_missing,
    &Personality::shelter_open,
    &Personality::shelter_open_centre,
    &Personality::spare_41,
    &Personality::spare_42,
    &Personality::king_no_flight,
};
static_assert(std::size(signed_fields) == PersonalityFieldCount - 2);

bool fits_unsigned(long long v) { return v >= 0 && v <= std::numeric_limits<uint32_t>::max(); }
bool fits_signed(long long v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The file's whole text, read only once the name proves to open a regular
// file of bounded size. Opening does not wait: a pipe without a writer
// would block an ordinary open.
PersonalityFile read_whole_file(const char* file_name, std::string& text) {
    const int fd = ::open(file_name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return PersonalityFile::Missing;
    PersonalityFile result = PersonalityFile::Read;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result = PersonalityFile::Missing;
    } else if (!S_ISREG(info.st_mode)) {
        result = PersonalityFile::NotRegular;
    } else if (info.st_size > PersonalityFileLimit) {
        result = PersonalityFile::TooLarge;
    } else {
        // The size can lie (files of /proc say 0) or grow meanwhile: read
        // one byte past the limit at most, whatever it said.
        text.resize(static_cast<size_t>(PersonalityFileLimit) + 1);
        size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = PersonalityFile::Missing;
                break;
            }
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        text.resize(got);
        if (result == PersonalityFile::Read && got > static_cast<size_t>(PersonalityFileLimit))
            result = PersonalityFile::TooLarge;
        else if (result == PersonalityFile::Read && text.find('\0') != std::string::npos)
            result = PersonalityFile::NotText;
    }
    ::close(fd);
    return result;
}

// The words of a text, one at a time.
class Words {
   public:
    explicit Words(const std::string& text) : text_(text) {}
    // Passes over the next word whole and keeps at most limit characters of
    // it; false at the end of the text. cut tells that it kept less.
    bool next(std::string& word, size_t limit, bool& cut) {
        while (at_ < text_.size() && is_space(text_[at_])) ++at_;
        const size_t start = at_;
        while (at_ < text_.size() && !is_space(text_[at_])) ++at_;
        cut = at_ - start > limit;
        word.assign(text_, start, cut ? limit : at_ - start);
        return at_ > start;
    }

   private:
    const std::string& text_;
    size_t at_ = 0;
};

// Longer than any number a field takes, with room for leading zeros.
constexpr size_t ValueLimit = 64;

// One entry: a label (only its first characters kept, it is never looked
// at), then a word that is a whole decimal number.
bool next_entry(Words& words, long long& value) {
    std::string label;
    std::string number;
    bool cut = false;
    if (!words.next(label, PersonalityLabelLimit, cut)) return false;
    if (!words.next(number, ValueLimit, cut) || cut) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(number.c_str(), &end, 10);
    return end != number.c_str() && *end == '\0' && errno == 0;
}

}  // namespace

PersonalityFile load_personality(const char* file_name, Personality& record) {
    std::string text;
    const PersonalityFile opened = read_whole_file(file_name, text);
    if (opened != PersonalityFile::Read) return opened;
    Words words(text);
    long long value = 0;
    int entries = 0;
    // The two hash masks, then the signed weights; the first bad entry ends it.
    for (uint32_t Personality::*mask :
         {&Personality::main_hash_mask, &Personality::pawn_hash_mask}) {
        if (!next_entry(words, value) || !fits_unsigned(value))
            return entries == 0 ? PersonalityFile::NoEntry : PersonalityFile::Read;
        record.*mask = static_cast<uint32_t>(value);
        ++entries;
    }
    for (int32_t Personality::*field : signed_fields) {
        if (!next_entry(words, value) || !fits_signed(value)) return PersonalityFile::Read;
        record.*field = static_cast<int32_t>(value);
    }
    return PersonalityFile::Read;
}

const char* personality_refusal(PersonalityFile result) {
    switch (result) {
        case PersonalityFile::Read:
            return "was read";
        case PersonalityFile::NoEntry:
            return "is not a personality file: it does not begin with a label and a number";
        case PersonalityFile::Missing:
            return "cannot be opened";
        case PersonalityFile::NotRegular:
            return "is not a regular file";
        case PersonalityFile::TooLarge:
            return "is too large for a personality file";
        case PersonalityFile::NotText:
            return "is not a personality file: it is not text";
    }
    return "cannot be read";
}

const char* const PersonalityLabels[PersonalityFieldCount] = {
    "main_hash_mask",
    "pawn_hash_mask",
    "spare_3",
    "spare_4",
    "spare_5",
    "spare_6",
    "spare_7",
    "spare_8",
    "spare_9",
    "spare_10",
    "spare_11",
    "quiesce_margin",
    "threat_multiple",
    "threat_single",
    "queen_out_development",
    "rook_no_room",
    "rook_shut_in",
    "rook_seventh",
    "rook_defends",
    "rook_open_file",
    "rook_half_open_file",
    "rook_behind_passer",
    "bishop_trapped",
    "bishop_no_room",
    "bishop_pair",
    "spare_26",
    "isolated_pawn",
    "doubled_pawn",
    "backward_pawn",
    "unsupported_pawn",
    "half_isolated_pawn",
    "undeveloped_minor",
    "king_activity",
    "shelter_pawn_level",
    "shelter_pawn_two",
    "shelter_pawn_three",
    "shelter_pawn_none",
    "shelter_missing",
    "shelter_open",
    "shelter_open_centre",
    "spare_41",
    "spare_42",
    "king_no_flight",
};

int32_t& personality_field(Personality& record, int position) {
    return record.*signed_fields[position - 3];
}

std::string personality_text(const Personality& record) {
    std::string text = std::string(PersonalityLabels[0]) + " " +
                       std::to_string(record.main_hash_mask) + "\n" + PersonalityLabels[1] + " " +
                       std::to_string(record.pawn_hash_mask) + "\n";
    for (int i = 3; i <= PersonalityFieldCount; ++i)
        text += std::string(PersonalityLabels[i - 1]) + " " +
                std::to_string(record.*signed_fields[i - 3]) + "\n";
    return text;
}

bool read_personality(const char* file_name) {
    switch (load_personality(file_name, personality)) {
        case PersonalityFile::Read:
        case PersonalityFile::NoEntry:
            return true;
        default:
            std::fputs("couldnt open ini file!", stdout);
            return false;
    }
}
