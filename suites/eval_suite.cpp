#include "suites/eval_suite.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "board/display.h"
#include "board/fen.h"
#include "board/position.h"
#include "core/log.h"
#include "core/tests_folder.h"
#include "engine/engine.h"
#include "engine/game.h"
#include "eval/evaluate.h"

namespace {

constexpr const char* output_path = "tests/evals.epd";

// Longest line the suite evaluates, in characters, line end excluded.
constexpr int LineLimit = 4095;

// A name with a folder in it is the whole path; a bare name is in tests/.
std::string suite_path(const char* name) {
    std::string path = std::strchr(name, '/') ? std::string(name) : TestsPrefix + std::string(name);
    if (path.find(".epd") == std::string::npos && path.find(".EPD") == std::string::npos &&
        path.find(".Epd") == std::string::npos)
        path += ".epd";
    return path;
}

enum class LineRead { Line, TooLong, End };

// Reads one line into buffer (LineLimit + 1 bytes), line end dropped. A line
// that the end of the file cuts short counts as the end: it is not evaluated.
// A longer line is consumed whole so the next read starts on the next line.
LineRead read_line(FILE* in, char* buffer) {
    int length = 0;
    bool too_long = false;
    for (;;) {
        const int c = std::getc(in);
        if (c == EOF) return LineRead::End;
        if (c == '\n') break;
        if (length < LineLimit)
            buffer[length++] = static_cast<char>(c);
        else
            too_long = true;
    }
    buffer[length] = '\0';
    return too_long ? LineRead::TooLong : LineRead::Line;
}

}  // namespace

int run_eval_suite(Engine& engine, const char* name) {
    Game& game = engine.game_to_search();
    const std::string path = suite_path(name);
    // Reading the output file while truncating it would evaluate nothing and
    // destroy the last results.
    if (path == output_path) {
        std::printf("evals.epd is the suite's own output file; choose another suite\n");
        return 0;
    }
    FILE* in = std::fopen(path.c_str(), "r");
    if (!in) {
        print_notice(engine, "couldnt open file!");
        return 0;
    }
    make_tests_folder();
    FILE* out = std::fopen(output_path, "w");
    if (!out) {
        std::fclose(in);
        print_notice(engine, "couldnt open file!");
        return 0;
    }
    log_stream << "locate\tshield\tadjust\tprox\tlats\tpawns\ts\ttotal\n";

    std::vector<char> buffer(LineLimit + 1);
    char* const line = buffer.data();
    for (;;) {
        const LineRead got = read_line(in, line);
        if (got == LineRead::End) break;
        if (got == LineRead::TooLong) {
            std::printf("line longer than %d characters skipped\n", LineLimit);
            continue;
        }
        if (line[0] == '#') continue;
        start_position(game.position, game.worker, line);
        display_board(game.position);
        std::printf("%s\n", line);
        int value = evaluate(game.position, game.worker.eval);
        if (game.position.side_to_move == Black) value = -value;
        std::fprintf(out, "%d\n", value);
    }
    std::fclose(in);
    std::fclose(out);
    return 1;
}

void command_eval(Engine& engine) { std::printf("%d\n", engine.evaluate_position()); }

void command_evalsuite(Engine& engine, const char* args) {
    char name[261] = "";
    if (args) std::sscanf(args, "%260s", name);
    run_eval_suite(engine, name);
}
