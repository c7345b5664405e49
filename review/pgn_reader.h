// Reading PGN text: the games of a file with their tags, the moves of their
// main line as written, and their results. Comments ({...} and ; to the end
// of the line), variations, numeric annotation glyphs, move numbers and
// "%" escape lines are passed over; the moves themselves are judged later,
// against the board.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct PgnGame {
    std::vector<std::pair<std::string, std::string>> tags;  // in file order
    std::vector<std::string> moves;                         // main-line move texts
    std::string result = "*";  // the result that ends the movetext ("*" when none)
    int line = 1;              // the file line the game begins on
};

// Every game of the text, in order. Text that holds neither a tag nor a
// move gives no game; a game that the text ends before its result ends there.
std::vector<PgnGame> read_pgn(std::string_view text);

// The value of the first tag of that name, or "" when the game has none.
std::string tag_value(const PgnGame& game, std::string_view name);
