#include "book/book.h"

#include <ctime>

#include "board/tables.h"

OpeningBook opening_book;

namespace {

uint64_t random_state = 0;

// Book codes by PieceType (king .. pawn) for a white piece.
constexpr int8_t WhiteCode[6] = {6, 5, 4, 3, 2, 1};
constexpr int8_t CastlingRookCode = 7;
constexpr int8_t BlackOffset = 8;
constexpr int SideToMoveKey = 512;

// Set up while the program's globals are constructed, after the constant data.
struct BookSetup {
    BookSetup() { book_init(opening_book); }
} book_setup;

int count_moves(const BookRecord& record) {
    int n = 0;
    while (n < BookSlots && record.book_moves[n] != 0) ++n;
    return n;
}

bool ep_in_key(int ep) { return ep >= 16 && ep <= 47; }

}  // namespace

void book_seed(uint64_t seed) { random_state = seed; }

uint32_t book_random() {
    random_state += 0x9e3779b97f4a7c15ull;
    uint64_t z = random_state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<uint32_t>(z >> 32);
}

void book_init(OpeningBook& book) {
    book.keys = KeySource;
    book.records = BookData;
    book_seed(static_cast<uint64_t>(std::time(nullptr)));
    // The header is trusted only as far as the array reaches.
    const uint32_t count = static_cast<uint32_t>(BookData[0].key & 0xffffffffu);
    book.entry_count = count < BookRecordCount ? static_cast<int32_t>(count) : BookPositions;
    book.min_pieces = BookData[0].book_moves[0];
    book.found = BookRecord{};
    book.move_count = 0;
    book.mirrored = 0;
}

// The book knows the standard start only: Fischer random games never ask it.
bool book_allowed(const Position& p) { return p.undo_count < BookUndoLimit && !p.chess960; }

BookCodes book_codes(const Position& p) {
    BookCodes codes{};
    for (int i = 0; i < 64; ++i) {
        const SquareInfo& s = p.board[square0x88_of(i)];
        if (s.type == Empty || s.colour > Black) continue;
        int8_t code = WhiteCode[s.type];
        if (s.type == Rook && s.colour == White &&
            ((i == 0 && (p.castling & 0x2)) || (i == 7 && (p.castling & 0x1))))
            code = CastlingRookCode;
        if (s.type == Rook && s.colour == Black &&
            ((i == 56 && (p.castling & 0x8)) || (i == 63 && (p.castling & 0x4))))
            code = CastlingRookCode;
        if (s.colour == Black) code = static_cast<int8_t>(code + BlackOffset);
        codes.square[i] = code;
    }
    codes.side = static_cast<int8_t>(p.side_to_move);
    codes.ep = static_cast<int8_t>(p.ep_square == 0 ? 0 : square64_of(p.ep_square));
    return codes;
}

uint64_t book_key(const OpeningBook& book, const BookCodes& codes) {
    uint64_t key = 0;
    for (int i = 0; i < 64; ++i) {
        const int code = codes.square[i];
        if (code > 0 && code < 16) key ^= book.keys[64 * code + i];
    }
    if (codes.side == Black) key ^= book.keys[SideToMoveKey];
    if (ep_in_key(codes.ep)) key ^= book.keys[codes.ep];
    return key;
}

BookCodes mirror_codes(const BookCodes& codes) {
    BookCodes m{};
    for (int i = 0; i < 64; ++i)
        if (codes.square[i] != 0)
            m.square[mirror_square64(i)] = static_cast<int8_t>(codes.square[i] ^ BlackOffset);
    m.side = static_cast<int8_t>(codes.side ^ 1);
    m.ep = static_cast<int8_t>(ep_in_key(codes.ep) ? mirror_square64(codes.ep) : 0);
    return m;
}

