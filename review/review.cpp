#include "review/review.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double WinSlope = 0.00368208;

double win_percent_of(int cp) {
    return 50.0 + 50.0 * (2.0 / (1.0 + std::exp(-WinSlope * cp)) - 1.0);
}

std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

Evaluation centipawns(int cp) {
    Evaluation e;
    e.cp = cp;
    return e;
}

Evaluation mate_in(int moves, bool white_wins) {
    Evaluation e;
    e.cp = white_wins ? MateCentipawns : -MateCentipawns;
    e.mate_moves = moves;
    return e;
}

int clipped(const Evaluation& e) { return std::clamp(e.cp, -ClipCentipawns, ClipCentipawns); }

double white_win_percent(const Evaluation& e) { return win_percent_of(clipped(e)); }

std::string eval_text(const Evaluation& e) {
    char text[32];
    if (e.is_mate())
        std::snprintf(text, sizeof text, "#%s%d", e.cp < 0 ? "-" : "", e.mate_moves);
    else
        std::snprintf(text, sizeof text, "%s%d.%02d", e.cp < 0 ? "-" : "", std::abs(e.cp) / 100,
                      std::abs(e.cp) % 100);
    return text;
}

MoveJudgement judge_move(const Evaluation& before, const Evaluation& after, int mover,
                         bool best_or_forced) {
    MoveJudgement j;
    if (best_or_forced) return j;
    const int sign = mover == 0 ? 1 : -1;
    const double win_before =
        mover == 0 ? white_win_percent(before) : 100 - white_win_percent(before);
    const double win_after = mover == 0 ? white_win_percent(after) : 100 - white_win_percent(after);
    j.win_loss = std::max(0.0, win_before - win_after);
    j.cp_loss = std::max(0, sign * (clipped(before) - clipped(after)));
    j.accuracy = std::clamp(103.1668 * std::exp(-0.04354 * j.win_loss) - 3.1669, 0.0, 100.0);
    if (j.win_loss >= BlunderLoss)
        j.judgement = Judgement::Blunder;
    else if (j.win_loss >= MistakeLoss)
        j.judgement = Judgement::Mistake;
    else if (j.win_loss >= InaccuracyLoss)
        j.judgement = Judgement::Inaccuracy;
    return j;
}

void PlayerSummary::add(const MoveJudgement& j) {
    ++moves;
    cp_loss_sum += j.cp_loss;
    accuracy_sum += j.accuracy;
    if (j.judgement == Judgement::Inaccuracy) ++inaccuracies;
    if (j.judgement == Judgement::Mistake) ++mistakes;
    if (j.judgement == Judgement::Blunder) ++blunders;
}

int PlayerSummary::average_cp_loss() const {
    return moves == 0 ? 0 : static_cast<int>((cp_loss_sum + moves / 2) / moves);
}

double PlayerSummary::accuracy() const {
    return moves == 0 ? 100.0 : std::round(accuracy_sum / moves * 10.0) / 10.0;
}

std::string summary_text(const PlayerSummary& s) {
    char accuracy[16];
    std::snprintf(accuracy, sizeof accuracy, "%.1f%%", s.accuracy());
    return "average centipawn loss " + std::to_string(s.average_cp_loss()) + ", " +
           plural(s.inaccuracies, "inaccuracy", "inaccuracies") + ", " +
           plural(s.mistakes, "mistake", "mistakes") + ", " +
           plural(s.blunders, "blunder", "blunders") + ", accuracy " + accuracy;
}

const char* judgement_glyph(Judgement j) {
    switch (j) {
        case Judgement::Inaccuracy:
            return "?!";
        case Judgement::Mistake:
            return "?";
        case Judgement::Blunder:
            return "??";
        default:
            return "";
    }
}

int judgement_nag(Judgement j) {
    switch (j) {
        case Judgement::Inaccuracy:
            return 6;
        case Judgement::Mistake:
            return 2;
        case Judgement::Blunder:
            return 4;
        default:
            return 0;
    }
}

const char* judgement_name(Judgement j) {
    switch (j) {
        case Judgement::Inaccuracy:
            return "Inaccuracy";
        case Judgement::Mistake:
            return "Mistake";
        case Judgement::Blunder:
            return "Blunder";
        default:
            return "";
    }
}

std::string review_tag(const ReviewedGame& g, const std::string& name) {
    for (const auto& [tag, value] : g.tags)
        if (tag == name) return value;
    return "";
}

std::string move_number_text(const ReviewedGame& g, size_t index) {
    const size_t half = index + (g.first_side == 1 ? 1 : 0);
    const bool white = half % 2 == 0;
    return std::to_string(g.first_number + static_cast<int>(half / 2)) + (white ? "." : "...");
}

int full_moves(const ReviewedGame& g) {
    if (g.moves.empty()) return 0;
    const size_t last = g.moves.size() - 1 + (g.first_side == 1 ? 1 : 0);
    return static_cast<int>(last / 2) + 1;
}

std::string game_anchor(const ReviewedGame& g) { return "game" + std::to_string(g.number); }

std::string move_anchor(const ReviewedGame& g, size_t index) {
    return game_anchor(g) + "-move" + std::to_string(index + 1);
}

std::string diagram_anchor(const ReviewedGame& g, size_t index) {
    return game_anchor(g) + "-board" + std::to_string(index + 1);
}
