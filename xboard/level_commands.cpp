#include "xboard/level_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/game.h"
#include "engine/strength.h"
#include "search/context.h"

namespace {
// A whole number and nothing else (blanks around it aside).
bool read_number(const char* text, long& value) {
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
    return *end == '\0';
}

struct LevelOption {
    const char* name;
    bool check;  // a check box (0/1); a spin otherwise
    long min, max;
    void (*apply)(Game& game, long value);
};

constexpr LevelOption LevelOptions[] = {
    {"MultiPV", false, 1, MaxMultiPv,
     [](Game& game, long v) { game.multipv = static_cast<int32_t>(v); }},
    {"UCI_LimitStrength", true, 0, 1, [](Game& game, long v) { game.strength.limit = v != 0; }},
    {"UCI_Elo", false, LowestElo, FullElo,
     [](Game& game, long v) { game.strength.elo = static_cast<int>(v); }},
    {"Skill Level", false, 0, TopSkill,
     [](Game& game, long v) { game.strength.skill = static_cast<int>(v); }},
    {"Classic Search", true, 0, 1, [](Game& game, long v) { game.search.set_classic(v != 0); }},
};

long current_value(const Game& game, const LevelOption& o) {
    if (o.apply == LevelOptions[0].apply) return game.multipv;
    if (o.apply == LevelOptions[1].apply) return game.strength.limit ? 1 : 0;
    if (o.apply == LevelOptions[2].apply) return game.strength.elo;
    if (o.apply == LevelOptions[3].apply) return game.strength.skill;
    return game.search.classic ? 1 : 0;
}
}  // namespace

void print_level_features(const Game& game) {
    for (const LevelOption& o : LevelOptions) {
        if (o.check)
            std::printf("feature option=\"%s -check %ld\"\n", o.name, current_value(game, o));
        else
            std::printf("feature option=\"%s -spin %ld %ld %ld\"\n", o.name, current_value(game, o),
                        o.min, o.max);
    }
}

bool command_level_option(Game& game, const char* raw) {
    std::string whole(raw);
    while (!whole.empty() && (whole.back() == '\n' || whole.back() == '\r')) whole.pop_back();
    const char* line = whole.c_str();
    const char* text = line + std::strlen("option");
    while (*text == ' ') ++text;
    const char* eq = std::strchr(text, '=');
    if (eq == nullptr) return false;
    const std::string name(text, static_cast<size_t>(eq - text));
    for (const LevelOption& o : LevelOptions) {
        if (name != o.name) continue;
        long v = 0;
        if (!read_number(eq + 1, v) || v < o.min || v > o.max)
            std::printf("Error (bad value): %s\n", line);
        else
            o.apply(game, v);
        return true;
    }
    return false;
}

void command_multipv(Game& game, const char* line) {
    long v = 0;
    if (!read_number(line + std::strlen("multipv"), v) || v < 1 || v > MaxMultiPv) {
        std::printf("multipv takes a number from 1 to %d\n", MaxMultiPv);
        return;
    }
    game.multipv = static_cast<int32_t>(v);
    std::printf("lines shown: %ld\n", v);
}

void command_strength(Game& game, const char* line) {
    const char* arg = line + std::strlen("strength");
    while (*arg == ' ') ++arg;
    if (std::strncmp(arg, "full", 4) == 0) {
        game.strength.limit = false;
        game.strength.skill = TopSkill;
        std::printf("strength: full\n");
        return;
    }
    long v = 0;
    if (!read_number(arg, v) || v < LowestElo || v > FullElo) {
        std::printf("strength takes an Elo from %d to %d, or full\n", LowestElo, FullElo);
        return;
    }
    game.strength.limit = true;
    game.strength.elo = static_cast<int>(v);
    std::printf("strength: %ld Elo\n", v);
}

void command_classic(Game& game, const char* line) {
    const char* arg = line + std::strlen("classic");
    while (*arg == ' ') ++arg;
    std::string word(arg);
    while (!word.empty() && (word.back() == ' ' || word.back() == '\r' || word.back() == '\n'))
        word.pop_back();
    if (word == "on" || word == "off")
        game.search.set_classic(word == "on");
    else if (!word.empty()) {
        std::printf("classic takes on or off\n");
        return;
    }
    std::printf("classic search: %s\n", game.search.classic ? "on" : "off");
}
