#include "review/pgn_reader.h"

#include <cctype>

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// Characters that end a movetext symbol.
bool ends_symbol(char c) {
    return is_space(c) || c == '{' || c == '}' || c == '(' || c == ')' || c == '[' || c == ']' ||
           c == ';' || c == '$';
}

bool is_result(std::string_view s) {
    return s == "1-0" || s == "0-1" || s == "1/2-1/2" || s == "*";
}

// A move number with its dots ("12." "12..." "12"), or the dots alone.
bool is_move_number(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    while (i < s.size() && s[i] == '.') ++i;
    return i == s.size() && !s.empty();
}

// Annotation marks standing alone (!, ?, !?, ...).
bool is_annotation(std::string_view s) {
    for (char c : s)
        if (c != '!' && c != '?') return false;
    return !s.empty();
}

class Reader {
   public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::vector<PgnGame> games() {
        std::vector<PgnGame> out;
        PgnGame current;
        bool started = false;   // current has a tag or a move
        bool in_moves = false;  // the movetext of current has begun
        const auto finish = [&](std::string result) {
            current.result = std::move(result);
            out.push_back(std::move(current));
            current = PgnGame{};
            started = in_moves = false;
        };
        while (skip_blanks_and_escapes(), at_ < text_.size()) {
            const char c = text_[at_];
            if (!started) current.line = line_;
            if (c == '[') {
                // A tag after the movetext begins a new game (its result was left out).
                if (in_moves) finish("*");
                if (!started) current.line = line_;
                read_tag(current);
                started = true;
            } else if (c == '{') {
                skip_comment();
            } else if (c == ';') {
                skip_to_line_end();
            } else if (c == '(') {
                skip_variation();
            } else if (c == ')' || c == ']' || c == '}') {
                ++at_;  // stray closer
            } else if (c == '$') {
                ++at_;
                while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])))
                    ++at_;
            } else {
                const std::string_view symbol = read_symbol();
                started = in_moves = true;
                if (is_result(symbol)) {
                    finish(std::string(symbol));
                    continue;
                }
                std::string_view move = symbol;
                // A number written against its move: "12.Nf3".
                if (const size_t dot = move.find_last_of('.');
                    dot != std::string_view::npos && is_move_number(move.substr(0, dot + 1)))
                    move.remove_prefix(dot + 1);
                if (move.empty() || is_move_number(move) || is_annotation(move)) continue;
                current.moves.emplace_back(move);
            }
        }
        if (started) out.push_back(std::move(current));
        return out;
    }

   private:
    void advance() {
        if (text_[at_] == '\n') {
            ++line_;
            line_start_ = true;
        } else if (!is_space(text_[at_])) {
            line_start_ = false;
        }
        ++at_;
    }

    void skip_to_line_end() {
        while (at_ < text_.size() && text_[at_] != '\n') advance();
    }

    // Blanks, and lines that begin with "%" (escaped from PGN readers).
    void skip_blanks_and_escapes() {
        while (at_ < text_.size()) {
            if (is_space(text_[at_])) {
                advance();
            } else if (text_[at_] == '%' && line_start_) {
                skip_to_line_end();
            } else {
                return;
            }
        }
    }

    void skip_comment() {
        while (at_ < text_.size() && text_[at_] != '}') advance();
        if (at_ < text_.size()) advance();
    }

    // A variation with the variations and comments inside it; a comment may
    // hold parentheses of its own.
    void skip_variation() {
        int depth = 0;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '{') {
                skip_comment();
                continue;
            }
            if (c == ';') {
                skip_to_line_end();
                continue;
            }
            if (c == '(') ++depth;
            if (c == ')') --depth;
            advance();
            if (depth == 0) return;
        }
    }

    std::string_view read_symbol() {
        const size_t start = at_;
        while (at_ < text_.size() && !ends_symbol(text_[at_])) advance();
        return text_.substr(start, at_ - start);
    }

    // [Name "value"], with \" and \\ inside the value.
    void read_tag(PgnGame& game) {
        advance();  // '['
        while (at_ < text_.size() && is_space(text_[at_]) && text_[at_] != '\n') advance();
        std::string name;
        while (at_ < text_.size() && !is_space(text_[at_]) && text_[at_] != '"' &&
               text_[at_] != ']') {
            name += text_[at_];
            advance();
        }
        while (at_ < text_.size() && text_[at_] != '"' && text_[at_] != ']' && text_[at_] != '\n')
            advance();
        std::string value;
        if (at_ < text_.size() && text_[at_] == '"') {
            advance();
            while (at_ < text_.size() && text_[at_] != '"' && text_[at_] != '\n') {
                if (text_[at_] == '\\' && at_ + 1 < text_.size() &&
                    (text_[at_ + 1] == '"' || text_[at_ + 1] == '\\'))
                    advance();
                value += text_[at_];
                advance();
            }
            if (at_ < text_.size() && text_[at_] == '"') advance();
        }
        while (at_ < text_.size() && text_[at_] != ']' && text_[at_] != '\n') advance();
        if (at_ < text_.size() && text_[at_] == ']') advance();
        if (!name.empty()) game.tags.emplace_back(std::move(name), std::move(value));
    }

    std::string_view text_;
    size_t at_ = 0;
    int line_ = 1;
    bool line_start_ = true;
};

}  // namespace

std::vector<PgnGame> read_pgn(std::string_view text) { return Reader(text).games(); }

std::string tag_value(const PgnGame& game, std::string_view name) {
    for (const auto& [tag, value] : game.tags)
        if (tag == name) return value;
    return "";
}
