#include "review/review_page.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "review/annotated_pgn.h"
#include "review/board_diagram.h"
#include "review/eval_chart.h"
#include "review/markup_text.h"

namespace {

constexpr const char* EngineName = "ZAR 1.0";

// The colours are the page's own variables so that the dark scheme and
// print only swap them; the graph is coloured through its classes.
constexpr const char* StyleSheet = R"(
:root{--bg:#fff;--fg:#1c1c1c;--muted:#5f5f5f;--band:#f3f3f1;--rule:#d9d9d6;--upper:#f4f4f4;
--lower:#d8d8d8;--area:#fff;--graph:#222;--inaccuracy:#9a7400;--mistake:#c25a00;--blunder:#c01010;
--link:#1a5fb4;color-scheme:light dark}
@media (prefers-color-scheme:dark){:root{--bg:#151515;--fg:#e8e8e8;--muted:#a8a8a8;--band:#202020;
--rule:#383838;--upper:#3b3b3b;--lower:#232323;--area:#8a8a8a;--graph:#f2f2f2;--inaccuracy:#e8c440;
--mistake:#ff9d45;--blunder:#ff6b61;--link:#8ab4f8}}
*{box-sizing:border-box}
figure{margin:0}
body{margin:0;background:var(--bg);color:var(--fg);
font:16px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",sans-serif}
header,main{max-width:1120px;margin:0 auto;padding:0 16px}
h1{font-size:1.5rem;margin:.8em 0 .1em}
h2{font-size:1.25rem;margin:.2em 0}
h3{font-size:1rem;margin:.8em 0 .4em;color:var(--muted);text-transform:uppercase;letter-spacing:.04em}
.source{color:var(--muted);margin:0 0 .8em}
nav ol{margin:0 0 1em;padding-left:1.4em}
a{color:var(--link)}
.game{border-top:1px solid var(--rule);padding:14px 0 28px}
.result{color:var(--muted);font-weight:normal;white-space:nowrap}
.tags,.problem{color:var(--muted);margin:0 0 .6em}
.problem{color:var(--blunder)}
.players{border-collapse:collapse;margin:.4em 0 .8em;font-variant-numeric:tabular-nums}
.players th,.players td{padding:3px 10px;text-align:right;border-bottom:1px solid var(--rule)}
.players th:first-child{text-align:left;padding-left:0}
.players thead th{font-weight:normal;color:var(--muted);font-size:.85em}
.players .accuracy{font-weight:bold}
.graph{margin:.4em 0 .6em;overflow-x:auto}
svg.chart{display:block;width:100%;max-width:860px;height:auto}
@media (max-width:600px){svg.chart{min-width:500px}}
svg.chart .title{font-size:14px;font-weight:bold;fill:var(--fg)}
svg.chart .axis{font-size:11px;fill:var(--muted)}
svg.chart .upper{fill:var(--upper)}svg.chart .lower{fill:var(--lower)}
svg.chart .area{fill:var(--area)}svg.chart .eval{stroke:var(--graph)}
svg.chart .middle,svg.chart .frame{stroke:var(--muted)}
.columns{display:grid;grid-template-columns:minmax(0,5fr) minmax(0,7fr);gap:28px;align-items:start}
@media (max-width:760px){.columns{grid-template-columns:minmax(0,1fr)}}
.movelist{border-collapse:collapse;width:100%;font-variant-numeric:tabular-nums}
.movelist th{color:var(--muted);font-weight:normal;text-align:right;padding:2px 8px 2px 0;width:3.2em}
.movelist td{padding:2px 6px;width:50%}
.movelist tr:nth-child(odd) td{background:var(--band)}
.san{font-weight:600}
.ev{color:var(--muted);font-size:.85em;margin-left:.45em}
.note{color:var(--muted);font-size:.85em;margin:0 0 .4em}
.inaccuracy{color:var(--inaccuracy)}.mistake{color:var(--mistake)}.blunder{color:var(--blunder)}
a.mistake,a.blunder{text-decoration:underline}
.diagram{display:flex;flex-wrap:wrap;gap:8px 16px;align-items:flex-start;margin:0 0 22px;
break-inside:avoid;page-break-inside:avoid}
svg.board{display:block;flex:none;width:264px;max-width:100%;height:auto}
.diagram figcaption{flex:1 1 190px;min-width:0}
.diagram p{margin:0 0 .35em}
.line{overflow-wrap:anywhere}
.key{font-size:.85em;color:var(--muted)}
.key .played{color:#d0302a}.key .best{color:#1f8f3a}
:target{outline:2px solid var(--link);outline-offset:3px}
@media print{:root{--bg:#fff;--fg:#000;--muted:#444;--band:#fff;--rule:#bbb;--upper:#f4f4f4;
--lower:#d8d8d8;--area:#fff;--graph:#000;--link:#000}
body{font-size:10.5pt}nav{display:none}a{text-decoration:none}
.game{break-before:page}.game:first-of-type{break-before:auto}
.columns{grid-template-columns:minmax(0,5fr) minmax(0,7fr)}}
)";

// Appends the pieces (g++ 12 warns wrongly about chains of + on strings).
void append(std::string& out, std::initializer_list<std::string_view> pieces) {
    for (std::string_view p : pieces) out += p;
}

// The style class of a judgement: its name in lower case ("" for a good move).
std::string judgement_class(Judgement j) {
    std::string name = judgement_name(j);
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name;
}

// The evaluation after the move as the list shows it; the game's end in words.
std::string shown_eval(const ReviewedGame& g, size_t index) {
    const bool last = index + 1 == g.moves.size();
    if (last && g.mated) return "mate";
    if (last && g.stalemate) return "stalemate";
    return eval_text(g.moves[index].after);
}

std::string percent(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", v);
    return text;
}

std::string player_row(const char* side, const std::string& name, const PlayerSummary& s) {
    std::string row;
    append(row,
           {"<tr><th scope=\"row\">", side, ": ", markup_text(name), "</th><td class=\"accuracy\">",
            percent(s.accuracy()), "</td><td>", std::to_string(s.average_cp_loss()), "</td><td>",
            std::to_string(s.inaccuracies), "</td><td>", std::to_string(s.mistakes), "</td><td>",
            std::to_string(s.blunders), "</td></tr>\n"});
    return row;
}

// The move's cell in the list: a mistake or blunder links to its board.
std::string move_cell(const ReviewedGame& g, size_t index) {
    const ReviewedMove& m = g.moves[index];
    const Judgement j = m.judgement.judgement;
    const std::string text = markup_text(m.san) + judgement_glyph(j);
    std::string cell = "<td id=\"" + move_anchor(g, index) + "\">";
    if (j >= Judgement::Mistake)
        append(cell, {"<a class=\"san ", judgement_class(j), "\" href=\"#",
                      diagram_anchor(g, index), "\">", text, "</a>"});
    else if (j == Judgement::Inaccuracy)
        append(cell, {"<span class=\"san inaccuracy\">", text, "</span>"});
    else
        append(cell, {"<span class=\"san\">", text, "</span>"});
    append(cell, {"<span class=\"ev\">", shown_eval(g, index), "</span></td>"});
    return cell;
}

// Two moves a row, White's then Black's, under their number.
std::string move_list(const ReviewedGame& g) {
    std::string s = "<table class=\"movelist\">\n";
    const size_t black_first = g.first_side == 1 ? 1 : 0;
    for (size_t half = 0; half < g.moves.size() + black_first; half += 2) {
        const int number = g.first_number + static_cast<int>(half / 2);
        append(s, {"<tr><th>", std::to_string(number), ".</th>"});
        for (size_t k = half; k < half + 2; ++k) {
            if (k < black_first || k - black_first >= g.moves.size())
                s += "<td></td>";
            else
                s += move_cell(g, k - black_first);
        }
        s += "</tr>\n";
    }
    return s + "</table>\n";
}

std::string diagram(const ReviewedGame& g, size_t index) {
    const ReviewedMove& m = g.moves[index];
    const Judgement j = m.judgement.judgement;
    const std::string move = move_number_text(g, index) + " " + m.san + judgement_glyph(j);
    std::string s;
    append(s, {"<figure class=\"diagram\" id=\"", diagram_anchor(g, index), "\">\n",
               board_diagram_svg(m.fen_before, m.played, m.best, "The position before " + move),
               "\n<figcaption><p><a class=\"san ", judgement_class(j), "\" href=\"#",
               move_anchor(g, index), "\">", markup_text(move), "</a> ", judgement_name(j),
               ".</p>\n<p>Evaluation "});
    if (index > 0) append(s, {eval_text(g.moves[index - 1].after), " &rarr; "});
    append(s, {shown_eval(g, index), "</p>\n"});
    if (!m.best_line.empty())
        append(s, {"<p><span class=\"san\">", markup_text(m.best_line.front()),
                   "</span> was best. The engine&#39;s line:</p>\n<p class=\"line\">",
                   markup_text(numbered_line(g, index, m.best_line)), "</p>\n"});
    s += "<p class=\"key\"><span class=\"played\">&#9632;</span> played, "
         "<span class=\"best\">&#9632;</span> the engine&#39;s move</p>\n</figcaption></figure>\n";
    return s;
}

std::string game_section(const ReviewedGame& g) {
    const std::string white = white_name(g);
    const std::string black = black_name(g);
    std::string s;
    append(s, {"<section class=\"game\" id=\"", game_anchor(g), "\">\n<h2>Game ",
               std::to_string(g.number), ": ", markup_text(white), " &ndash; ", markup_text(black),
               " <span class=\"result\">", markup_text(g.result), "</span></h2>\n"});
    std::string tags;
    for (const char* name : {"Event", "Site", "Date", "Round"}) {
        const std::string value = review_tag(g, name);
        if (value.empty() || value == "?" || value.find_first_not_of("?.") == std::string::npos)
            continue;
        append(tags, {tags.empty() ? "" : " &middot; ",
                      std::string(name) == "Round" ? "round " : "", markup_text(value)});
    }
    if (!tags.empty()) append(s, {"<p class=\"tags\">", tags, "</p>\n"});
    if (!g.problem.empty())
        append(s, {"<p class=\"problem\">Review cut short: ", markup_text(g.problem), ".</p>\n"});
    const int moves = full_moves(g);
    append(s, {"<table class=\"players\">\n<thead><tr><th>", std::to_string(moves),
               moves == 1 ? " move" : " moves",
               "</th><th>Accuracy</th><th title=\"average centipawn loss\">Average loss</th>"
               "<th title=\"inaccuracies\">?!</th><th title=\"mistakes\">?</th>"
               "<th title=\"blunders\">?\?</th></tr></thead>\n<tbody>\n",
               player_row("White", white, g.white), player_row("Black", black, g.black),
               "</tbody></table>\n"});
    if (!g.moves.empty())
        append(s, {"<figure class=\"graph\">", eval_chart_element(g), "</figure>\n"});
    append(s, {"<div class=\"columns\">\n<div>\n<h3>Moves</h3>\n<p class=\"note\">Evaluations in "
               "pawns from White&#39;s side, after each move.</p>\n",
               move_list(g), "</div>\n<div>\n"});
    std::string boards;
    for (size_t i = 0; i < g.moves.size(); ++i)
        if (g.moves[i].judgement.judgement >= Judgement::Mistake && !g.moves[i].fen_before.empty())
            boards += diagram(g, i);
    append(s,
           {"<h3>Mistakes and blunders</h3>\n",
            boards.empty() ? "<p>None: no move lost 20 points of winning chances.</p>\n" : boards,
            "</div>\n</div>\n</section>\n"});
    return s;
}

}  // namespace

std::string review_page_html(const std::vector<ReviewedGame>& games, const std::string& source) {
    std::string s;
    append(s, {"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
               "<meta name=\"color-scheme\" content=\"light dark\">\n<title>Game review: ",
               markup_text(source), "</title>\n<style>", StyleSheet,
               "</style>\n</head>\n<body>\n<header>\n<h1>Game review</h1>\n<p class=\"source\">",
               markup_text(source), ": ", std::to_string(games.size()),
               games.size() == 1 ? " game" : " games", " reviewed by ", EngineName, "</p>\n"});
    if (games.size() > 1) {
        s += "<nav><ol>\n";
        for (const ReviewedGame& g : games)
            append(s, {"<li><a href=\"#", game_anchor(g), "\">", markup_text(white_name(g)),
                       " &ndash; ", markup_text(black_name(g)), "</a> ", markup_text(g.result),
                       "</li>\n"});
        s += "</ol></nav>\n";
    }
    s += "</header>\n<main>\n";
    if (games.empty()) s += "<p>No game was reviewed.</p>\n";
    for (const ReviewedGame& g : games) s += game_section(g);
    return s + "</main>\n</body>\n</html>\n";
}
