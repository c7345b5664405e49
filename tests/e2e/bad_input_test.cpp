// Bad input of every kind, one table: commands with missing, negative, huge
// or non-numeric arguments, over-long lines, control and high bytes, garbage
// positions, broken test files, garbage personality files and moves at the
// edges of a game. Each case runs a fresh program; every output line must be
// one the case allows, the lines it requires must come in order, a closing
// "fen" must show the position the engine should hold, and the program must
// end with exit code 0 and no sanitizer report.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// A small default personality: small tables keep every start quick, and the
// file being there keeps "couldnt open ini file!" off the first line.
const Files small_tables = {{"default.ini", "main_hash 65535\npawn_hash 4095\n"}};

const std::string nothing = "(?!)";
const std::string unknown = "unkown command";
const std::string range = "enter size in Kbytes from 16 to 262144";
// The refused text is named after the colon when the line gave one.
const std::string refused = "tellusererror Illegal position(: .+)?";
const std::string thinking = R"(\s*\d+\s+-?\d+\s+-?\d+\s+\d+( .*)?)";
const std::string engine_move = "move [a-h][1-8][a-h][1-8][qrbn]?";
const std::string perft_line = R"(\d+ \d+ \d+)";
const std::string number = R"(-?\d+)";
const std::string any = ".*";

const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
// After the engine's first move as white from the start.
const std::string white_moved = R"(\S+ b KQkq -)";
const std::string any_fen = R"(\S+ [wb] \S+ \S+)";

