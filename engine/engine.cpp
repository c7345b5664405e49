#include "engine/engine.h"

#include <algorithm>
#include <cstdio>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/queries.h"
#include "core/table_memory.h"
#include "eval/evaluate.h"
#include "eval/pawn_table.h"
#include "eval/table_file.h"
#include "movegen/generate.h"
#include "movegen/legality.h"
#include "movegen/move.h"
#include "movegen/notation.h"
#include "search/context.h"
#include "search/hash_table.h"
#include "search/node.h"
#include "search/perft.h"
#include "search/threads.h"
#include "search/worker.h"

void Engine::set_position(const char* fen) { start_position(game_.position, game_.worker, fen); }

void Engine::new_game() { set_position(StartFen); }

bool Engine::play_move(const Move& move) {
    make_room_in_record(game_.position);
    if (!make_move(game_.position, move)) return false;
    generate_game_moves(game_.position, game_.worker);
    return true;
}

Move Engine::go(const SearchLimits& limits, LineAnswer answer, int64_t budget, int64_t extra_budget,
                int depth, const char* target, ProgressTick tick) {
    game_.search.search_limits = limits;
    const Move best = go(std::move(answer), budget, extra_budget, depth, target, std::move(tick));
    game_.search.search_limits = SearchLimits{};
    return best;
}

Move Engine::go(LineAnswer answer, int64_t budget, int64_t extra_budget, int depth,
                const char* target, ProgressTick tick) {
    return run_search(game_, watch_input_, std::move(answer), budget, extra_budget, depth, target,
                      std::move(tick));
}

void Engine::stop() { stop_running_search(game_); }

void Engine::deny_extra_time() { game_.search.search_extra_budget = 0; }

void Engine::take_position(const Position& p) {
    game_.position = p;
    to_root();
}

void Engine::set_side_to_move(Colour side) {
    Position& p = game_.position;
    if (p.side_to_move != side) p.hash_key = ~p.hash_key;
    p.side_to_move = side;
    p.other_side = side ^ 1;
    generate_moves(p, game_.worker.move_stack, game_.worker.history);
}

void Engine::to_root() { generate_game_moves(game_.position, game_.worker); }

bool Engine::legal_move(Position& p, const std::string& text, Move& move) {
    p.ply = 1;
    MoveStack& moves = game_.worker.move_stack;
    moves.reset_base();
    generate_moves(p, moves, game_.worker.history);
    if (!parse_move(p, moves, text.c_str(), move)) return false;
    if (text.size() == 5 && promotion_piece(move.kind) == Empty) return false;
    if (!make_move(p, move)) return false;
    unmake_move(p);
    p.ply = 1;
    return true;
}

std::string Engine::book_choice() {
    if (!book_enabled_) return "";
    return game_.book.choose(game_.position, game_.worker.move_stack);
}

bool Engine::expected_reply(const Move& best, Move& reply) {
    const Worker& w = game_.worker;
    if (w.pv_length[1] <= 2 || !same_move(w.pv[1][1], best)) return false;
    const Move candidate = w.pv[1][2];
    if (!make_move(game_.position, best)) return false;
    char text[8];
    long_algebraic_text(game_.position, candidate, text);
    const bool legal = on_board(candidate.from) && on_board(candidate.to) &&
                       legal_move(game_.position, text, reply);
    unmake_move(game_.position);
    to_root();
    return legal;
}

bool Engine::parse_game_move(const char* text, Move& move) {
    return parse_move(game_.position, game_.worker.move_stack, text, move);
}

void Engine::take_back(int plies) {
    for (int i = 0; i < plies; ++i) unmake_move(game_.position);
    to_root();
}

bool Engine::play_book_move(std::string& text) {
    text = book_choice();
    Move m;
    if (text.empty() || !parse_game_move(text.c_str(), m)) return false;
    return make_move(game_.position, m);
}

Move Engine::line_reply(const Move& played) const {
    const Worker& w = game_.worker;
    const bool known = w.pv_length[1] > 2 && same_move(w.pv[1][1], played);
    return known ? w.pv[1][2] : Move{};
}

bool Engine::listed_legal_move(const Move& move, Move& found) {
    Position& p = game_.position;
    const MoveStack& s = game_.worker.move_stack;
    for (const Move* m = s.list_begin(p.ply); m < s.list_end_of(p.ply); ++m) {
        if (!same_move(*m, move) || !make_move(p, *m)) continue;
        unmake_move(p);
        found = *m;
        return true;
    }
    return false;
}

