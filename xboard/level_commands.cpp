#include "xboard/level_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "engine/options.h"
#include "engine/strength.h"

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

// The console's level commands set the same options as the protocols.
void set_level(Engine& engine, const char* name, const std::string& value) {
    engine.set_option(*engine.options().find(name), value);
}
}  // namespace

bool command_level_option(Engine& engine, const char* raw) {
    std::string whole(raw);
    while (!whole.empty() && (whole.back() == '\n' || whole.back() == '\r')) whole.pop_back();
    const char* line = whole.c_str();
    const char* text = line + std::strlen("option");
    while (*text == ' ') ++text;
    const char* eq = std::strchr(text, '=');
    if (eq == nullptr) return false;
    const std::string name(text, static_cast<size_t>(eq - text));
    for (const Option& o : engine.options().all()) {
        if (!o.level || name != o.name) continue;
        const long least = o.type == OptionType::Check ? 0 : static_cast<long>(o.min);
        const long most = o.type == OptionType::Check ? 1 : static_cast<long>(o.max);
        long v = 0;
        if (!read_number(eq + 1, v) || v < least || v > most)
            std::printf("telluser option %s: value '%s' refused\n", o.name.c_str(), eq + 1);
        else if (o.type == OptionType::Check)
            engine.set_option(o, v != 0 ? "true" : "false");
        else
            engine.set_option(o, std::to_string(v));
        return true;
    }
    return false;
}

void command_multipv(Engine& engine, const char* line) {
    long v = 0;
    if (!read_number(line + std::strlen("multipv"), v) || v < 1 || v > MaxMultiPv) {
        std::printf("multipv takes a number from 1 to %d\n", MaxMultiPv);
        return;
    }
    set_level(engine, "MultiPV", std::to_string(v));
    std::printf("lines shown: %ld\n", v);
}

void command_strength(Engine& engine, const char* line) {
    const char* arg = line + std::strlen("strength");
    while (*arg == ' ') ++arg;
    if (std::strncmp(arg, "full", 4) == 0) {
        set_level(engine, "UCI_LimitStrength", "false");
        set_level(engine, "Skill Level", std::to_string(TopSkill));
        std::printf("strength: full\n");
        return;
    }
    long v = 0;
    if (!read_number(arg, v) || v < LowestElo || v > FullElo) {
        std::printf("strength takes an Elo from %d to %d, or full\n", LowestElo, FullElo);
        return;
    }
    set_level(engine, "UCI_LimitStrength", "true");
    set_level(engine, "UCI_Elo", std::to_string(v));
    std::printf("strength: %ld Elo\n", v);
}

void command_classic(Engine& engine, const char* line) {
    const char* arg = line + std::strlen("classic");
    while (*arg == ' ') ++arg;
    std::string word(arg);
    while (!word.empty() && (word.back() == ' ' || word.back() == '\r' || word.back() == '\n'))
        word.pop_back();
    if (word == "on" || word == "off") {
        set_level(engine, "Classic Search", word == "on" ? "true" : "false");
    } else if (!word.empty()) {
        std::printf("classic takes on or off\n");
        return;
    }
    const bool on = engine.options().find("Classic Search")->value(engine) == "true";
    std::printf("classic search: %s\n", on ? "on" : "off");
}
