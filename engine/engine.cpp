#include "engine/engine.h"

#include <cstdio>

#include "board/fen.h"
#include "board/make_move.h"
#include "eval/pawn_table.h"
#include "search/hash_table.h"
#include "search/threads.h"

void Engine::set_position(const char* fen) { start_position(game.position, game.worker, fen); }

void Engine::new_game() { set_position(StartFen); }

bool Engine::play_move(const Move& move) {
    make_room_in_record(game.position);
    if (!make_move(game.position, move)) return false;
    generate_game_moves(game.position, game.worker);
    return true;
}

Move Engine::go(LineAnswer answer, int64_t budget, int64_t extra_budget, int depth,
                const char* target, ProgressTick tick) {
    return run_search(game, watch_input, std::move(answer), budget, extra_budget, depth, target,
                      std::move(tick));
}

void Engine::stop() { stop_running_search(game); }

void Engine::ponder_hit(const TimeAllocation& a) { take_own_clock(game, a); }

SearchProgress Engine::progress() const { return running_search_progress(game); }

void Engine::resize_table(uint32_t mask) { tt_resize(game.table, mask); }

void Engine::resize_pawn_table(uint32_t mask) { pawn_resize(game.pawns, mask); }

void Engine::clear_tables() {
    tt_clear(game.table);
    pawn_clear(game.pawns);
}

void Engine::set_threads(int count) { game.threads.set_threads(count); }

PersonalityFile Engine::read_personality(const std::string& path) {
    Personality read = personality;
    const PersonalityFile result = load_personality(path.c_str(), read);
    if (result != PersonalityFile::Read) return result;
    personality = read;
    clear_tables();
    return result;
}

void print_notice(const Engine& engine, const char* text) {
    std::fputs(text, stdout);
    if (engine.xboard.xboard_received) std::putchar('\n');
}
