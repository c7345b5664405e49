// The engine's options, declared once, in the order both front ends list
// them.
#include <cstdlib>
#include <string>

#include "book/book_chooser.h"
#include "core/personality.h"
#include "core/table_memory.h"
#include "engine/engine.h"
#include "engine/options.h"
#include "engine/strength.h"
#include "search/threads.h"

namespace {

// The largest table this machine gives a personality, in megabytes.
int64_t largest_hash_megabytes() {
    const uint64_t entries = uint64_t{table_mask_cap(physical_memory())} + 1;
    const uint64_t megabytes = entries * TableEntryBytes >> 20;
    return megabytes < 1 ? 1 : static_cast<int64_t>(megabytes);
}

std::string check_text(bool on) { return on ? "true" : "false"; }

// The book's own settings; the book says why it refuses a value.
OptionResult set_book_option(Engine& engine, const char* name, const std::string& value) {
    OptionResult r;
    r.accepted = engine.set_book_setting(name, value, r.message);
    return r;
}

Option book_option(const char* name, OptionType type, std::string default_value, int64_t min,
                   int64_t max, std::function<std::string(const Engine&)> value) {
    return {
        name,
        type,
        std::move(default_value),
        min,
        max,
        [name](Engine& engine, const std::string& v) { return set_book_option(engine, name, v); },
        std::move(value)};
}

OptionResult nothing_to_say() { return {}; }

}  // namespace

// The options are added as the engine is made, in the order both front ends
// list them.
Engine::Engine() { add_options(); }

