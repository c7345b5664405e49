// ZAR: a chess engine for the text console, XBoard and UCI interfaces. Start-up
// reads the personality, walks the command line, opens the log, builds the
// tables and sizes the hash tables, then runs a test suite, the command loop or UCI mode.
// "bench" instead runs the bench signature's searches and ends; "annotate"
// reviews the games of a PGN file and ends.
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "app/startup.h"
#include "board/tables.h"
#include "core/log.h"
#include "core/personality.h"
#include "engine/engine.h"
#include "eval/pawn_table.h"
#include "eval/table_file.h"
#include "review/annotate.h"
#include "search/hash_table.h"
#include "suites/bench_signature.h"
#include "suites/test_suite.h"
#include "uci/uci.h"
#include "xboard/command_loop.h"

int main(int argc, char** argv) {
    // The one engine of the process, handed to the mode it runs (too large
    // for the stack).
    const auto engine = std::make_unique<Engine>();
    StartOptions options;
    // The bench reads no personality file and writes no log: its figure is
    // the same in every directory.
    if (walk_bench_line(argc, argv, options)) {
        if (options.mode == BenchMode) {
            init_tables();
            print_bench(engine->game_to_search(), options.bench_depth);
        } else {
            std::printf("%s\n", UsageLine);
        }
        std::fflush(stdout);
        return 0;
    }
    // The review takes its file and seconds from the whole line, as the bench
    // does, and reads the personality; as a tool it writes no log and no
    // notice of a missing personality (its input may be log.txt itself).
    const bool annotate = walk_annotate_line(argc, argv, options);
    if (annotate && options.mode != AnnotateMode) {
        std::printf("%s\n", UsageLine);
        std::fflush(stdout);
        return 0;
    }
    const PersonalityFile default_file = load_personality("default.ini", personality);
    const bool default_read =
        default_file == PersonalityFile::Read || default_file == PersonalityFile::NoEntry;
    if (!annotate && !walk_command_line(argc, argv, options)) {
        if (!default_read) std::fputs("couldnt open ini file!", stdout);
        std::printf("%s\n", UsageLine);
        std::fflush(stdout);
        return 0;
    }
    // An interface's folder gets no log it did not ask for, and its
    // protocol no notice: the built-in personality is the usual case there.
    const bool interface_mode =
        options.mode == WinboardMode || options.mode == XboardMode || options.mode == UciMode;
    if (interface_mode)
        open_log_if_present();
    else if (options.mode == SuiteMode)
        open_log();
    if (!default_read && !interface_mode && !annotate) std::fputs("couldnt open ini file!", stdout);
    init_tables();
    // A table file named on the command line replaces the built-in values
    // once they are built.
    if (!options.tables_path.empty()) {
        std::string error;
        if (!load_table_file(options.tables_path.c_str(), error) && !interface_mode)
            std::printf("table file %s %s; built-in tables kept\n", options.tables_path.c_str(),
                        error.c_str());
    }
    engine->resize_table(capped_table_mask(personality.main_hash_mask, "main"));
    engine->resize_pawn_table(capped_table_mask(personality.pawn_hash_mask, "pawn"));

    if (options.mode == ConsoleMode) print_banner();
    if (options.mode == AnnotateMode) {
        // A batch run from a pipe or a file watches no input; at a terminal
        // the end of input (Ctrl-D) stops the review as the interrupt does.
        annotate_file(engine->game_to_search(), options.games_path, options.review_budget,
                      isatty(STDIN_FILENO) ? ReviewInput::Descriptor : ReviewInput::None);
    } else if (options.mode == SuiteMode)
        run_suite_mode(*engine, options.suite_path.c_str(), options.seconds);
    else if (options.mode == UciMode)
        uci_loop(*engine, false);
    else
        command_loop(*engine, options.mode == ConsoleMode);

    std::fflush(stdout);
    close_log();
    return 0;
}
