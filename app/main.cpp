// ZAR: a chess engine for the text console, XBoard and UCI interfaces. Start-up
// reads the personality, opens the log, walks the command line, builds the
// tables and sizes the hash tables, then runs a test suite, the command loop or UCI mode.
#include <cstdio>

#include "app/startup.h"
#include "board/tables.h"
#include "core/log.h"
#include "core/personality.h"
#include "eval/pawn_table.h"
#include "interface/command_loop.h"
#include "interface/test_suite.h"
#include "interface/uci.h"
#include "search/hash_table.h"

int main(int argc, char** argv) {
    read_personality("default.ini");
    open_log();
    StartOptions options;
    if (!walk_command_line(argc, argv, options)) {
        std::printf("%s\n", UsageLine);
        std::fflush(stdout);
        close_log();
        return 0;
    }
    init_tables();
    tt_resize(capped_table_mask(personality.main_hash_mask, "main"));
    pawn_resize(capped_table_mask(personality.pawn_hash_mask, "pawn"));

    if (options.mode == ConsoleMode) print_banner();
    if (options.mode == SuiteMode) run_suite_mode(options.suite_path.c_str(), options.seconds);
    else if (options.mode == UciMode) uci_loop(false);
    else command_loop();

    std::fflush(stdout);
    close_log();
    return 0;
}
