#include "review/eval_chart.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "review/annotated_pgn.h"
#include "review/markup_text.h"

namespace {

constexpr int Width = 640;
constexpr int ChartHeight = 230;  // one game: title, plot, axis
constexpr int Left = 44;
constexpr int Right = 14;
constexpr int Top = 30;  // of the plot, below the title
constexpr int PlotHeight = 160;
constexpr int ClipPawnsCp = 500;

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// The y of an evaluation within the plot (top is White winning).
double y_of(const Evaluation& e) {
    const int cp = e.is_mate() ? (e.cp > 0 ? ClipPawnsCp : -ClipPawnsCp)
                               : std::clamp(e.cp, -ClipPawnsCp, ClipPawnsCp);
    return Top + PlotHeight / 2.0 - cp * (PlotHeight / 2.0) / ClipPawnsCp;
}

// Every how many moves a number goes on the axis, so that about ten fit.
int tick_step(int full_moves) {
    for (int step : {1, 2, 5, 10, 20, 50, 100, 200, 500})
        if (full_moves / step <= 10) return step;
    return 1000;
}

const char* mark_colour(Judgement j) {
    switch (j) {
        case Judgement::Inaccuracy:
            return "#e6b800";
        case Judgement::Mistake:
            return "#f08000";
        default:
            return "#d01010";
    }
}

// One game's chart at height top; linked, its marks lead to the page's anchors.
std::string chart(const ReviewedGame& g, int top, bool linked) {
    std::string s = "<g transform=\"translate(0," + std::to_string(top) + ")\">\n";
    const std::string title = "Game " + std::to_string(g.number) + ": " + white_name(g) + " - " +
                              black_name(g) + ", " + g.result;
    s += "<text class=\"title\" x=\"" + std::to_string(Left) + "\" y=\"18\">" + markup_text(title) +
         "</text>\n";
    // The key to the marks, at the title's right.
    int key_x = Width - Right - 250;
    for (const auto& [j, label] : {std::pair{Judgement::Inaccuracy, "?! inaccuracy"},
                                   std::pair{Judgement::Mistake, "? mistake"},
                                   std::pair{Judgement::Blunder, "?? blunder"}}) {
        s += "<circle cx=\"" + std::to_string(key_x) + "\" cy=\"14\" r=\"4\" fill=\"" +
             mark_colour(j) + "\"/><text class=\"axis\" x=\"" + std::to_string(key_x + 7) +
             "\" y=\"18\">" + markup_text(label) + "</text>\n";
        key_x += 92;
    }
    const int plot_width = Width - Left - Right;
    // White's half above the line, Black's below.
    s += "<rect x=\"" + std::to_string(Left) + "\" y=\"" + std::to_string(Top) + "\" width=\"" +
         std::to_string(plot_width) + "\" height=\"" + std::to_string(PlotHeight / 2) +
         "\" class=\"upper\" fill=\"#f4f4f4\"/>\n";
    s += "<rect x=\"" + std::to_string(Left) + "\" y=\"" + std::to_string(Top + PlotHeight / 2) +
         "\" width=\"" + std::to_string(plot_width) + "\" height=\"" +
         std::to_string(PlotHeight / 2) + "\" class=\"lower\" fill=\"#d8d8d8\"/>\n";
    for (int pawns : {5, 0, -5}) {
        const double y = y_of(centipawns(pawns * 100));
        s += "<text class=\"axis\" x=\"" + std::to_string(Left - 6) + "\" y=\"" + number(y + 4) +
             "\" text-anchor=\"end\">" + (pawns > 0 ? "+" : "") + std::to_string(pawns) +
             "</text>\n";
    }
    const double mid = y_of(centipawns(0));
    s += "<line x1=\"" + std::to_string(Left) + "\" y1=\"" + number(mid) + "\" x2=\"" +
         std::to_string(Left + plot_width) + "\" y2=\"" + number(mid) +
         "\" class=\"middle\" stroke=\"#888\" stroke-width=\"1\"/>\n";

    const size_t n = g.moves.size();
    const auto x_of = [&](size_t index) {  // the move with that index; the start is at Left
        return Left + plot_width * static_cast<double>(index + 1) / static_cast<double>(n);
    };
    if (n == 0) {
        s += "<text class=\"axis\" x=\"" + std::to_string(Left + plot_width / 2) + "\" y=\"" +
             number(mid - 6) + "\" text-anchor=\"middle\">no moves reviewed</text>\n";
    } else {
        // Move numbers under the plot, at White's moves.
        const int full_moves = (static_cast<int>(n) + 1) / 2;
        const int step = tick_step(full_moves);
        const int axis_y = Top + PlotHeight + 14;
        const size_t black_first = g.first_side == 1 ? 1 : 0;
        for (size_t i = 0; i < n; ++i) {
            if ((i + black_first) % 2 != 0) continue;  // Black's move
            const int moveno = g.first_number + static_cast<int>((i + black_first) / 2);
            if (moveno % step != 0) continue;
            s += "<text class=\"axis\" x=\"" + number(x_of(i)) + "\" y=\"" +
                 std::to_string(axis_y) + "\" text-anchor=\"middle\">" + std::to_string(moveno) +
                 "</text>\n";
        }
        std::string points;
        for (size_t i = 0; i < n; ++i) {
            if (i > 0) points += ' ';
            points += number(x_of(i));
            points += ',';
            points += number(y_of(g.moves[i].after));
        }
        s += "<polygon points=\"" + std::to_string(Left) + "," + number(mid) + " " + points + " " +
             number(x_of(n - 1)) + "," + number(mid) +
             "\" class=\"area\" fill=\"#ffffff\" fill-opacity=\"0.6\"/>\n";
        s += "<polyline class=\"eval\" points=\"" + points +
             "\" fill=\"none\" stroke=\"#222\" stroke-width=\"1.5\"/>\n";
        for (size_t i = 0; i < n; ++i) {
            const ReviewedMove& m = g.moves[i];
            if (m.judgement.judgement == Judgement::Good) continue;
            const std::string tip = move_number_text(g, i) + " " + m.san +
                                    judgement_glyph(m.judgement.judgement) + " " +
                                    eval_text(m.after);
            const Judgement j = m.judgement.judgement;
            if (linked)
                s += "<a href=\"#" +
                     (j >= Judgement::Mistake ? diagram_anchor(g, i) : move_anchor(g, i)) + "\">";
            s += "<circle class=\"mark\" cx=\"" + number(x_of(i)) + "\" cy=\"" +
                 number(y_of(m.after)) + "\" r=\"" + (linked ? "5" : "4") + "\" fill=\"" +
                 mark_colour(j) + "\"><title>" + markup_text(tip) + "</title></circle>";
            s += linked ? "</a>\n" : "\n";
        }
    }
    s += "<rect x=\"" + std::to_string(Left) + "\" y=\"" + std::to_string(Top) + "\" width=\"" +
         std::to_string(plot_width) + "\" height=\"" + std::to_string(PlotHeight) +
         "\" class=\"frame\" fill=\"none\" stroke=\"#666\"/>\n";
    return s + "</g>\n";
}

}  // namespace

std::string eval_chart_svg(const std::vector<ReviewedGame>& games) {
    const int height = games.empty() ? 40 : ChartHeight * static_cast<int>(games.size());
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(Width) +
         "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(Width) +
         " " + std::to_string(height) + "\" font-family=\"sans-serif\">\n";
    s += "<style>.title{font-size:14px;font-weight:bold}.axis{font-size:11px;fill:#444}</style>\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    if (games.empty()) s += "<text class=\"axis\" x=\"10\" y=\"24\">No game was reviewed.</text>\n";
    for (size_t i = 0; i < games.size(); ++i)
        s += chart(games[i], ChartHeight * static_cast<int>(i), false);
    return s + "</svg>\n";
}

std::string eval_chart_element(const ReviewedGame& game) {
    return "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
           std::to_string(Width) + " " + std::to_string(ChartHeight - 14) +
           "\" role=\"img\" aria-label=\"Evaluation graph\" font-family=\"sans-serif\">\n" +
           chart(game, 0, true) + "</svg>";
}
