// The review run end to end: the mode word and the console command on small
// PGN files, the files they write, what they print, and how they stop.
#include "review/annotate.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tools/match/engine_process.h"

namespace {

const std::pair<std::string, std::string> small_ini = {"default.ini", "m 65535 p 4095\n"};

// A bad move in game 1; a queen left hanging, and not taken, in game 2; a
// mate in game 3.
// Tags that would be markup in a page: they must stay text.
constexpr const char* three_games =
    "[Event \"bad </title><script>alert(1)</script>\"]\n\n1. e4 e5 2. Ke3 Nc6 *\n\n"
    "[Event \"hanging\"]\n[Site \"<b onclick='x'>&amp; \\\"q\\\"\"]\n[White \"Ann\"]\n[Black "
    "\"Bo\"]\n[Result \"0-1\"]\n\n"
    "1. e4 e5 2. Nf3 Nc6 3. Bc4 Qg5 {the queen hangs} 4. d3 (4. Nxg5) Qxg2 5. Rg1 Qh3 0-1\n\n"
    "[Event \"mate\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n";

std::string one_line(std::string text) {
    for (char& c : text) c = c == '\n' ? ' ' : c;
    return text;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A well-formedness check of XML: one root element, every element closed in
// order, attribute values quoted, "&" only as an entity, nothing after the root.
bool well_formed_xml(const std::string& s, std::string& why) {
    std::vector<std::string> open;
    size_t i = 0;
    bool root_seen = false;
    const auto entity_ok = [&](size_t at) {
        static const std::regex entity("^&(amp|lt|gt|quot|apos|#[0-9]+|#x[0-9a-fA-F]+);");
        return std::regex_search(s.substr(at, 12), entity);
    };
    while (i < s.size()) {
        if (s[i] != '<') {
            if (s[i] == '&' && !entity_ok(i)) return why = "bare & at " + std::to_string(i), false;
            if (open.empty() && root_seen && s[i] > ' ') return why = "text after the root", false;
            ++i;
            continue;
        }
        if (s.compare(i, 2, "<?") == 0 || s.compare(i, 4, "<!--") == 0) {
            const size_t end = s.find(s[i + 1] == '?' ? "?>" : "-->", i);
            if (end == std::string::npos) return why = "unclosed prolog or comment", false;
            i = end + 2;
            continue;
        }
        const size_t end = s.find('>', i);
        if (end == std::string::npos) return why = "unclosed tag", false;
        std::string tag = s.substr(i + 1, end - i - 1);
        i = end + 1;
        if (tag.empty()) return why = "empty tag", false;
        if (tag[0] == '/') {
            if (open.empty() || open.back() != tag.substr(1))
                return why = "bad close " + tag, false;
            open.pop_back();
            continue;
        }
        const bool empty_element = tag.back() == '/';
        if (empty_element) tag.pop_back();
        static const std::regex element(
            R"(^[A-Za-z_][\w.-]*(\s+[A-Za-z_:][\w.:-]*\s*=\s*"[^"<]*")*\s*$)");
        if (!std::regex_match(tag, element)) return why = "bad tag <" + tag + ">", false;
        if (open.empty() && root_seen) return why = "second root", false;
        root_seen = true;
        if (!empty_element) open.push_back(tag.substr(0, tag.find_first_of(" \t\n")));
    }
    if (!open.empty()) return why = "unclosed <" + open.back() + ">", false;
    return root_seen || (why = "no root", false);
}

class AnnotateRun : public testing::Test {
   protected:
    // One review of the three games, shared by the tests that read it.
    static void SetUpTestSuite() {
        dir_ = new e2e::TempDir;
        dir_->write(small_ini.first, small_ini.second);
        dir_->write("games.pgn", three_games);
        result_ = new e2e::RunResult(e2e::run_in(*dir_, {"annotate", "games.pgn", "0.2"}, "", 120));
        pgn_ = dir_->read("games.annotated.pgn");
        svg_ = dir_->read("games.annotated.svg");
        page_ = dir_->read("games.review.html");
    }
    static void TearDownTestSuite() {
        delete result_;
        delete dir_;
    }
    static e2e::TempDir* dir_;
    static e2e::RunResult* result_;
    static std::string pgn_;
    static std::string svg_;
    static std::string page_;
};
e2e::TempDir* AnnotateRun::dir_ = nullptr;
e2e::RunResult* AnnotateRun::result_ = nullptr;
std::string AnnotateRun::pgn_;
std::string AnnotateRun::svg_;
std::string AnnotateRun::page_;

TEST_F(AnnotateRun, PrintsOnlyResultLinesIntoAPipe) {
    ASSERT_FALSE(result_->timed_out);
    EXPECT_EQ(result_->exit_code, 0);
    const std::vector<std::string> lines = lines_of(result_->out);
    ASSERT_EQ(lines.size(), 5u) << result_->out;
    EXPECT_EQ(lines[0], "game 1: move 2. \"Ke3\" is not a legal move; the game stops there");
    EXPECT_EQ(lines[1].rfind("game 1: ? - ? *, 1 move; White: average centipawn loss ", 0), 0u);
    EXPECT_EQ(lines[2].rfind("game 2: Ann - Bo 0-1, 5 moves; White: ", 0), 0u);
    EXPECT_EQ(lines[3].rfind("game 3: ? - ? 0-1, 2 moves; ", 0), 0u);
    EXPECT_EQ(lines[4],
              "3 of 3 games reviewed into games.annotated.pgn, games.annotated.svg and "
              "games.review.html");
    EXPECT_EQ(result_->out.find_first_of("\r\x1b"), std::string::npos);
}

TEST_F(AnnotateRun, TheHangingQueenIsABlunderAndTheCaptureItsLine) {
    const std::string text = one_line(pgn_);
    EXPECT_NE(text.find("3... Qg5 $4 {[%eval "), std::string::npos) << pgn_;
    // White does not take it: a blunder too, with the capture as the line.
    EXPECT_NE(text.find("4. d3 $4 {[%eval "), std::string::npos) << pgn_;
    EXPECT_NE(text.find("Nxg5 was best.} (4. Nxg5 "), std::string::npos) << pgn_;
}

TEST_F(AnnotateRun, EveryMoveHasItsEvaluationAndEveryGameItsSummary) {
    EXPECT_EQ(count(pgn_, "[Event "), 3u);
    // 2 + 10 + 4 moves; the mating move says so instead.
    EXPECT_EQ(count(pgn_, "[%eval "), 15u) << pgn_;
    EXPECT_NE(one_line(pgn_).find("2... Qh4# {Checkmate.}"), std::string::npos) << pgn_;
    // The move before lets Black mate in one: a mate from White's side.
    EXPECT_NE(one_line(pgn_).find("2. g4 $4 {[%eval #-1,"), std::string::npos) << pgn_;
    EXPECT_EQ(count(one_line(pgn_), "Black (Bo): average centipawn loss "), 1u) << pgn_;
    EXPECT_NE(one_line(pgn_).find("Review cut short: move 2. \"Ke3\""), std::string::npos);
    const std::regex eval(R"(\[%eval (-?\d+\.\d\d|#-?\d+),\d+\])");
    EXPECT_EQ(
        std::distance(std::sregex_iterator(pgn_.begin(), pgn_.end(), eval), std::sregex_iterator()),
        15);
}

TEST_F(AnnotateRun, TheChartIsXmlWithOnePointPerMove) {
    std::string why;
    EXPECT_TRUE(well_formed_xml(svg_, why)) << why << "\n" << svg_;
    const std::regex polyline("<polyline class=\"eval\" points=\"([^\"]*)\"");
    std::vector<size_t> points;
    for (auto it = std::sregex_iterator(svg_.begin(), svg_.end(), polyline);
         it != std::sregex_iterator(); ++it)
        points.push_back(count((*it)[1].str(), ","));
    EXPECT_EQ(points, (std::vector<size_t>{2, 10, 4}));
}

// The text between the element opening at (or after) from and its end tag.
std::string element_at(const std::string& page, size_t from, const std::string& name) {
    const size_t start = page.find("<" + name, from);
    const size_t end = page.find("</" + name + ">", start);
    if (start == std::string::npos || end == std::string::npos) return "";
    return page.substr(start, end + name.size() + 3 - start);
}

// A FEN placement as square name -> piece letter.
std::map<std::string, char> placement_of(const std::string& placement) {
    std::map<std::string, char> pieces;
    int rank = 7, file = 0;
    for (const char c : placement) {
        if (c == '/') {
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            pieces[std::string{static_cast<char>('a' + file), static_cast<char>('1' + rank)}] = c;
            ++file;
        }
    }
    return pieces;
}

// The pieces a board diagram draws, each checked to stand where its square
// is drawn (squares of 40 after a margin of 14, seen from the orientation).
std::map<std::string, char> drawn_pieces(const std::string& board) {
    std::smatch side;
    EXPECT_TRUE(std::regex_search(board, side, std::regex("data-orientation=\"(white|black)\"")));
    const bool black_below = side[1] == "black";
    std::map<std::string, char> pieces;
    const std::regex piece(
        R"re(<g class="piece" data-piece="(\w)" data-square="(\w\d)" transform="translate\((\d+),(\d+)\)">)re");
    for (auto it = std::sregex_iterator(board.begin(), board.end(), piece);
         it != std::sregex_iterator(); ++it) {
        const int column = (std::stoi((*it)[3]) - 14) / 40, row = std::stoi((*it)[4]) / 40;
        const int file = black_below ? 7 - column : column, rank = black_below ? row : 7 - row;
        const std::string square{static_cast<char>('a' + file), static_cast<char>('1' + rank)};
        EXPECT_EQ(square, (*it)[2].str()) << "drawn off its square";
        pieces[square] = (*it)[1].str()[0];
    }
    return pieces;
}

// The hanging queen and the capture White misses, each on a board from the
// mover's side with the move played and the engine's move as arrows.
TEST_F(AnnotateRun, ThePageDrawsTheBoardBeforeEachMistake) {
    struct Want {
        const char* anchor;
        const char* placement;
        const char* orientation;
        const char* played;
    };
    const Want wants[] = {
        {"game2-board6", "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R", "black",
         "data-from=\"d8\" data-to=\"g5\""},
        {"game2-board7", "r1b1kbnr/pppp1ppp/2n5/4p1q1/2B1P3/5N2/PPPP1PPP/RNBQK2R", "white",
         "data-from=\"d2\" data-to=\"d3\""},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.anchor);
        const size_t at = page_.find(std::string("<figure class=\"diagram\" id=\"") + w.anchor);
        ASSERT_NE(at, std::string::npos) << page_;
        const std::string board = element_at(page_, at, "svg");
        std::string why;
        EXPECT_TRUE(well_formed_xml(board, why)) << why << board;
        EXPECT_NE(board.find(std::string("data-orientation=\"") + w.orientation),
                  std::string::npos);
        EXPECT_EQ(drawn_pieces(board), placement_of(w.placement));
        EXPECT_NE(board.find(std::string("class=\"arrow played\"")), std::string::npos);
        EXPECT_NE(board.find(w.played), std::string::npos) << board;
        EXPECT_NE(board.find("class=\"arrow best\""), std::string::npos);
    }
    EXPECT_NE(page_.find("data-from=\"f3\" data-to=\"g5\""), std::string::npos);  // Nxg5
    EXPECT_NE(one_line(page_).find("<p class=\"line\">4. Nxg5 "), std::string::npos);
}

// One board per mistake and blunder, game by game, as many as the
// annotated PGN marks $2 and $4.
TEST_F(AnnotateRun, ThePageHasOneBoardPerMistake) {
    std::vector<size_t> marked, drawn;
    for (size_t at = pgn_.find("[Event "); at != std::string::npos;) {
        const size_t next = pgn_.find("[Event ", at + 1);
        const std::string game =
            one_line(pgn_.substr(at, next == std::string::npos ? next : next - at));
        marked.push_back(count(game, " $2 ") + count(game, " $4 "));
        at = next;
    }
    for (size_t at = page_.find("<section class=\"game\""); at != std::string::npos;) {
        const size_t next = page_.find("<section class=\"game\"", at + 1);
        const std::string game = page_.substr(at, next == std::string::npos ? next : next - at);
        drawn.push_back(count(game, "<figure class=\"diagram\""));
        at = next;
    }
    EXPECT_EQ(drawn, marked);
    EXPECT_GE(marked.at(1), 2u);
}

// Every link leads to an anchor of the page, and every mistake's move, in
// the list and on the graph, links to its board.
TEST_F(AnnotateRun, ThePagesLinksResolve) {
    std::set<std::string> ids, targets;
    const std::regex id("id=\"([^\"]+)\""), href("href=\"#([^\"]+)\"");
    for (auto it = std::sregex_iterator(page_.begin(), page_.end(), id);
         it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(ids.insert((*it)[1]).second) << "twice: " << (*it)[1];
    for (auto it = std::sregex_iterator(page_.begin(), page_.end(), href);
         it != std::sregex_iterator(); ++it) {
        targets.insert((*it)[1]);
        EXPECT_EQ(ids.count((*it)[1]), 1u) << "no anchor " << (*it)[1];
    }
    EXPECT_EQ(page_.find("href=\"http"), std::string::npos);
    EXPECT_EQ(page_.find("src="), std::string::npos);  // nothing fetched
    for (const std::string& i : ids) {
        if (i.find("-board") == std::string::npos) continue;
        const bool listed =
            page_.find("<a class=\"san mistake\" href=\"#" + i + "\"") != std::string::npos ||
            page_.find("<a class=\"san blunder\" href=\"#" + i + "\"") != std::string::npos;
        EXPECT_TRUE(listed) << "no move links to " << i;
        EXPECT_NE(page_.find("<a href=\"#" + i + "\"><circle class=\"mark\""), std::string::npos)
            << "no mark links to " << i;
    }
}

TEST_F(AnnotateRun, ThePageKeepsTheTagsAsText) {
    EXPECT_EQ(page_.find("<script"), std::string::npos);
    EXPECT_EQ(page_.find("<b "), std::string::npos);
    EXPECT_NE(page_.find("bad &lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;"),
              std::string::npos);
    EXPECT_NE(page_.find("&lt;b onclick=&#39;x&#39;&gt;&amp;amp; &quot;q&quot;"), std::string::npos)
        << page_;
    // Each inline picture is XML of its own.
    for (size_t at = page_.find("<svg"); at != std::string::npos; at = page_.find("<svg", at + 1)) {
        std::string why;
        EXPECT_TRUE(well_formed_xml(element_at(page_, at, "svg"), why)) << why;
    }
}

// Headless Chromium draws the page, light and dark: a screenshot of the
// given width, far from blank (an empty page's picture compresses to little).
TEST_F(AnnotateRun, ABrowserRendersThePage) {
    const char* browser = nullptr;
    for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (access(path, X_OK) == 0) browser = path;
    if (browser == nullptr) GTEST_SKIP() << "chromium not installed (apt-get install chromium)";
    const auto shoot = [&](const std::string& url, const std::string& png, bool dark) {
        const std::string command =
            "timeout 120 " + std::string(browser) +
            " --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run"
            " --user-data-dir='" +
            dir_->path() + "/profile' --window-size=900,1200" +
            (dark ? " --force-dark-mode --blink-settings=preferredColorScheme=0" : "") +
            " --screenshot='" + dir_->path() + "/" + png + "' '" + url + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return dir_->read(png);
    };
    const std::string blank = shoot("about:blank", "blank.png", false);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const std::string png =
            shoot("file://" + dir_->path() + "/games.review.html", "page.png", dark);
        ASSERT_GT(png.size(), 24u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        const auto word = [&](size_t at) {
            return (static_cast<unsigned char>(png[at]) << 24) |
                   (static_cast<unsigned char>(png[at + 1]) << 16) |
                   (static_cast<unsigned char>(png[at + 2]) << 8) |
                   static_cast<unsigned char>(png[at + 3]);
        };
        EXPECT_EQ(word(16), 900u);  // the width in the header
        EXPECT_GT(png.size(), 8 * blank.size()) << png.size() << " against " << blank.size();
    }
}

TEST_F(AnnotateRun, APgnReaderLoadsTheOutput) {
    const char* reader = nullptr;
    for (const char* path : {"/usr/games/pgn-extract", "/usr/bin/pgn-extract"})
        if (access(path, X_OK) == 0) reader = path;
    if (reader == nullptr)
        GTEST_SKIP() << "pgn-extract not installed (apt-get install pgn-extract)";
    const std::string command =
        std::string(reader) + " -r '" + dir_->path() + "/games.annotated.pgn' 2>&1";
    std::string report;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, p) != nullptr) report += buffer;
        pclose(p);
    }
    EXPECT_NE(report.find("3 games matched out of 3."), std::string::npos) << report;
    EXPECT_EQ(report.find("Line number"), std::string::npos) << report << pgn_;
}