void Engine::add_options() {
    OptionsMap& options = options_;
    // The transposition table in at most the given megabytes: the largest
    // power of two of entries that fits (one entry at the least).
    options.add({"Hash", OptionType::Spin, "64", 1, largest_hash_megabytes(),
                 [](Engine& engine, const std::string& v) {
                     engine.size_table_in_megabytes(std::atoll(v.c_str()));
                     return nothing_to_say();
                 },
                 nullptr, UciOnly});
    options.add({"Clear Hash", OptionType::Button, "", 0, 0,
                 [](Engine& engine, const std::string&) {
                     engine.clear_tables();
                     return nothing_to_say();
                 },
                 nullptr, UciOnly});
    options.add({"OwnBook", OptionType::Check, "true", 0, 0,
                 [](Engine& engine, const std::string& v) {
                     engine.set_book_enabled(v == "true");
                     return nothing_to_say();
                 },
                 [](const Engine& engine) { return check_text(engine.book_enabled()); }});
    Option book_file = book_option("BookFile", OptionType::String, "", 0, 0,
                                   [](const Engine& engine) { return engine.game_.book.file(); });
    book_file.on_change = [](Engine& engine, const std::string& v) {
        // The session's default: nothing to do and nothing to say.
        if (v.empty() && !engine.game_.book.has_file()) return nothing_to_say();
        return set_book_option(engine, "BookFile", v);
    };
    options.add(std::move(book_file));
    options.add(book_option("BookBestMove", OptionType::Check, "false", 0, 0,
                            [](const Engine& e) { return check_text(e.game_.book.best_move()); }));
    options.add(book_option("BookDepth", OptionType::Spin, std::to_string(BookDepthDefault), 1,
                            BookDepthMost,
                            [](const Engine& e) { return std::to_string(e.game_.book.depth()); }));
    options.add(book_option("BookMinWeight", OptionType::Spin, std::to_string(BookMinWeightDefault),
                            0, BookMinWeightMost, [](const Engine& e) {
                                return std::to_string(e.game_.book.min_weight());
                            }));
    // The interface decides when to ponder; the option only tells it that
    // the engine can.
    options.add({"Ponder", OptionType::Check, "false", 0, 0,
                 [](Engine&, const std::string&) { return nothing_to_say(); }, nullptr, UciOnly});
    options.add({"Move Overhead", OptionType::Spin, "50", 0, 5000,
                 [](Engine& engine, const std::string& v) {
                     engine.set_move_overhead(std::atoll(v.c_str()) * ClockUnitsPerMilli);
                     return nothing_to_say();
                 },
                 [](const Engine& engine) {
                     return std::to_string(engine.move_overhead() / ClockUnitsPerMilli);
                 }});
    options.add({"Threads", OptionType::Spin, "1", 1, max_search_threads(),
                 [](Engine& engine, const std::string& v) {
                     engine.set_threads(std::atoi(v.c_str()));
                     return nothing_to_say();
                 },
                 nullptr, UciOnly});
    // A second personality file, read over the values in force as the
    // command line's person.ini is; a refused file changes nothing.
    options.add({"Personality", OptionType::String, "", 0, 0,
                 [](Engine& engine, const std::string& v) {
                     OptionResult r;
                     if (v.empty()) return r;
                     const PersonalityFile result = engine.read_personality(v);
                     r.accepted = result == PersonalityFile::Read;
                     r.message = r.accepted
                                     ? "personality read from " + v
                                     : "personality file " + v + " " + personality_refusal(result) +
                                           "; personality unchanged";
                     return r;
                 },
                 [](const Engine&) { return std::string(); }});
    // A table file of piece and piece-square values (the tuner writes one),
    // loaded over the values in force; a refused file changes nothing.
    options.add({"Tables", OptionType::String, "", 0, 0,
                 [](Engine& engine, const std::string& v) {
                     OptionResult r;
                     if (v.empty()) return r;
                     std::string error;
                     r.accepted = engine.read_tables(v, error);
                     r.message = r.accepted
                                     ? "tables read from " + v
                                     : "table file " + v + " " + error + "; tables unchanged";
                     return r;
                 },
                 [](const Engine&) { return std::string(); }});
    // Fischer random chess: positions read with X-FEN's castling letters,
    // and castling written and read as the king taking its own rook.
    options.add({"UCI_Chess960", OptionType::Check, "false", 0, 0,
                 [](Engine& engine, const std::string& v) {
                     engine.game_.position.chess960 = v == "true";
                     return nothing_to_say();
                 },
                 nullptr, UciOnly});
    options.add({"MultiPV", OptionType::Spin, "1", 1, MaxMultiPv,
                 [](Engine& engine, const std::string& v) {
                     engine.game_.multipv = std::atoi(v.c_str());
                     return nothing_to_say();
                 },
                 [](const Engine& engine) { return std::to_string(engine.game_.multipv); },
                 BothFronts, true});
    options.add({"UCI_LimitStrength", OptionType::Check, "false", 0, 0,
                 [](Engine& engine, const std::string& v) {
                     engine.game_.strength.limit = v == "true";
                     return nothing_to_say();
                 },
                 [](const Engine& engine) { return check_text(engine.game_.strength.limit); },
                 BothFronts, true});
    options.add({"UCI_Elo", OptionType::Spin, std::to_string(FullElo), LowestElo, FullElo,
                 [](Engine& engine, const std::string& v) {
                     engine.game_.strength.elo = std::atoi(v.c_str());
                     return nothing_to_say();
                 },
                 [](const Engine& engine) { return std::to_string(engine.game_.strength.elo); },
                 BothFronts, true});
    options.add({"Skill Level", OptionType::Spin, std::to_string(TopSkill), 0, TopSkill,
                 [](Engine& engine, const std::string& v) {
                     engine.game_.strength.skill = std::atoi(v.c_str());
                     return nothing_to_say();
                 },
                 [](const Engine& engine) { return std::to_string(engine.game_.strength.skill); },
                 BothFronts, true});
    // The engine's first search, without the selective steps, for every
    // search that follows.
    options.add({"Classic Search", OptionType::Check, "false", 0, 0,
                 [](Engine& engine, const std::string& v) {
                     set_classic(engine.game_, v == "true");
                     return nothing_to_say();
                 },
                 [](const Engine& engine) { return check_text(engine.game_.search.classic); },
                 BothFronts, true});
    // Each UCI score followed by the chances of a win, a draw and a loss.
    options.add({"UCI_ShowWDL", OptionType::Check, "false", 0, 0,
                 [](Engine& engine, const std::string& v) {
                     engine.game_.report->show_wdl = v == "true";
                     return nothing_to_say();
                 },
                 nullptr, UciOnly});
}
