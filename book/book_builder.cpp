#include "book/book_builder.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/tables.h"
#include "movegen/generate.h"
#include "movegen/notation.h"

namespace {

constexpr int UnknownWeight = -1;

struct Slot {
    BookMove move;
    int weight;      // UnknownWeight until a line gives it; 0 never stored
    int first_line;  // where the move first appeared
    std::string text;
};

struct Entry {
    BookCodes codes;
    std::vector<Slot> slots;
    bool stop = false;
    int first_line = 0;
    int pieces = 0;
    int undo_count = 0;  // the shallowest visit
    std::string fen;     // for messages
};

int promotion_code(int kind) {
    switch (promotion_piece(kind)) {
        case Queen:
            return BookPromoteQueen;
        case Rook:
            return BookPromoteRook;
        case Bishop:
            return BookPromoteBishop;
        case Knight:
            return BookPromoteKnight;
        default:
            return 0;
    }
}

bool is_coordinate_text(const std::string& t) {
    if (t.size() != 4 && t.size() != 5) return false;
    for (int i = 0; i < 4; i += 2)
        if (t[i] < 'a' || t[i] > 'h' || t[i + 1] < '1' || t[i + 1] > '8') return false;
    return t.size() == 4 || std::strchr("QRBNqrbn", t[4]) != nullptr;
}

bool read_number(const std::string& t, int& value) {
    if (t.empty() || t.size() > 6) return false;
    value = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

class Builder {
   public:
    Builder() { keyer_.keys = KeySource; }

    BookBuild run(const std::string& source) {
        std::istringstream in(source);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            const size_t hash = line.find('#');
            if (hash != std::string::npos) line.erase(hash);
            std::istringstream words(line);
            std::vector<std::string> tokens;
            for (std::string w; words >> w;) tokens.push_back(w);
            if (tokens.empty()) continue;
            if (!handle_line(tokens, number)) return std::move(build_);
        }
        finish();
        return std::move(build_);
    }

   private:
    // The board every line is played on, with the lists the move parser reads.
    struct Board {
        MoveRecord record;
        Position position{record};
        MoveStack move_stack;
        History history;
    };

    BookBuild build_;
    std::map<uint64_t, Entry> entries_;
    OpeningBook keyer_;
    std::unique_ptr<Board> board_ = std::make_unique<Board>();
    Position& position = board_->position;

    bool fail(int line, const std::string& what) {
        build_.error = line > 0 ? "line " + std::to_string(line) + ": " + what : what;
        build_.records.clear();
        return false;
    }

    bool handle_line(const std::vector<std::string>& tokens, int number) {
        if (tokens[0] == "positions" || tokens[0] == "min_pieces") {
            int value = 0;
            if (tokens.size() != 2 || !read_number(tokens[1], value))
                return fail(number, "expected '" + tokens[0] + " <number>'");
            (tokens[0] == "positions" ? build_.declared_positions : build_.min_pieces) = value;
            return true;
        }
        return play_line(tokens, number);
    }

    Entry& entry_here(int number, bool& ok) {
        const BookCodes codes = book_codes(position);
        const uint64_t key = book_key(keyer_, codes);
        auto [it, added] = entries_.try_emplace(key);
        Entry& e = it->second;
        ok = true;
        if (added) {
            e.codes = codes;
            e.first_line = number;
            char fen[128];
            write_fen(position, fen);
            e.fen = fen;
            e.undo_count = position.undo_count;
            for (int8_t c : codes.square) e.pieces += c != 0;
        } else if (position.undo_count < e.undo_count) {
            e.undo_count = position.undo_count;
        }
        if (!added && std::memcmp(&e.codes, &codes, sizeof codes) != 0) {
            ok = fail(number, "two different positions share a book key");
        }
        return e;
    }

    bool play_line(const std::vector<std::string>& tokens, int number) {
        read_fen(position, StartFen);
        board_->move_stack.reset_base();
        generate_moves(position, board_->move_stack, board_->history);
        for (size_t i = 0; i < tokens.size(); ++i) {
            const std::string& token = tokens[i];
            bool ok = true;
            if (token == "stop") {
                if (i + 1 != tokens.size()) return fail(number, "'stop' must end the line");
                Entry& e = entry_here(number, ok);
                if (!ok) return false;
                e.stop = true;
                return true;
            }

            const size_t slash = token.find('/');
            const std::string text = token.substr(0, slash);
            int weight = UnknownWeight;
            if (slash != std::string::npos &&
                (!read_number(token.substr(slash + 1), weight) || weight > BookMaxWeight))
                return fail(number, "bad weight in '" + token + "' (0..4)");
            if (!is_coordinate_text(text)) return fail(number, "not a move: '" + token + "'");

            Move move;
            if (!parse_move(position, board_->move_stack, text.c_str(), move))
                return fail(number, "'" + text + "' is not a move in this position (ply " +
                                        std::to_string(i + 1) + ")");
            const BookMove bm = make_book_move(square64_of(move.from), square64_of(move.to),
                                               promotion_code(move.kind));

            Entry& e = entry_here(number, ok);
            if (!ok) return false;
            Slot* slot = nullptr;
            for (Slot& s : e.slots)
                if (s.move == bm) slot = &s;
            if (slot == nullptr) {
                e.slots.push_back(Slot{bm, UnknownWeight, number, text});
                slot = &e.slots.back();
            }
            if (weight != UnknownWeight) {
                if (slot->weight != UnknownWeight && slot->weight != weight)
                    return fail(number, "'" + text + "' has weight " + std::to_string(weight) +
                                            " here but " + std::to_string(slot->weight) +
                                            " before");
                slot->weight = weight;
            }

            if (!make_move(position, move))
                return fail(number, "'" + text + "' leaves the king in check");
            position.ply = 1;
            generate_moves(position, board_->move_stack, board_->history);
        }
        return true;
    }

    void finish() {
        std::vector<BookRecord> records;
        BookRecord header{};
        header.key = static_cast<uint32_t>(build_.declared_positions);
        header.book_moves[0] = static_cast<BookMove>(build_.min_pieces);
        records.push_back(header);

        for (const auto& [key, e] : entries_) {
            BookRecord r{};
            r.key = key;
            int used = 0;
            for (const Slot& s : e.slots) {
                if (s.weight == UnknownWeight) {
                    fail(s.first_line, "'" + s.text + "' is never given a weight");
                    return;
                }
                if (s.weight == 0) continue;
                if (used == BookSlots) {
                    fail(s.first_line, "more than six moves stored for one position: " + e.fen);
                    return;
                }
                if (used > 0 && r.weights[used - 1] == BookMaxWeight) {
                    fail(s.first_line,
                         "'" + s.text + "' follows a weight-4 move, so it is never chosen");
                    return;
                }
                r.weights[used] = static_cast<uint8_t>(s.weight);
                r.book_moves[used] = s.move;
                ++used;
            }
            if (used == 0 && !e.stop) continue;  // only passed through
            if (used > 0 && e.stop) {
                fail(e.first_line, "a 'stop' position also has stored moves: " + e.fen);
                return;
            }
            if (e.pieces < build_.min_pieces) {
                fail(e.first_line, "a stored position has fewer than min_pieces pieces: " + e.fen);
                return;
            }
            if (e.undo_count >= BookUndoLimit) {
                fail(e.first_line,
                     "a stored position lies too deep for the book to be asked: " + e.fen);
                return;
            }
            records.push_back(r);
        }

        const int count = static_cast<int>(records.size()) - 1;
        if (count != build_.declared_positions) {
            fail(0, "the lines give " + std::to_string(count) + " positions, 'positions' says " +
                        std::to_string(build_.declared_positions));
            return;
        }
        build_.records = std::move(records);
    }
};

}  // namespace

BookBuild build_book(const std::string& source) {
    Builder builder;
    return builder.run(source);
}

std::string book_data_source(const std::vector<BookRecord>& records) {
    std::string out =
        "// Generated by tools/make_book from book/book_lines.txt; edit the lines, not this file.\n"
        "// Record 0 is the header (positions, minimum pieces); the rest are sorted by key.\n"
        "#include \"book/book.h\"\n\n"
        "const BookRecord BookData[BookRecordCount] = {\n";
    char buffer[200];
    for (const BookRecord& r : records) {
        std::snprintf(buffer, sizeof buffer,
                      "    {0x%016llxull, {0, 0, 0, 0, 0, 0}, {%d, %d, %d, %d, %d, %d}, "
                      "{0x%04x, 0x%04x, 0x%04x, 0x%04x, 0x%04x, 0x%04x}},\n",
                      static_cast<unsigned long long>(r.key), r.weights[0], r.weights[1],
                      r.weights[2], r.weights[3], r.weights[4], r.weights[5], r.book_moves[0],
                      r.book_moves[1], r.book_moves[2], r.book_moves[3], r.book_moves[4],
                      r.book_moves[5]);
        out += buffer;
    }
    out += "};\n";
    return out;
}
