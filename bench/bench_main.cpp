// zar_bench: prints the speed figures of the engine's hot paths. With no
// arguments every section runs; otherwise only the Sections named.
#include <cstdio>
#include <cstring>

#include "bench/bench.h"
#include "board/tables.h"
#include "engine/game.h"
#include "search/context.h"

namespace {

struct Section {
    const char* name;
    void (*run)();
};

constexpr Section Sections[] = {
    {"perft", run_perft_bench}, {"makemove", run_make_move_bench}, {"generate", run_generate_bench},
    {"eval", run_eval_bench},   {"search", run_search_bench},      {"threads", run_threads_bench},
};

}  // namespace

Game& bench_game() {
    static Game game;
    return game;
}

int main(int argc, char** argv) {
    init_tables();
    bool ran = false;
    for (const Section& s : Sections) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i) wanted = wanted || std::strcmp(argv[i], s.name) == 0;
        if (!wanted) continue;
        std::printf("== %s\n", s.name);
        s.run();
        ran = true;
    }
    if (!ran) {
        std::printf("sections:");
        for (const Section& s : Sections) std::printf(" %s", s.name);
        std::printf("\n");
    }
    return 0;
}
