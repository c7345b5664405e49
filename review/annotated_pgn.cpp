#include "review/annotated_pgn.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t LineWidth = 79;
constexpr const char* AnnotatorName = "ZAR 1.0";

// Appends the pieces (g++ 12 warns wrongly about chains of + on strings).
void append(std::string& out, std::initializer_list<std::string_view> pieces) {
    for (std::string_view p : pieces) out += p;
}

std::string escape_tag(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n' || c == '\r') c = ' ';
        out += c;
    }
    return out;
}

// Text inside a comment: a brace would end it.
std::string comment_safe(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '}' ? ')' : c == '{' ? '(' : c;
    return out;
}

// Wraps the tokens into lines of at most LineWidth characters, breaking
// only at blanks outside [...] so that an [%eval ...] command stays whole.
std::string wrap(const std::string& text) {
    std::string out, line, word;
    int brackets = 0;
    const auto flush_word = [&] {
        if (word.empty()) return;
        if (!line.empty() && line.size() + 1 + word.size() > LineWidth) {
            out += line + '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        word.clear();
    };
    for (char c : text) {
        if (c == '[') ++brackets;
        if (c == ']' && brackets > 0) --brackets;
        if (c == ' ' && brackets == 0)
            flush_word();
        else
            word += c;
    }
    flush_word();
    if (!line.empty()) out += line + '\n';
    return out;
}

std::string move_comment(const ReviewedGame& g, size_t index) {
    const ReviewedMove& m = g.moves[index];
    const bool last = index + 1 == g.moves.size();
    std::string text;
    if (last && g.mated) {
        text = "Checkmate.";
    } else {
        text = "[%eval ";
        text += eval_text(m.after);
        if (m.depth > 0) {
            text += ',';
            text += std::to_string(m.depth);
        }
        text += "]";
        if (last && g.stalemate) text += " Stalemate.";
    }
    const Judgement j = m.judgement.judgement;
    if (j != Judgement::Good) {
        text += std::string(" ") + judgement_name(j) + ".";
        if (!m.best_line.empty()) text += " " + m.best_line.front() + " was best.";
    }
    return "{" + text + "}";
}

}  // namespace

std::string numbered_line(const ReviewedGame& g, size_t index,
                          const std::vector<std::string>& line) {
    std::string text = move_number_text(g, index);
    for (size_t i = 0; i < line.size(); ++i) {
        const size_t at = index + i;
        const bool white_move = ((at + (g.first_side == 1 ? 1 : 0)) % 2) == 0;
        if (i > 0 && white_move) {
            text += ' ';
            text += move_number_text(g, at);
        }
        text += ' ';
        text += line[i];
    }
    return text;
}

std::string white_name(const ReviewedGame& game) {
    const std::string name = review_tag(game, "White");
    return name.empty() ? "?" : name;
}

std::string black_name(const ReviewedGame& game) {
    const std::string name = review_tag(game, "Black");
    return name.empty() ? "?" : name;
}

std::string annotated_pgn(const ReviewedGame& game) {
    // The seven tags every game carries come first, in their order; the
    // others follow as the file had them.
    static const char* const roster[][2] = {{"Event", "?"}, {"Site", "?"},  {"Date", "????.??.??"},
                                            {"Round", "?"}, {"White", "?"}, {"Black", "?"},
                                            {"Result", ""}};
    std::string out;
    const auto tag = [&out](const std::string& name, const std::string& value) {
        out += "[" + name + " \"" + escape_tag(value) + "\"]\n";
    };
    for (const auto& [name, fallback] : roster) {
        const std::string value = review_tag(game, name);
        tag(name, std::string(name) == "Result" ? game.result : value.empty() ? fallback : value);
    }
    bool has_setup = false;
    for (const auto& [name, value] : game.tags) has_setup = has_setup || name == "SetUp";
    for (const auto& [name, value] : game.tags) {
        bool in_roster = name == "Annotator";
        for (const auto& r : roster) in_roster = in_roster || name == r[0];
        if (in_roster) continue;
        if (name == "FEN" && !has_setup) tag("SetUp", "1");
        tag(name, value);
    }
    tag("Annotator", AnnotatorName);
    out += "\n";

    std::string moves;
    for (size_t i = 0; i < game.moves.size(); ++i) {
        const ReviewedMove& m = game.moves[i];
        // Every move follows a comment, so black's moves carry their number too.
        append(moves, {move_number_text(game, i), " ", m.san});
        const Judgement j = m.judgement.judgement;
        if (j != Judgement::Good) append(moves, {" $", std::to_string(judgement_nag(j))});
        append(moves, {" ", move_comment(game, i)});
        if (j >= Judgement::Mistake && !m.best_line.empty())
            append(moves, {" (", numbered_line(game, i, m.best_line), ")"});
        moves += ' ';
    }
    std::string summary;
    if (!game.moves.empty())
        append(summary, {"White (", white_name(game), "): ", summary_text(game.white), ". Black (",
                         black_name(game), "): ", summary_text(game.black), "."});
    if (!game.problem.empty())
        append(summary, {summary.empty() ? "" : " ", "Review cut short: ", game.problem, "."});
    if (!summary.empty()) append(moves, {"{", comment_safe(summary), "} "});
    moves += game.result;
    out += wrap(moves);
    out += "\n";
    return out;
}
