// Input a hostile or unlucky user gives: personality files that are no such
// thing (a device without end, a folder, a pipe, a program, a huge file),
// notices that must not swallow the next answer, and zero bytes inside
// lines. Each case runs a fresh program in a fresh directory; the answers it
// requires must come in order, no line may match what it forbids, and the
// program must end on its own well within the time-out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tools/match/engine_process.h"

namespace {

#ifdef ZAR_BINARY

using Files = std::vector<std::pair<std::string, std::string>>;

// Small tables keep each start quick.
const Files small_tables = {{"default.ini", "main_hash 65535\npawn_hash 4095\n"}};

const std::string nothing = "(?!)";
const std::string usage = "usage: zar .*";
const std::string start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// A literal's bytes, zero bytes included.
template <size_t N>
std::string bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

std::string literal(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::vector<std::string> expect;  // patterns of lines that must come, in this order
    std::string forbid = nothing;     // pattern no line may match
    Files files = {};                 // beside small_tables
    std::vector<std::string> fifos = {};
};

Case uci_personality(const char* name, const std::string& value, const std::string& reply,
                     const Files& files = {}) {
    return {name,
            {"uci"},
            "uci\nsetoption name Personality value " + value + "\nisready\n",
            {"uciok", "info string " + reply, "readyok"},
            "info string personality read from.*",
            files};
}

std::string refused(const std::string& value, const std::string& why) {
    return literal("personality file " + value + " " + why + "; personality unchanged");
}

std::vector<Case> cases() {
    const std::string not_regular = "is not a regular file";
    std::vector<Case> c;
    // A device without end: no word of it may grow without bound.
    c.push_back(uci_personality("personality from /dev/zero", "/dev/zero",
                                refused("/dev/zero", not_regular)));
    c.push_back(uci_personality("personality naming a folder", "folder",
                                refused("folder", not_regular), {{"folder/inside", "m 1 p 1\n"}}));
    {
        // Without a writer, an ordinary open of a pipe never returns.
        Case k = uci_personality("personality naming a pipe", "pipe", refused("pipe", not_regular));
        k.fifos = {"pipe"};
        c.push_back(k);
    }
    // The program itself: a sanitizer build's is larger than the limit.
    c.push_back(uci_personality(
        "personality naming a program", ZAR_BINARY,
        literal("personality file " + std::string(ZAR_BINARY) + " ") +
            "is (not a personality file: it is not text|too large for a personality file)" +
            literal("; personality unchanged")));
    c.push_back(uci_personality(
        "personality naming a script", "run.sh",
        refused("run.sh", "is not a personality file: it does not begin with a label and a number"),
        {{"run.sh", "#!/bin/sh\nexec zar\n"}}));
    c.push_back(uci_personality("personality of two megabytes", "huge.ini",
                                refused("huge.ini", "is too large for a personality file"),
                                {{"huge.ini", std::string(2 << 20, ' ') + "m 1023 p 1023\n"}}));
    c.push_back(uci_personality("personality that is missing", "none.ini",
                                refused("none.ini", "cannot be opened")));
    {
        Case k = uci_personality("personality that is one", "my.ini",
                                 literal("personality read from my.ini"),
                                 {{"my.ini", "m 65535 p 4095 x 7\n"}});
        k.forbid = nothing;
        c.push_back(k);
    }

    // A table file from the interface is opened with the same care.
    for (const char* name : {"pipe", "folder", "none.tables"}) {
        Case k = uci_personality("tables that are no file", name, "", {{"folder/inside", ""}});
        k.input = "uci\nsetoption name Tables value " + std::string(name) + "\nisready\n";
        k.expect[1] = literal("info string table file " + std::string(name) +
                              " cannot be read; tables unchanged");
        k.fifos = {"pipe"};
        c.push_back(k);
    }
    {
        std::string tables =
            "tables 1\nmaterial queen 975 rook 500 bishop 325 knight 325 pawn 100\n";
        for (const char* plane : {"king", "queen", "rook", "bishop", "knight", "pawn"}) {
            tables += std::string(plane) + "\n";
            for (int square = 0; square < 64; ++square) tables += "0 ";
        }
        Case k = uci_personality("tables that are one", "t.tables", "", {{"t.tables", tables}});
        k.input = "uci\nsetoption name Tables value t.tables\nisready\n";
        k.expect[1] = literal("info string tables read from t.tables");
        k.forbid = nothing;
        c.push_back(k);
    }

    // The command line's personality file is opened the same way.
    c.push_back({"command line naming a folder",
                 {"xboard", "folder"},
                 "fen\n",
                 {usage},
                 literal(start_fen),  // the engine never started
                 {{"folder/inside", "m 1 p 1\n"}}});
    c.push_back(
        {"command line naming /dev/zero", {"/dev/zero"}, "fen\n", {usage}, literal(start_fen)});

    // Notices the console shows without a line end get one under an
    // interface, which would otherwise never see the next answer.
    c.push_back({"notices of files that are missing",
                 {"xboard"},
                 "xboard\nrunsuite nosuch\nevalsuite nosuch\nping 1\n",
                 {"couldnt open file!", "couldnt open file!", "pong 1"}});

    // A zero byte is a blank between words: the rest of the line is not
    // lost to some readers of it and kept by others.
    c.push_back({"zero byte between setboard's fields",
                 {"xboard"},
                 bytes("xboard\nsetboard 4k3/8/8/8/8/8/8/4K3\0b - -\nfen\n"),
                 {"4k3/8/8/8/8/8/8/4K3 b - -"}});
    c.push_back({"zero byte between UCI words",
                 {"uci"},
                 bytes("uci\nsetoption name Personality value none\0.ini\nisready\n"),
                 {"uciok", "info string " + refused("none .ini", "cannot be opened"), "readyok"}});
    return c;
}

void check_case(const Case& k) {
    SCOPED_TRACE(k.name);
    const e2e::TempDir dir;
    for (const auto& [name, content] : small_tables) dir.write(name, content);
    for (const auto& [name, content] : k.files) dir.write(name, content);
    for (const std::string& name : k.fifos)
        ASSERT_EQ(::mkfifo((dir.path() + "/" + name).c_str(), 0600), 0) << name;
    const e2e::RunResult r = e2e::run_in(dir, k.args, k.input, 30);
    const std::string shown = r.out.substr(0, 3000);
    ASSERT_FALSE(r.timed_out) << "no end within the time-out; output so far:\n" << shown;
    EXPECT_EQ(r.exit_code, 0) << r.err.substr(0, 4000);
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err.substr(0, 4000);

    const std::regex forbidden(k.forbid);
    size_t next = 0;
    size_t begin = 0;
    while (begin < r.out.size()) {
        size_t end = r.out.find('\n', begin);
        if (end == std::string::npos) end = r.out.size();
        const std::string line = r.out.substr(begin, end - begin);
        begin = end + 1;
        EXPECT_FALSE(std::regex_match(line, forbidden))
            << "line \"" << line << "\" is one it must not give\noutput:\n"
            << shown;
        if (next < k.expect.size() && std::regex_match(line, std::regex(k.expect[next]))) ++next;
    }
    EXPECT_EQ(next, k.expect.size())
        << "missing line " << (next < k.expect.size() ? k.expect[next] : "") << "\noutput:\n"
        << shown;
}

TEST(HostileInput, EachCaseGetsItsAnswerAndTheEngineEnds) {
    for (const Case& k : cases()) check_case(k);
}

// A move list with a zero byte after a move: the move is played, not
// reported as illegal, and the search answers from the position after it.
TEST(HostileInput, ZeroByteAfterAUciMove) {
    const e2e::TempDir dir;
    for (const auto& [name, content] : small_tables) dir.write(name, content);
    match::EngineProcess engine(ZAR_BINARY, dir.path(), {"uci"});
    using Millis = match::EngineProcess::Millis;
    engine.send("uci");
    engine.send_raw(bytes("position startpos moves e2e4\0\n"));
    engine.send("go depth 1");
    std::vector<std::string> seen;
    const auto best = engine.read_until(
        [](const std::string& l) { return l.rfind("bestmove", 0) == 0; }, Millis(20000), &seen);
    ASSERT_TRUE(best.has_value()) << "no bestmove";
    // Black is to move: the best move leaves the seventh or eighth rank.
    EXPECT_TRUE(std::regex_match(*best, std::regex("bestmove [a-h][78][a-h][1-8].*"))) << *best;
    for (const std::string& line : seen) EXPECT_EQ(line.find("illegal"), std::string::npos) << line;
    engine.send("quit");
    EXPECT_TRUE(engine.wait_exit(Millis(10000)).has_value());
}

#endif

}  // namespace
