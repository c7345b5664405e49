// Game review: every game of a PGN file searched move by move, written back
// as an annotated PGN file, an SVG chart of the evaluation and a web page
// beside the input (GAMES.pgn gives GAMES.annotated.pgn, GAMES.annotated.svg
// and GAMES.review.html).
//
// On a terminal a progress line is kept up to date in place; into a pipe
// only the result lines appear. The interrupt signal stops the review, and
// so does the end of the input the review watches; the games finished by
// then are written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Engine;
struct Game;

constexpr double DefaultReviewSeconds = 1.0;
constexpr double MaxReviewSeconds = 3600.0;

// The seconds per position in clock units, from text such as "2" or "0.5";
// false when the text is not a number above 0 and up to MaxReviewSeconds.
bool read_review_seconds(const char* text, int64_t& budget);

// The output name beside path: its ".pgn" (any case) replaced by ending,
// or ending appended.
std::string output_name(const std::string& path, const std::string& ending);
// output_name with ".annotated" + extension.
std::string annotated_name(const std::string& path, const std::string& extension);

// Which input a review watches for its end. An input that has ended
// before the review began (a closed pipe, /dev/null) does not count.
enum class ReviewInput {
    None,        // a batch run from a pipe or a file
    Descriptor,  // standard input itself, read and dropped (the mode word at a terminal)
    Reader,      // the command loop's queue of lines, whose lines wait for it
};

// Reviews the games of path with budget clock units per position. False
// when the file cannot be read or an output cannot be written (after saying
// so, before any search). The review never writes into its input and writes
// no log.
bool annotate_file(Game& game, const std::string& path, int64_t budget, ReviewInput input);

// The console command: "annotate GAMES.pgn [seconds]", the words of its line.
void command_annotate(Engine& engine, const std::vector<std::string>& words);