TEST(Annotate, TheConsoleCommandReviewsToo) {
    const e2e::RunResult r =
        e2e::run_with_files({small_ini, {"mate.pgn", "1. f3 e5 2. g4 Qh4# 0-1\n"}}, {"xboard"},
                            "annotate mate.pgn 0.1\nannotate\nannotate mate.pgn 0\nquit\n", 60);
    ASSERT_FALSE(r.timed_out);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(lines[0].rfind("game 1: ? - ? 0-1, 2 moves; White: ", 0), 0u);
    EXPECT_EQ(lines[1],
              "1 of 1 games reviewed into mate.annotated.pgn, mate.annotated.svg and "
              "mate.review.html");
    EXPECT_EQ(lines[2], "usage: annotate games.pgn [seconds]");
    EXPECT_EQ(lines[3], "usage: annotate games.pgn [seconds]");
}

TEST(Annotate, BadArgumentsGiveTheUsageLine) {
    const std::vector<std::vector<std::string>> lines = {
        {"annotate"},
        {"annotate", "g.pgn", "0"},
        {"annotate", "g.pgn", "-1"},
        {"annotate", "g.pgn", "1s"},
        {"annotate", "g.pgn", "1", "2"},
    };
    for (const auto& args : lines) {
        const e2e::RunResult r = e2e::run_with_files({small_ini, {"g.pgn", "1. e4 *\n"}}, args, "");
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out.rfind("usage: zar ", 0), 0u) << args.size() << r.out;
    }
    const e2e::RunResult r = e2e::run_with_files({small_ini}, {"annotate", "none.pgn"}, "");
    EXPECT_EQ(r.out, "none.pgn cannot be read\n");
    const e2e::RunResult folder = e2e::run_with_files({small_ini}, {"annotate", "/tmp"}, "");
    EXPECT_EQ(folder.out, "/tmp is not a regular file\n");
}