std::string literal(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

Files with_file(const std::string& name, const std::string& content) {
    Files f = small_tables;
    f.emplace_back(name, content);
    return f;
}

std::vector<std::string> repeat(const std::string& pattern, int n) {
    return std::vector<std::string>(n, pattern);
}

std::vector<std::string> features() {
    return {"feature setboard=1",
            "feature reuse=0",
            "feature colors=1",
            "feature pause=0",
            "feature sigint=0",
            "feature sigterm=0",
            "feature time=1",
            "feature analyze=1",
            "feature ping=1",
            "feature myname=\"ZAR 1.0\"",
            "feature memory=1",
            "feature smp=1",
            "feature variants=\"normal,fischerandom\"",
            "feature option=\"OwnBook -check 1\"",
            "feature option=\"BookFile -file \"",
            "feature option=\"BookBestMove -check 0\"",
            "feature option=\"BookDepth -spin 20 1 255\"",
            "feature option=\"BookMinWeight -spin 1 0 65535\"",
            "feature option=\"Move Overhead -spin 50 0 5000\"",
            "feature option=\"Personality -file \"",
            "feature option=\"Tables -file \"",
            "feature option=\"MultiPV -spin 1 1 256\"",
            "feature option=\"UCI_LimitStrength -check 0\"",
            "feature option=\"UCI_Elo -spin 2000 800 2000\"",
            "feature option=\"Skill Level -spin 20 0 20\"",
            "feature option=\"Classic Search -check 0\"",
            "feature done=1"};
}

std::vector<std::string> concat(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> expect;   // patterns of lines that must come, in this order
    std::string allow = nothing;       // pattern every other line must match
    std::string fen = literal(start);  // pattern the last line must end with; "" = no last line
    Files files = small_tables;
    std::vector<std::string> args = {"xboard"};
    std::vector<std::string> files_after = {};  // files the run must leave behind
};

// A search with a bad time or depth setting must still produce a move.
Case search_case(const char* name, const std::string& setup) {
    return {name, "nobook\n" + setup + "go\nfen\n", {engine_move}, thinking, white_moved};
}

// A garbage personality must leave an engine that starts and plays.
Case personality_case(const char* name, const std::string& ini) {
    return {name,        "sd 2\nnobook\ngo\nfen\n", {engine_move}, any,
            white_moved, {{"default.ini", ini}}};
}

const std::string broken_suite =
    "# a comment line\n"
    "\n"
    "bm e4;\n"
    "garbage garbage bm Nf3; id \"garbage\";\n"
    "8/8/8/8/8/8/8/8 w - - bm Ke2; id \"no kings\";\n"
    "kkkkkkkk/kkkkkkkk/8/8/8/8/KKKKKKKK/KKKKKKKK w - - bm e4; id \"many kings\";\n" +
    std::string(100, 'Q') + " w - - bm Qa1; id \"queens\";\n" + "4k3/8/8/8/8/8/8/4K3 w - - bm " +
    std::string(500, 'K') + "; id \"long line\";\n" +
    "id \"id first\"; rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm e4;\n"
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm\n"
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm \n"
    "4k3/8/8/8/8/8/8/4K3 w - - bm Kd2 Ke2 Kf2 Kd1 Kf1 Kd2 Ke2 Kf2 Kd1 Kf1 Kd2; id ;;;;\n"
    "7k/5Q2/6K1/8/8/8/8/8 b - - bm Kh7; id \"stalemate\";\n"
    "\x01\x02\xff\x80 bm \x80\x81; id \x7f;\n"
    "4k3/8/8/8/8/8/8/4K3 b - - bm Kd7; id \"no line end\";";

const std::string suite_name = "tests/broken.epd";

std::vector<Case> cases() {
    std::vector<Case> c;

    // Numeric arguments: missing, negative, huge, non-numeric, out of range.
    c.push_back(
        {"hash sizes",
         "hash\nhash -5\nhash 99999999999\nhash abc\nhash 15\nhash 262145\nhash 16\nhash\nfen\n",
         concat({repeat(range, 6), repeat("main hash set to 1023 entries", 2)})});
    c.push_back({"pawn hash sizes",
                 "phash\nphash -5\nphash 99999999999\nphash abc\nphash 15\nphash 262145\nphash "
                 "1000\nphash\nfen\n",
                 concat({repeat(range, 6), repeat("pawn hash set to 32767 entries", 2)})});
    c.push_back({"perft depths",
                 "perft\nperft -3\nperft abc\nperft 2\nfen\n",
                 {R"(1 \d+ \d+)", R"(1 \d+ \d+)", R"(1 \d+ \d+)", R"(400 \d+ \d+)"}});
    c.push_back({"perft huge depth in a stalemate",
                 "setboard 7k/5Q2/6K1/8/8/8/8/8 b - -\nperft 99999\nfen\n",
                 {R"(0 \d+ \d+)"},
                 nothing,
                 literal("7k/5Q2/6K1/8/8/8/8/8 b - -")});
    c.push_back(
        {"search depths", "search\nsearch -5\nsearch abc\nsearch 99999\nfen\n", repeat(number, 8)});
    c.push_back({"play counts out of range",
                 "play 0\nplay 256\nplay -1\nplay abc\nplay 99999999999\nfen\n",
                 {}});
    c.push_back({"protover versions",
                 "protover\nprotover -1\nprotover abc\nprotover 99999999999\nfen\n",
                 concat({features(), features(), features(), features()})});
    c.push_back(search_case("st missing", "st\n"));
    c.push_back(search_case("st zero", "st 0\n"));
    c.push_back(search_case("st negative", "st -5\n"));
    c.push_back(search_case("st non-numeric", "st abc\n"));
    c.push_back(search_case("st huge", "st 99999999999\n"));
    c.push_back(search_case("sd zero", "sd 0\n"));
    c.push_back(search_case("sd negative", "sd -5\n"));
    c.push_back(search_case("sd non-numeric", "sd abc\n"));
    c.push_back(search_case("sd huge", "sd 99999999999\n"));
    c.push_back(search_case("level missing numbers", "level\nlevel 40\ntime 500\notim 500\n"));
    c.push_back(search_case("level non-numeric", "level abc def ghi\ntime 500\notim 500\n"));
    c.push_back(search_case("level negative", "level -1 -1 -1\ntime 500\notim 500\n"));
    c.push_back(
        search_case("level with minutes:seconds", "level 40 0:30 0\ntime 3000\notim 3000\n"));
    c.push_back(search_case("level huge",
                            "level 99999999999 99999999999 99999999999\ntime 500\notim 500\n"));
    c.push_back(search_case("level all zero", "level 0 0 0\ntime 500\notim 500\n"));
    c.push_back(search_case("time negative", "level 40 1 0\ntime -100\notim 100\n"));
    c.push_back(search_case("time zero", "level 40 1 0\ntime 0\notim 0\n"));
    c.push_back(search_case("time huge", "level 40 1 0\ntime 99999999999\notim 99999999999\n"));
    c.push_back(search_case("time and otim non-numeric", "level 40 1 0\ntime abc\notim abc\n"));
    c.push_back(search_case("time missing", "level 0 1 0\ntime\notim\n"));
    c.push_back(
        search_case("sudden death far behind", "level 0 1 0\ntime 100\notim 99999999999\n"));
    // One half-move left in the control with white to move: the divisor is 0.
    c.push_back(
        search_case("control count out of step", "level 1 1 0\ntime 500\notim 500\ne2e4\nundo\n"));

    // The mode words and the ends of input.
    c.push_back({"exit after xboard does nothing", "xboard\nexit\nfen\n", {"feature done=0", ""}});
    c.push_back({"exit without xboard ends", "exit\nfen\n", {}, nothing, ""});
    c.push_back({"quit ends", "xboard\nquit\nfen\n", {"feature done=0", ""}, nothing, ""});
    c.push_back({"bye ends", "bye\nfen\n", {}, nothing, ""});
    c.push_back({"last line without a line end", "fen", {}});

    // Positions the engine cannot hold are refused and change nothing.
    c.push_back({"setboard without a position", "setboard\nfen\n", {refused}});
    c.push_back({"setboard garbage",
                 "setboard garbage\nsetboard \x01\x02\x03 w - -\nfen\n",
                 {refused, refused}});
    c.push_back({"setboard without kings", "setboard 8/8/8/8/8/8/8/8 w - -\nfen\n", {refused}});
    c.push_back({"setboard with many kings",
                 "setboard kkkkkkkk/8/8/8/8/8/8/KKKKKKKK w - -\nfen\n",
                 {refused}});
    c.push_back({"setboard past the last square",
                 "setboard " + std::string(200, 'Q') + " w - -\nfen\n",
                 {refused}});
    c.push_back({"setboard with too many ranks",
                 "setboard 8/8/8/8/8/8/8/8/8/8/k6K w - -\nfen\n",
                 {refused}});
    c.push_back({"setboard with nine pawns",
                 "setboard 4k3/pppppppp/p7/8/8/8/8/4K3 w - -\nfen\n",
                 {refused}});
    c.push_back({"setboard with sixteen queens",
                 "setboard QQQQQQQQ/QQQQQQQQ/8/8/8/8/8/k6K w - -\nfen\n",
                 {refused}});
    c.push_back({"setboard with the side not to move in check",
                 "setboard 4k3/4R3/8/8/8/8/8/4K3 w - -\nfen\n",
                 {refused}});
    c.push_back({"setboard drops impossible rights",
                 "setboard 4k3/8/8/8/8/8/8/4K3 w KQkq e3\nfen\n",
                 {},
                 nothing,
                 literal("4k3/8/8/8/8/8/8/4K3 w - -")});
    c.push_back({"setboard with over-long fields",
                 "setboard 4k3/8/8/8/8/8/8/4K3 wwwwwwww KQkqKQkq e3e3e3\nfen\n",
                 {},
                 nothing,
                 literal("4k3/8/8/8/8/8/8/4K3 w - -")});
    c.push_back({"setboard keeps the fields left out",
                 "setboard 4k3/8/8/8/8/8/8/4K3 b - -\nsetboard 4k3/8/8/8/8/8/8/3K4\nfen\n",
                 {},
                 nothing,
                 literal("4k3/8/8/8/8/8/8/3K4 b - -")});
    c.push_back({"setboard with a pawn on the last rank",
                 "setboard P3k3/8/8/8/8/8/8/4K3 w - -\nperft 2\nfen\n",
                 {},
                 refused + "|" + perft_line,
                 "(" + literal("P3k3/8/8/8/8/8/8/4K3 w - -") + "|" + literal(start) + ")"});
    c.push_back({"setboard with junk between the fields",
                 "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR;;; w KQkq - 0 1\nfen\n",
                 {}});

    // A line longer than 255 characters is refused whole, with one reply.
    c.push_back({"line of 10000 characters", std::string(10000, 'x') + "\nfen\n", {unknown}});
    c.push_back({"move followed by 9996 characters",
                 "e2e4" + std::string(9996, 'x') + "\nfen\n",
                 {unknown},
                 nothing,
                 literal(start)});
    c.push_back({"quit after 255 characters", std::string(255, 'x') + "quit\nfen\n", {unknown}});
    c.push_back({"setboard of 300 characters",
                 "setboard " + std::string(300, 'p') + "\nfen\n",
                 {unknown},
                 nothing,
                 literal(start)});
    c.push_back({"runsuite with a 300-character name",
                 "runsuite " + std::string(300, 'a') + "\nfen\n",
                 {},
                 unknown,
                 literal(start)});
    c.push_back({"evalsuite with a 300-character name",
                 "evalsuite " + std::string(300, 'a') + "\nfen\n",
                 {},
                 unknown,
                 literal(start)});
    c.push_back(
        {"hash with a 300-digit size", "hash " + std::string(300, '9') + "\nfen\n", {unknown}});

    // Control bytes and bytes above 0x7f.
    {
        std::string controls;
        for (int b = 1; b < 0x20; ++b)
            if (b != '\n') controls += static_cast<char>(b);
        std::string high;
        for (int b = 0x80; b <= 0xff; ++b) high += static_cast<char>(b);
        c.push_back({"control bytes",
                     controls + "\n" + std::string("\x1b[A\n\r\n\tfen\t\n", 12) + "fen\n",
                     {unknown, unknown, literal(start)}});
        c.push_back({"high bytes",
                     high + "\n" + high.substr(0, 255) + "fen\nfen\n",
                     {unknown, unknown},
                     unknown});
        // A zero byte is a blank between words.
        c.push_back({"a zero byte starts a line",
                     std::string("\0fen\n", 5) + std::string("e2\0e4\n", 6) + "fen\n",
                     {literal(start)},
                     unknown});
        c.push_back({"line ends of CR LF",
                     "new\r\nforce\r\ne2e4\r\nfen\r\n",
                     {},
                     nothing,
                     literal("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -")});
    }

    // Broken test files, in the tests/ folder.
    c.push_back({"broken EPD suite and evaluation suite",
                 "sd 1\nrunsuite broken\nevalsuite broken\nevalsuite " + suite_name +
                     "\nsetboard " + start + "\nfen\n",
                 {},
                 any,
                 literal(start),
                 with_file(suite_name, broken_suite),
                 {"xboard"},
                 {"tests/right.epd", "tests/wrong.epd", "tests/evals.epd"}});
    c.push_back({"broken EPD suite from the command line",
                 "",
                 {},
                 any,
                 "",
                 with_file(suite_name, broken_suite),
                 {"broken", "1"},
                 {"tests/wrong.epd"}});
    c.push_back({"EPD suite that is missing",
                 "runsuite missing\nfen\n",
                 {},
                 nothing,
                 "(couldnt open file!)?" + literal(start)});

    // Personality files with garbage values.
    c.push_back(personality_case("personality of words only", "a b c d e f g h\n"));
    c.push_back(personality_case("personality empty", ""));
    c.push_back(
        personality_case("personality of bytes", std::string("\x01\xff\x00\x80 1 2 3\n", 11)));
    c.push_back(personality_case("personality with a 5000-character label",
                                 std::string(5000, 'L') + " 65535\n"));
    c.push_back(
        personality_case("personality with masks not of the form 2^k-1", "m 1000 p 1000\n"));
    c.push_back(personality_case("personality with one-entry tables", "m 0 p 0\n"));
    c.push_back(personality_case("personality with negative masks", "m -1 p -1\n"));
    {
        std::string past = "m 65535 p 4095";
        for (int i = 3; i <= 43; ++i) past += " v 99999999999";
        c.push_back(personality_case("personality with values past the range", past + "\n"));
    }
    {
        std::string extreme = "m 65535 p 4095";
        for (int i = 3; i <= 43; ++i) extreme += (i % 2 ? " v 2147483647" : " v -2147483648");
        c.push_back(personality_case("personality with extreme weights", extreme + "\n"));
    }
    c.push_back(
        {"personality on the command line that is garbage",
         "fen\n",
         {},
         any,
         literal(start),
         {{"default.ini", "m 65535 p 4095\n"}, {"my.ini", "\xff\xfe garbage 12 -99999999999999\n"}},
         {"xboard", "my.ini"}});

    // Moves at the edges of a game.
    c.push_back({"undo and remove with nothing to take back",
                 "undo\nremove\ne2e4\nremove\nundo\nundo\nfen\n",
                 {}});
    c.push_back({"illegal moves",
                 "e3e4\ne7e5\na1a1\ne2e5\ni2i4\ne9e4\nfen\n",
                 {"illegal move: e3e4", "illegal move: e7e5", "illegal move: a1a1",
                  "illegal move: e2e5", unknown, unknown}});
    c.push_back({"moves after the engine is mated",
                 "setboard rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq "
                 "-\ngo\ne2e4\ngo\nhint\nanalyze\nundo\nexit\nfen\n",
                 {"0-1 \\{Black mates\\}", "illegal move: e2e4", "0-1 \\{Black mates\\}"},
                 "Hint:.*|" + thinking,
                 literal("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -")});
    c.push_back({"moves after a stalemate",
                 "setboard 7k/5Q2/6K1/8/8/8/8/8 b - -\ngo\nh8g8\nfen\n",
                 {"1/2-1/2 \\{Stalemate\\}", "illegal move: h8g8"},
                 nothing,
                 literal("7k/5Q2/6K1/8/8/8/8/8 b - -")});
    c.push_back(
        {"moves after the engine mates",
         "setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - -\nsd 3\ngo\ng8h8\ngo\nundo\nfen\n",
         {"move a1a8", "1-0 \\{White mates\\}", "illegal move: g8h8", "1-0 \\{White mates\\}"},
         thinking,
         literal("6k1/5ppp/8/8/8/8/8/R5K1 w - -")});
    c.push_back({"promotion needs its letter",
                 "setboard 4k3/P7/8/8/8/8/8/4K3 w - -\na7a8\na7a8k\na7a8Q\nfen\n",
                 {"illegal move: a7a8", "illegal move: a7a8k"},
                 nothing,
                 literal("Q3k3/8/8/8/8/8/8/4K3 b - -")});
    c.push_back({"castling through an attacked square",
                 "setboard 4k3/8/8/8/8/8/5r2/R3K2R w KQ -\ne1g1\ne1c1\nfen\n",
                 {"illegal move: e1g1"},
                 nothing,
                 literal("4k3/8/8/8/8/8/5r2/2KR3R b - -")});
    c.push_back({"en passant from a set-up position",
                 "setboard 4k3/8/8/3pP3/8/8/8/4K3 w - d6\ne5d6\nfen\n",
                 {},
                 nothing,
                 literal("4k3/8/3P4/8/8/8/8/4K3 b - -")});
    c.push_back({"flip keeps the en-passant square",
                 "setboard 4k3/8/8/3pP3/8/8/8/4K3 w - d6\nflip\nfen\n",
                 {},
                 nothing,
                 literal("4k3/8/8/8/3Pp3/8/8/4K3 b - d3")});
    c.push_back({"black gives the engine white while black moves",
                 "black\nfen\n",
                 {},
                 nothing,
                 literal("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -")});
    c.push_back({"hint and analyze leave the position",
                 "hint\nanalyze\nexit\nfen\n",
                 {"Hint: [a-h][1-8][a-h][1-8].*"},
                 thinking});
    return c;
}

void check_case(const Case& k) {
    SCOPED_TRACE(k.name);
    const e2e::TempDir dir;
    for (const auto& [name, content] : k.files) dir.write(name, content);
    const e2e::RunResult r = e2e::run_in(dir, k.args, k.input, 60);
    ASSERT_FALSE(r.timed_out) << "hung; output so far:\n" << r.out.substr(0, 2000);
    EXPECT_EQ(r.exit_code, 0) << r.err.substr(0, 4000);
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err.substr(0, 4000);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err.substr(0, 4000);

    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin < r.out.size()) {
        size_t end = r.out.find('\n', begin);
        if (end == std::string::npos) end = r.out.size();
        lines.push_back(r.out.substr(begin, end - begin));
        begin = end + 1;
    }
    const std::string shown = r.out.size() > 3000 ? r.out.substr(0, 3000) + "..." : r.out;
    if (!k.fen.empty()) {
        ASSERT_FALSE(lines.empty()) << "no output at all";
        EXPECT_TRUE(std::regex_search(lines.back(), std::regex("(" + k.fen + ")$")))
            << "last line \"" << lines.back() << "\" is not the position " << k.fen << "\noutput:\n"
            << shown;
        lines.pop_back();
    }
    const std::regex allowed(k.allow);
    size_t next = 0;
    for (const std::string& line : lines) {
        if (next < k.expect.size() && std::regex_match(line, std::regex(k.expect[next]))) {
            ++next;
            continue;
        }
        EXPECT_TRUE(std::regex_match(line, allowed))
            << "unexpected line \"" << line << "\"\noutput:\n"
            << shown;
    }
    for (const std::string& name : k.files_after)
        EXPECT_TRUE(dir.exists(name)) << "no file " << name;
    EXPECT_EQ(next, k.expect.size())
        << "missing line " << (next < k.expect.size() ? k.expect[next] : "") << "\noutput:\n"
        << shown;
}

}  // namespace

TEST(BadInput, EveryCaseGetsADefinedReplyAndTheEngineGoesOn) {
#ifndef ZAR_BINARY
    GTEST_SKIP() << "the zar program is not built";
#else
    for (const Case& k : cases()) check_case(k);
#endif
}