void Engine::list_moves_sorted() {
    Position& p = game_.position;
    MoveStack& s = game_.worker.move_stack;
    generate_moves(p, s, game_.worker.history);
    if (in_check(p)) filter_legal(p, s);
    sort_moves(s, p.ply);
}

void Engine::flip_position() {
    ::flip_position(game_.position);
    restart_tables(game_.position, game_.worker);
}

bool Engine::set_book_file(const std::string& path, std::string& message) {
    return game_.book.set_file(path, message);
}

uint64_t Engine::perft(int depth) {
    start_from(game_.worker, game_.position);
    const uint64_t count = ::perft(game_.worker, depth);
    game_.worker.search_stats.nodes = static_cast<int64_t>(count);
    return count;
}

int Engine::search_to_depth(int depth, int64_t clock_units, int& seldepth) {
    game_.position.ply = 1;
    start_from(game_.worker, game_.position);
    game_.search.stop_search = 0;
    game_.worker.search_stats.max_ply = 0;
    game_.search.time_limit = game_.search.now() + clock_units;
    const int value = search_node(game_.worker, -Infinity, Infinity, depth, 0);
    seldepth = game_.worker.search_stats.max_ply;
    return value;
}

int Engine::evaluate_position() { return evaluate(game_.position, game_.worker.eval); }

void Engine::install_report(std::unique_ptr<SearchReport> report) {
    report->say = game_.report->say;
    report->quiet = game_.report->quiet.load();
    report->show_wdl = game_.report->show_wdl.load();
    game_.report = std::move(report);
    game_.search.listener = game_.report.get();
}

void Engine::ponder_hit(const TimeAllocation& a) { take_own_clock(game_, a); }

SearchProgress Engine::progress() const { return running_search_progress(game_); }

void Engine::resize_table(uint32_t mask) { tt_resize(game_.table, mask); }

void Engine::resize_pawn_table(uint32_t mask) { pawn_resize(game_.pawns, mask); }

void Engine::clear_tables() {
    tt_clear(game_.table);
    pawn_clear(game_.pawns);
}

void Engine::size_table_in_megabytes(int64_t megabytes) {
    hash_megabytes_ = megabytes;
    // The largest power of two of entries within the megabytes that leaves
    // every searching thread's pawn table room in the machine's share.
    const uint64_t pawns = (uint64_t{game_.pawns.mask} + 1) * TableEntryBytes *
                           static_cast<uint64_t>(game_.threads.threads());
    const uint64_t cap = table_memory_cap(physical_memory());
    const uint32_t mask = mask_within(
        std::min(static_cast<uint64_t>(megabytes) << 20, cap > pawns ? cap - pawns : 0));
    if (mask == game_.table.mask) return;
    if (sizing_answer_)
        run_beside_input(
            watch_input_, [this, mask] { resize_table(mask); }, sizing_answer_,
            "sizing the hash table");
    else
        resize_table(mask);
}

void Engine::set_threads(int count) {
    game_.threads.set_threads(count);
    // The new threads' pawn tables count too: a table that leaves them no
    // room in the machine's share shrinks.
    const TableSizes sizes{game_.table.mask, game_.pawns.mask};
    if (table_bytes(sizes, game_.threads.threads()) > table_memory_cap(physical_memory()))
        size_table_in_megabytes(hash_megabytes_);
}

PersonalityFile Engine::read_personality(const std::string& path) {
    Personality& target = game_.user_values ? game_.user_values->personality : personality;
    Personality read = target;
    const PersonalityFile result = load_personality(path.c_str(), read);
    if (result != PersonalityFile::Read) return result;
    target = read;
    if (!game_.user_values) clear_tables();
    return result;
}

bool Engine::read_tables(const std::string& path, std::string& error) {
    // The file is read into the tables in force.
    const bool classic = game_.user_values != nullptr;
    const EvalValues in_force = values_in_force();
    if (classic) put_in_force(*game_.user_values);
    const bool read = load_table_file(path.c_str(), error);
    if (classic) {
        *game_.user_values = values_in_force();
        put_in_force(in_force);
    } else if (read) {
        clear_tables();
    }
    return read;
}

void print_notice(const Engine& engine, const char* text) {
    std::fputs(text, stdout);
    if (engine.xboard_received()) std::putchar('\n');
}