// The interrupt signal stops the review from the command line, the end of
// the input the console command; the game finished before is written, the
// one under way is not.
TEST(Annotate, StopsCleanlyWithTheFinishedGamesWritten) {
    std::string long_game;
    for (int i = 1; i <= 30; ++i)
        long_game += std::to_string(i) + (i % 2 ? ". Nf3 Nf6 " : ". Ng1 Ng8 ");
    for (const bool by_signal : {true, false}) {
        SCOPED_TRACE(by_signal ? "interrupt" : "end of input");
        e2e::TempDir dir;
        dir.write(small_ini.first, small_ini.second);
        dir.write("g.pgn", "1. e4 e5 *\n\n" + long_game + "*\n");
        const std::vector<std::string> args = {"annotate", "g.pgn", "0.3"};
        match::EngineProcess zar(ZAR_BINARY, dir.path(),
                                 by_signal ? args : std::vector<std::string>{});
        if (!by_signal) zar.send("annotate g.pgn 0.3");
        const auto first =
            zar.read_until([](const std::string& l) { return l.rfind("game 1:", 0) == 0; },
                           match::EngineProcess::Millis(60000));
        ASSERT_TRUE(first.has_value());
        if (by_signal)
            ::kill(zar.pid(), SIGINT);
        else
            zar.close_input();
        std::vector<std::string> rest;
        zar.read_until(
            [](const std::string& l) { return l.find("games reviewed") != std::string::npos; },
            match::EngineProcess::Millis(20000), &rest);
        EXPECT_EQ(zar.wait_exit(match::EngineProcess::Millis(20000)), 0);
        ASSERT_EQ(rest.size(), 2u);
        EXPECT_EQ(rest[0], "review stopped; the games finished are written");
        EXPECT_EQ(rest[1],
                  "1 of 2 games reviewed into g.annotated.pgn, g.annotated.svg and "
                  "g.review.html");
        EXPECT_EQ(count(dir.read("g.annotated.pgn"), "[Event "), 1u);
        EXPECT_EQ(count(dir.read("g.annotated.svg"), "class=\"eval\""), 1u);
    }
}

