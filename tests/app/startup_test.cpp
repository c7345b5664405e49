#include "app/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/personality.h"
#include "tests/e2e/harness.h"

namespace {

// Runs the command-line walk inside a scratch directory holding
// tests/wac.epd and my.ini, as the program would see it.
class CommandLineTest : public ::testing::Test {
   protected:
    void SetUp() override {
        saved_personality_ = personality;
        dir_.write("tests/wac.epd", "8/8/8/8/8/8/8/K6k w - - bm Ka2; id \"x\";\n");
        dir_.write("my.ini", "main 1023 pawn 255\n");
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        saved_cwd_ = buffer;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(chdir(saved_cwd_.c_str()), 0);
        personality = saved_personality_;
    }
    bool walk(std::vector<const char*> args) {
        args.insert(args.begin(), "zar");
        options_ = StartOptions{};
        return walk_command_line(static_cast<int>(args.size()), args.data(), options_);
    }

    e2e::TempDir dir_;
    std::string saved_cwd_;
    StartOptions options_;
    Personality saved_personality_;
};

TEST_F(CommandLineTest, Modes) {
    const struct {
        std::vector<const char*> args;
        bool ok;
        StartMode mode;
        int seconds;
    } cases[] = {
        {{}, true, ConsoleMode, 1},
        {{"winboard"}, true, WinboardMode, 1},
        {{"xboard"}, true, XboardMode, 1},
        {{"Xboard"}, false, ConsoleMode, 1},  // not a mode word, and no such file
        {{"wac", "10"}, true, SuiteMode, 10},
        {{"xboard", "wac", "10"}, true, SuiteMode, 10},
        {{"10"}, false, ConsoleMode, 1},
        {{"nosuite", "10"}, false, ConsoleMode, 1},
        {{"missing.ini"}, false, ConsoleMode, 1},
        {{"wac", "-5"}, false, ConsoleMode, 1},  // -5 is a file name, and wac is not a file
        {{"my.ini", "abc"}, false, ConsoleMode, 1},
        {{"winboard", "my.ini"}, true, WinboardMode, 1},
        {{"uci"}, true, UciMode, 1},
        {{"uci", "my.ini"}, true, UciMode, 1},
    };
    for (const auto& c : cases) {
        std::string text;
        for (const char* a : c.args) text += std::string(a) + " ";
        EXPECT_EQ(walk(c.args), c.ok) << text;
        if (!c.ok) continue;
        EXPECT_EQ(options_.mode, c.mode) << text;
        EXPECT_EQ(options_.seconds, c.seconds) << text;
        if (c.mode == SuiteMode) {
            EXPECT_EQ(options_.suite_path, "tests/wac.epd") << text;
        }
    }
}

// A table file is kept for after the tables are built, never read as a
// personality (its "tables 1" would set the main table's mask).
TEST_F(CommandLineTest, ATableFileIsNotAPersonality) {
    dir_.write("mine.tables", "# fitted\ntables 1\nmaterial queen 975\n");
    ASSERT_TRUE(walk({"uci", "my.ini", "mine.tables"}));
    EXPECT_EQ(options_.mode, UciMode);
    EXPECT_EQ(options_.tables_path, "mine.tables");
    EXPECT_EQ(personality.main_hash_mask, 1023u);
    EXPECT_EQ(personality.pawn_hash_mask, 255u);
}

// The program evaluates with a table file's values; a bad one leaves the
// built-in tables and says so.
TEST(TableFileProgram, LoadedValuesReachTheEvaluation) {
    const std::string input =
        "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w Qkq -\neval\nquit\n";
    e2e::TempDir dir;
    const e2e::RunResult built_in = e2e::run_in(dir, {}, input);
    std::string text = "tables 1\nmaterial queen 975 rook 600 bishop 325 knight 325 pawn 100\n";
    const char* planes[] = {"king", "queen", "rook", "bishop", "knight", "pawn"};
    for (const char* plane : planes) {
        text += std::string(plane) + "\n";
        for (int i = 0; i < 64; ++i) text += "0 ";
        text += "\n";
    }
    dir.write("flat.tables", text);
    const e2e::RunResult flat = e2e::run_in(dir, {"flat.tables"}, input);
    EXPECT_NE(flat.out, built_in.out);
    dir.write("bad.tables", "tables 1\nmaterial queen 975\n");
    const e2e::RunResult bad = e2e::run_in(dir, {"bad.tables"}, input);
    EXPECT_NE(bad.out.find("table file bad.tables has no value for the rook; built-in tables kept"),
              std::string::npos)
        << bad.out;
    // The evaluation line is the last line of output before the prompt ends.
    auto last_number = [](const std::string& out) {
        const size_t end = out.find_last_of("0123456789");
        size_t start = out.find_last_not_of("-0123456789", end);
        return std::stoi(out.substr(start + 1, end - start));
    };
    EXPECT_EQ(last_number(bad.out), last_number(built_in.out));
    // A rook missing on h1: 100 more for the rook counts against White.
    EXPECT_LT(last_number(flat.out), last_number(built_in.out) - 50);
}

TEST_F(CommandLineTest, SuitePairIsTakenBeforeThePersonalityFile) {
    ASSERT_TRUE(walk({"my.ini", "wac", "10"}));
    EXPECT_EQ(options_.mode, SuiteMode);
    EXPECT_EQ(options_.seconds, 10);
    EXPECT_EQ(personality.main_hash_mask, 1023u);
    EXPECT_EQ(personality.pawn_hash_mask, 255u);
}

TEST_F(CommandLineTest, OverlongSuiteNameIsRefused) {
    const std::string name(5000, 'w');
    EXPECT_FALSE(walk({name.c_str(), "10"}));
}

// The program itself: banner, usage line and exit codes.
constexpr const char* Usage =
    "usage: zar [winboard/xboard/uci] [bench [depth]] [annotate games.pgn [seconds]] "
    "[person.ini] [testsuite seconds]\n";
constexpr const char* Banner = "ZAR 1.0\n\ntype: help for instructions\n\n";
const std::pair<std::string, std::string> small_ini = {"default.ini", "m 1023 p 255\n"};

TEST(StartUp, ConsoleModePrintsTheBanner) {
    const e2e::RunResult r = e2e::run_with_files({small_ini}, {}, "quit\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, Banner);
}

TEST(StartUp, MissingDefaultIniIsReportedBeforeTheBanner) {
    const e2e::RunResult r = e2e::run({}, "quit\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, std::string("couldnt open ini file!") + Banner);
}

TEST(StartUp, ArgumentErrorsPrintTheUsageLine) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"10"},
                                               {"nofile.ini"},
                                               {"nosuite", "3"},
                                               {"x", "abc"},
                                               {"bench", "0"},
                                               {"bench", "x"},
                                               {"bench", "61"},
                                               {"bench", "3", "4"}}) {
        const e2e::RunResult r = e2e::run_with_files({small_ini}, args, "help\n");
        EXPECT_EQ(r.exit_code, 0) << args[0];
        EXPECT_EQ(r.out, Usage) << args[0];
    }
}

