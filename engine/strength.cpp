#include "engine/strength.h"

#include <cmath>
#include <iterator>

namespace {
// The node budgets at the two ends of the scale; the levels between lie on
// a geometric scale, since strength grows with each doubling of the search.
constexpr double LowestNodes = 400;
constexpr double TopNodes = 400000;
// Margin (centipawns) and judgement (percent) at points of the scale,
// measured against Stockfish's levels; the levels between lie on straight
// lines between them. The margin falls to 0 and the judgement grows to 100
// at the top.
struct ChoicePoint {
    int elo, margin, judgement;
};
constexpr ChoicePoint ChoicePoints[] = {
    {LowestElo, 350, 30}, {1350, 189, 62}, {1600, 100, 88}, {1800, 50, 94}, {FullElo, 0, 100},
};
constexpr int LinesToChooseFrom = 4;

// A step of the 64-bit mixing generator: good enough spread for a choice,
// and the same seed gives the same sequence on every machine.
uint64_t next_random(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

int skill_elo(int skill) {
    if (skill >= TopSkill) return FullElo;
    if (skill < 0) skill = 0;
    return LowestElo + skill * (FullElo - LowestElo) / TopSkill;
}

int playing_elo(const Strength& s) {
    if (s.limit) return s.elo < FullElo ? s.elo : FullElo;
    return skill_elo(s.skill);
}

LevelPlan level_plan(int elo) {
    LevelPlan plan;
    if (elo >= FullElo) return plan;
    if (elo < LowestElo) elo = LowestElo;
    const double t = static_cast<double>(elo - LowestElo) / (FullElo - LowestElo);
    plan.nodes = static_cast<int64_t>(LowestNodes * std::pow(TopNodes / LowestNodes, t));
    plan.lines = LinesToChooseFrom;
    for (size_t i = 1; i < std::size(ChoicePoints); ++i) {
        const ChoicePoint& a = ChoicePoints[i - 1];
        const ChoicePoint& b = ChoicePoints[i];
        if (elo > b.elo) continue;
        const int span = b.elo - a.elo;
        plan.margin = a.margin + (b.margin - a.margin) * (elo - a.elo) / span;
        plan.judgement = a.judgement + (b.judgement - a.judgement) * (elo - a.elo) / span;
        break;
    }
    return plan;
}

Move pick_line(const std::vector<RootLine>& lines, const LevelPlan& plan, uint64_t& seed) {
    const RootLine& top = lines.front();
    const int margin = plan.margin;
    if (margin <= 0 || std::abs(top.score) > MateThreshold) return top.move;
    // Each line near enough gets the draw's value less the part of its
    // distance from the best that the level sees; the highest total is
    // played. With full judgement a line at the margin's edge needs the
    // highest draw; with none every line near enough is as likely.
    int chosen = 0;
    int64_t chosen_value = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int behind = top.score - lines[i].score;
        if (behind > margin || std::abs(lines[i].score) > MateThreshold) continue;
        const int64_t value =
            static_cast<int64_t>(next_random(seed) % static_cast<uint64_t>(margin + 1)) -
            behind * plan.judgement / 100;
        if (value > chosen_value) {
            chosen_value = value;
            chosen = static_cast<int>(i);
        }
    }
    return lines[static_cast<size_t>(chosen)].move;
}