// The files of a folder other than the personality.
std::vector<std::string> files_in(const e2e::TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename() != "default.ini") names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The input, whatever its name, and the files that outputs link to are
// left as they were; a link at an output's name is replaced by the file.
TEST(Annotate, NeverWritesIntoItsInputOrThroughALink) {
    const std::string game = "1. e4 e5 *\n";
    {
        SCOPED_TRACE("the input is log.txt");
        e2e::TempDir dir;
        dir.write(small_ini.first, small_ini.second);
        dir.write("log.txt", game);
        const e2e::RunResult r = e2e::run_in(dir, {"annotate", "log.txt", "0.05"}, "", 60);
        EXPECT_EQ(dir.read("log.txt"), game);
        EXPECT_NE(r.out.find("1 of 1 games reviewed into log.txt.annotated.pgn"), std::string::npos)
            << r.out;
    }
    {
        SCOPED_TRACE("the outputs are links to the input and to another file");
        e2e::TempDir dir;
        dir.write(small_ini.first, small_ini.second);
        dir.write("g.pgn", game);
        dir.write("victim.txt", "keep me\n");
        ASSERT_EQ(::symlink("g.pgn", (dir.path() + "/g.annotated.pgn").c_str()), 0);
        ASSERT_EQ(::symlink("victim.txt", (dir.path() + "/g.annotated.svg").c_str()), 0);
        const e2e::RunResult r = e2e::run_in(dir, {"annotate", "g.pgn", "0.05"}, "", 60);
        EXPECT_EQ(dir.read("g.pgn"), game);
        EXPECT_EQ(dir.read("victim.txt"), "keep me\n");
        for (const char* name : {"g.annotated.pgn", "g.annotated.svg"})
            EXPECT_FALSE(std::filesystem::is_symlink(dir.path() + "/" + name)) << name;
        EXPECT_EQ(count(dir.read("g.annotated.pgn"), "[Event "), 1u) << r.out;
        EXPECT_EQ(count(dir.read("g.annotated.svg"), "class=\"eval\""), 1u);
        EXPECT_EQ(files_in(dir),
                  (std::vector<std::string>{"g.annotated.pgn", "g.annotated.svg", "g.pgn",
                                            "g.review.html", "victim.txt"}));
    }
}