TEST(StartUp, ProtocolModesPrintNoBanner) {
    for (const char* mode : {"xboard", "winboard"}) {
        const e2e::RunResult r = e2e::run_with_files({small_ini}, {mode}, "zzz\nquit\n");
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, "unkown command\n") << mode;
    }
}

TEST(StartUp, UciModePrintsNoBannerAndIgnoresUnknownLines) {
    const e2e::RunResult r = e2e::run_with_files({small_ini}, {"uci"}, "zzz\nisready\nquit\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "readyok\n");
}

// Without default.ini an interface's session starts clean: no notice before
// its first answer, and no log.txt left in the interface's folder; a log.txt
// that stands there already is taken as asked for and rewritten.
TEST(StartUp, InterfaceModesStartCleanWithoutTheIni) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string first_line;
    };
    const Case cases[] = {
        {{"uci"}, "uci\nquit\n", "id name ZAR 1.0"},
        {{"xboard"}, "xboard\nprotover 2\nquit\n", "feature done=0"},
        {{}, "uci\nquit\n", "couldnt open ini file!ZAR 1.0"},
        {{}, "xboard\nnew\nquit\n", "couldnt open ini file!ZAR 1.0"},
    };
    for (const Case& c : cases) {
        e2e::TempDir dir;
        const e2e::RunResult r = e2e::run_in(dir, c.args, c.input);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.first_line) << r.out;
        EXPECT_FALSE(dir.exists("log.txt")) << c.input;

        e2e::TempDir asked;
        asked.write("log.txt", "old content");
        e2e::run_in(asked, c.args, c.input);
        EXPECT_EQ(asked.read("log.txt").find("old content"), std::string::npos) << c.input;
    }
    // At the console the log is written unasked.
    e2e::TempDir console;
    e2e::run_in(console, {}, "new\nquit\n");
    EXPECT_TRUE(console.exists("log.txt"));
}

TEST(StartUp, BadHashMaskFromTheIniFallsBackToTheDefault) {
    const e2e::RunResult r =
        e2e::run_with_files({{"default.ini", "m 1000 p 255\n"}}, {"xboard"}, "quit\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out,
              "Error in hash table size (must be of the form (2^k)-1) for some k.\n"
              "Using default main hash size.\n");
}

TEST(StartUp, LogFileIsCreatedAfresh) {
    e2e::TempDir dir;
    dir.write("default.ini", "m 1023 p 255\n");
    dir.write("log.txt", "old content");
    const e2e::RunResult r = e2e::run_in(dir, {"xboard"}, "quit\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(dir.exists("log.txt"));
    EXPECT_EQ(dir.read("log.txt").find("old content"), std::string::npos);
}

TEST(StartUp, SuiteModeRunsTheSuiteAndEnds) {
    const std::pair<std::string, std::string> suite = {
        "tests/wac.epd", "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8#; id \"mate1\";\n"};
    const struct {
        std::vector<std::string> args;
        bool bad_mask_message;
    } cases[] = {
        {{"wac", "1"}, false},
        {{"xboard", "wac", "1"}, false},
        {{"my.ini", "wac", "1"}, true},  // my.ini is read too, and its bad mask reported
    };
    for (const auto& c : cases) {
        const e2e::RunResult r =
            e2e::run_with_files({small_ini, suite, {"my.ini", "m 1000 p 255\n"}}, c.args, "help\n");
        EXPECT_EQ(r.exit_code, 0) << c.args[0];
        EXPECT_EQ(r.out.find("ZAR 1.0"), std::string::npos) << c.args[0];
        EXPECT_EQ(r.out.find("help - displays this list"), std::string::npos) << c.args[0];
        EXPECT_NE(r.out.find("mate1"), std::string::npos) << c.args[0];
        EXPECT_EQ(r.out.rfind("Error in hash table size", 0) == 0, c.bad_mask_message) << c.args[0];
    }
}

}  // namespace
