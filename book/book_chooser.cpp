#include "book/book_chooser.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "board/make_move.h"
#include "book/book.h"
#include "book/polyglot_key.h"
#include "core/log.h"
#include "movegen/notation.h"

namespace {

// Polyglot squares run a1 = 0 .. h8 = 63, row by row from the first rank.
Square square_of(int polyglot_square) {
    return static_cast<Square>(16 * (7 - polyglot_square / 8) + polyglot_square % 8);
}

bool names_legal_move(Position& p, const MoveStack& s, const std::string& text) {
    Move m;
    if (!parse_move(p, s, text.c_str(), m)) return false;
    // The parser may match a plain move to a text with a stray promotion
    // letter; a book entry names exactly one move.
    const bool promotes = promotion_piece(m.kind) != Empty;
    if (promotes != (text.size() == 5)) return false;
    if (!make_move(p, m)) return false;
    unmake_move(p);
    return true;
}

}  // namespace

std::string polyglot_move_text(const Position& p, uint16_t move) {
    static constexpr char promotion_letters[] = " nbrq";
    const int promotion = polyglot_move_promotion(move);
    if (move == 0 || promotion > 4 || (move & 0x8000)) return "";
    const Square from = square_of(polyglot_move_from(move));
    Square to = square_of(polyglot_move_to(move));
    const SquareInfo& mover = p.board[from];
    const SquareInfo& target = p.board[to];
    // The king taking its own rook is castling: the king goes two squares
    // towards that rook.
    if (mover.type == King && target.type == Rook && mover.colour == target.colour &&
        row_of(from) == row_of(to))
        to = static_cast<Square>(from + (file_of(to) > file_of(from) ? 2 : -2));
    std::string text;
    text += static_cast<char>('a' + file_of(from));
    text += static_cast<char>('8' - row_of(from));
    text += static_cast<char>('a' + file_of(to));
    text += static_cast<char>('8' - row_of(to));
    if (promotion != 0) text += promotion_letters[promotion];
    return text;
}

BookChooser::BookChooser() : random_state_(static_cast<uint64_t>(std::time(nullptr))) {}

bool BookChooser::set_file(const std::string& path, std::string& message) {
    file_book_.close();
    if (path.empty()) {
        message = "book: the built-in book";
        return true;
    }
    std::string error;
    if (!file_book_.open(path, error)) {
        message = error + "; the built-in book is used";
        return false;
    }
    message = "book: " + path + " (" + std::to_string(file_book_.size()) + " entries)";
    return true;
}

bool BookChooser::set_option(const std::string& name, const std::string& value,
                             std::string& message) {
    if (name == "BookFile") return set_file(value, message);
    if (name == "BookBestMove") {
        const bool on = value == "1" || value == "true";
        if (!on && value != "0" && value != "false") {
            message = "option BookBestMove takes 1 or 0, not '" + value + "'";
            return false;
        }
        best_move_ = on;
        message.clear();
        return true;
    }
    const bool depth = name == "BookDepth";
    if (!depth && name != "BookMinWeight") {
        message = "no such option: " + name;
        return false;
    }
    const long least = depth ? 1 : 0;
    const long most = depth ? BookDepthMost : BookMinWeightMost;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || errno != 0 || n < least || n > most) {
        message = "option " + name + " takes " + std::to_string(least) + " to " +
                  std::to_string(most) + ", not '" + value + "'";
        return false;
    }
    (depth ? depth_ : min_weight_) = static_cast<int>(n);
    message.clear();
    return true;
}

uint64_t BookChooser::next_random() {
    // splitmix64: every bit uniform, so any range reduction below is fair
    // enough for weights of 16 bits.
    random_state_ += 0x9e3779b97f4a7c15ull;
    uint64_t z = random_state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::vector<BookCandidate> BookChooser::candidates(Position& p, const MoveStack& s) const {
    std::vector<BookCandidate> moves;
    if (!file_book_.is_open()) return moves;
    for (const PolyglotEntry& e : file_book_.find(polyglot_key(p))) {
        if (e.weight < min_weight_) continue;
        const std::string text = polyglot_move_text(p, e.move);
        if (text.empty() || !names_legal_move(p, s, text)) continue;
        moves.push_back(BookCandidate{text, e.weight});
    }
    return moves;
}

std::string BookChooser::choose(Position& p, const MoveStack& s) {
    if (!file_book_.is_open()) {
        if (!book_allowed(p)) return "";
        char text[16];
        book_move(p, text, best_move_);
        if (text[0] != '\0') log_stream << "book move " << text << " from the built-in book\n";
        return text;
    }

    // Book files are made from standard games: a Fischer random game plays
    // without them, as without the built-in book.
    if (p.chess960) return "";
    const int plies_played = p.undo_count - 1;
    if (plies_played >= 2 * depth_) return "";
    const std::vector<BookCandidate> moves = candidates(p, s);
    if (moves.empty()) return "";

    uint64_t total = 0;
    for (const BookCandidate& c : moves) total += c.weight;
    size_t pick = 0;
    if (best_move_ || total == 0) {
        // The first of the highest weight: file order breaks ties.
        for (size_t i = 1; i < moves.size(); ++i)
            if (moves[i].weight > moves[pick].weight) pick = i;
    } else {
        uint64_t r = next_random() % total;
        while (r >= moves[pick].weight) r -= moves[pick++].weight;
    }
    log_stream << "book move " << moves[pick].text << " from " << file_book_.path() << " (weight "
               << moves[pick].weight << " of " << total << ")\n";
    return moves[pick].text;
}
