// Playing levels: a weaker opponent for a player who asks for one. A level
// is an Elo figure from LowestElo (a beginner) to FullElo (the engine at full
// strength). Below the top the engine searches a few lines with a node
// budget that shrinks with the level and plays, by a seeded draw, one of the
// lines whose score lies close enough to the best, as a weaker player
// misjudges moves of similar worth rather than giving pieces away at random.
#pragma once

#include <cstdint>
#include <vector>

#include "board/types.h"
#include "search/multi_pv.h"

constexpr int LowestElo = 800;
constexpr int FullElo = 2000;
constexpr int TopSkill = 20;
// The most lines a search reports side by side.
constexpr int MaxMultiPv = 256;

// What the interface asked for: UCI's UCI_LimitStrength and UCI_Elo, and a
// skill level 0-20 on the same scale (the top one is the full engine). A
// limited strength rules over the skill level.
struct Strength {
    bool limit = false;
    int elo = FullElo;
    int skill = TopSkill;
    uint64_t seed = 0;  // the draw's state; the same start gives the same games
};

// The Elo a skill level stands for.
int skill_elo(int skill);
// The level in force: FullElo when nothing limits the engine.
int playing_elo(const Strength& s);
inline bool is_weakened(const Strength& s) { return playing_elo(s) < FullElo; }

// How a level searches and chooses.
struct LevelPlan {
    int64_t nodes = 0;  // node budget of each move (0: none)
    int lines = 1;      // lines searched to choose from
    int margin = 0;     // centipawns below the best that a line may be chosen at
    // How much of a line's distance below the best counts against it, in
    // percent: a beginner sees little difference between the moves he
    // considers, a strong player almost all of it.
    int judgement = 100;
};
LevelPlan level_plan(int elo);

// The seeded choice among lines (best first, not empty): each line within
// the margin of the best is weighed by how far below the best it lies (the
// plan's judgement of it) and a draw decides; a mate found for either side
// is never misjudged.
Move pick_line(const std::vector<RootLine>& lines, const LevelPlan& plan, uint64_t& seed);