// As a tool the review writes no log and says nothing of a missing personality.
TEST(Annotate, WritesNoLogAndNoNotice) {
    e2e::TempDir dir;
    dir.write("g.pgn", "1. e4 e5 *\n");
    const e2e::RunResult r = e2e::run_in(dir, {"annotate", "g.pgn", "0.05"}, "", 60);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0].rfind("game 1: ? - ? *, 1 move; ", 0), 0u) << r.out;
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{"g.annotated.pgn", "g.annotated.svg",
                                                       "g.pgn", "g.review.html"}));
}

TEST(Annotate, AZeroByteReadsAsABlank) {
    using namespace std::string_literals;
    const std::string game = "[White \"Ann\0Lee\"]\n\n1. e4\0e5 2. Nf3 *\n"s;
    e2e::TempDir dir;
    dir.write(small_ini.first, small_ini.second);
    dir.write("g.pgn", game);
    const e2e::RunResult r = e2e::run_in(dir, {"annotate", "g.pgn", "0.05"}, "", 60);
    EXPECT_EQ(r.out.rfind("game 1: Ann Lee - ? *, 2 moves; ", 0), 0u) << r.out;
    const std::string pgn = dir.read("g.annotated.pgn");
    EXPECT_NE(one_line(pgn).find("1... e5 "), std::string::npos) << pgn;
    EXPECT_EQ(pgn.find('\0'), std::string::npos);
    EXPECT_EQ(dir.read("g.annotated.svg").find('\0'), std::string::npos);
}