int book_search(const OpeningBook& book, uint64_t key) {
    const int n = book.entry_count;
    if (n <= 0) return 0;
    const BookRecord* r = book.records;

    // Guess from the high word: the keys are spread evenly over their range.
    // Record 0 is the header, so the guess never starts there.
    const double high = static_cast<double>(static_cast<uint32_t>(key >> 32) / 2);
    int current = static_cast<int>(n * high * (1.0 / 2147483648.0));
    if (current < 1) current = 1;
    if (current > n) current = n;
    int step = (n >> 7) + 1;

    // Bracket with growing steps.
    int lo;
    int hi;
    if (r[current].key > key) {
        for (;;) {
            hi = current;
            current -= step;
            step *= 2;
            if (current <= 0) {
                lo = 1;
                break;
            }
            if (r[current].key <= key) {
                lo = current;
                break;
            }
        }
    } else {
        for (;;) {
            lo = current;
            current += step;
            step *= 2;
            if (current > n) {
                hi = n;
                break;
            }
            if (r[current].key >= key) {
                hi = current;
                break;
            }
        }
    }

    // Binary search inside the bracket.
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (key < r[mid].key)
            hi = mid - 1;
        else if (key > r[mid].key)
            lo = mid + 1;
        else
            return mid;
    }
    return 0;
}

int book_probe(OpeningBook& book, const BookCodes& codes) {
    int index = book_search(book, book_key(book, codes));
    if (index != 0) {
        book.found = book.records[index];
        book.mirrored = 0;
        book.move_count = count_moves(book.found);
        return 1;
    }

    // The colour-mirrored twin: its moves, mirrored back, are this position's.
    index = book_search(book, book_key(book, mirror_codes(codes)));
    if (index == 0) return 0;
    book.found = book.records[index];
    book.mirrored = 1;
    book.move_count = count_moves(book.found);
    for (int k = 0; k < book.move_count; ++k) {
        const BookMove m = book.found.book_moves[k];
        book.found.book_moves[k] =
            make_book_move(mirror_square64(book_move_from(m)), mirror_square64(book_move_to(m)),
                           book_move_promotion(m));
    }
    return 1;
}

namespace {
// True when the book holds moves for the position (in book.found).
bool book_has_moves(OpeningBook& book, const BookCodes& codes) {
    int pieces = 0;
    for (int8_t code : codes.square) {
        if (code < 0 || code > 15) return false;
        if (code != 0) ++pieces;
    }
    if (pieces < book.min_pieces) return false;
    return book_probe(book, codes) && book.move_count != 0;
}
}  // namespace

BookMove book_heaviest(OpeningBook& book, const BookCodes& codes) {
    if (!book_has_moves(book, codes)) return 0;
    int pick = 0;
    for (int k = 1; k < book.move_count; ++k)
        if (book.found.weights[k] > book.found.weights[pick]) pick = k;
    return book.found.book_moves[pick];
}

BookMove book_choose(OpeningBook& book, const BookCodes& codes) {
    if (!book_has_moves(book, codes)) return 0;

    // Each pass offers the slots in order, slot k with chance weight/4; after
    // a pass without a choice the book gives up with growing chance.
    int failed = 0;
    for (;;) {
        for (int k = 0; k < book.move_count; ++k) {
            const uint32_t r = book_random() & 3;
            if (r < book.found.weights[k]) return book.found.book_moves[k];
        }
        ++failed;
        const uint32_t r = book_random() & 3;
        if (static_cast<uint32_t>(failed) > r) return 0;
    }
}

void book_move_text(BookMove move, char* text) {
    static constexpr char promotion_letters[] = "  NBRQ";
    const int from = book_move_from(move);
    const int to = book_move_to(move);
    int n = 0;
    text[n++] = static_cast<char>('a' + (from & 7));
    text[n++] = static_cast<char>('1' + (from >> 3));
    text[n++] = static_cast<char>('a' + (to & 7));
    text[n++] = static_cast<char>('1' + (to >> 3));
    const int promotion = book_move_promotion(move);
    if (promotion >= BookPromoteKnight && promotion <= BookPromoteQueen)
        text[n++] = promotion_letters[promotion];
    text[n] = '\0';
}

void book_move(const Position& p, char* text, bool heaviest) {
    const BookMove move = heaviest ? book_heaviest(opening_book, book_codes(p))
                                   : book_choose(opening_book, book_codes(p));
    if (move == 0)
        text[0] = '\0';
    else
        book_move_text(move, text);
}