// A folder at an output's name is found before any search (one second a
// position would otherwise pass first); the other output is left unmade.
TEST(Annotate, AnOutputThatCannotBeWrittenStopsTheReviewBeforeItBegins) {
    for (const std::string blocked : {"g.annotated.pgn", "g.annotated.svg", "g.review.html"}) {
        SCOPED_TRACE(blocked);
        e2e::TempDir dir;
        dir.write(small_ini.first, small_ini.second);
        dir.write("g.pgn", "1. e4 e5 2. Nf3 Nc6 *\n");
        std::filesystem::create_directory(dir.path() + "/" + blocked);
        const e2e::RunResult r = e2e::run_in(dir, {"annotate", "g.pgn", "1"}, "", 60);
        EXPECT_EQ(r.out, "cannot write " + blocked + " (Is a directory)\n");
        std::vector<std::string> left = {blocked, "g.pgn"};
        std::sort(left.begin(), left.end());
        EXPECT_EQ(files_in(dir), left);
    }
}

// Runs zar in dir with its output on a terminal (input from /dev/null) and
// returns what it wrote there.
std::string run_on_terminal(const e2e::TempDir& dir, const std::vector<std::string>& args) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no terminal";
    const int terminal = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    const int null = ::open("/dev/null", O_RDONLY);
    std::vector<std::string> words = {ZAR_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(null, STDIN_FILENO);
        dup2(terminal, STDOUT_FILENO);
        dup2(terminal, STDERR_FILENO);
        if (chdir(dir.path().c_str()) != 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(terminal);
    ::close(null);
    std::string got;
    pollfd readable{master, POLLIN, 0};
    char buffer[4096];
    while (poll(&readable, 1, 60000) > 0) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // the terminal's last holder has gone
        got.append(buffer, static_cast<size_t>(n));
    }
    ::close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    return got;
}

// Three moves, five of them half-moves: the progress line says 1 to 3 of 3,
// and the summary 3 moves.
TEST(Annotate, MovesAreCountedAsAPlayerCountsThem) {
    e2e::TempDir dir;
    dir.write(small_ini.first, small_ini.second);
    dir.write("g.pgn", "1. e4 e5 2. Nf3 Nc6 3. Bc4 *\n");
    const std::string shown = run_on_terminal(dir, {"annotate", "g.pgn", "0.05"});
    const std::regex progress(R"(move (\d+) of (\d+))");
    std::vector<std::string> counts;
    for (auto it = std::sregex_iterator(shown.begin(), shown.end(), progress);
         it != std::sregex_iterator(); ++it)
        counts.push_back((*it)[1].str() + "/" + (*it)[2].str());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    EXPECT_EQ(counts, (std::vector<std::string>{"1/3", "2/3", "3/3"})) << shown;
    EXPECT_NE(shown.find("game 1: ? - ? *, 3 moves; "), std::string::npos) << shown;
}

TEST(Annotate, OutputNamesStandBesideTheInput) {
    EXPECT_EQ(annotated_name("games.pgn", ".svg"), "games.annotated.svg");
    EXPECT_EQ(annotated_name("dir/Games.PGN", ".pgn"), "dir/Games.annotated.pgn");
    EXPECT_EQ(annotated_name("games.txt", ".pgn"), "games.txt.annotated.pgn");
}

}  // namespace
