#include "review/board_diagram.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "review/markup_text.h"

namespace {

constexpr int SquareSize = 40;
constexpr int Margin = 14;  // for the coordinates, left and below
constexpr int BoardSize = 8 * SquareSize;
constexpr int Side = Margin + BoardSize;

// Solid glyphs serve both sides (a white piece is the solid glyph in white
// under the outline glyph); the variation selector asks for text, not emoji.
constexpr const char* SolidGlyph[6] = {"\u265A", "\u265B", "\u265C", "\u265D", "\u265E", "\u265F"};
constexpr const char* OutlineGlyph[6] = {"\u2654", "\u2655", "\u2656",
                                         "\u2657", "\u2658", "\u2659"};
constexpr const char* TextStyle = "\uFE0E";
constexpr const char* PieceLetters = "kqrbnp";
// Fonts that hold the chess glyphs on the usual systems.
constexpr const char* GlyphFonts =
    "'DejaVu Sans','Noto Sans Symbols 2','Segoe UI Symbol','Apple Symbols',FreeSerif,serif";

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// The top-left corner of a square on the drawing.
struct Corner {
    int x;
    int y;
};

Corner corner_of(int square, bool black_below) {
    const int file = square % 8;
    const int rank = square / 8;
    const int column = black_below ? 7 - file : file;
    const int row = black_below ? rank : 7 - rank;
    return {Margin + column * SquareSize, row * SquareSize};
}

// A straight arrow from the centre of one square to the centre of another,
// its head ending short of the far centre: one polygon.
std::string arrow(const BoardArrow& a, bool black_below, const char* kind, const char* colour) {
    if (a.from < 0 || a.to < 0 || a.from > 63 || a.to > 63 || a.from == a.to) return "";
    const Corner f = corner_of(a.from, black_below);
    const Corner t = corner_of(a.to, black_below);
    const double x0 = f.x + SquareSize / 2.0, y0 = f.y + SquareSize / 2.0;
    const double x1 = t.x + SquareSize / 2.0, y1 = t.y + SquareSize / 2.0;
    const double length = std::hypot(x1 - x0, y1 - y0);
    const double ux = (x1 - x0) / length, uy = (y1 - y0) / length;  // along
    const double nx = -uy, ny = ux;                                 // across
    const double shaft = SquareSize * 0.09, head = SquareSize * 0.24;
    const double head_length = SquareSize * 0.42;
    const double tip = length - SquareSize * 0.18;
    const double neck = tip - head_length;
    const auto at = [&](double along, double across) {
        return number(x0 + ux * along + nx * across) + "," + number(y0 + uy * along + ny * across);
    };
    return "<polygon class=\"arrow " + std::string(kind) + "\" fill=\"" + colour +
           "\" fill-opacity=\"0.75\" data-from=\"" + square_name(a.from) + "\" data-to=\"" +
           square_name(a.to) + "\" points=\"" + at(0, shaft) + " " + at(neck, shaft) + " " +
           at(neck, head) + " " + at(tip, 0) + " " + at(neck, -head) + " " + at(neck, -shaft) +
           " " + at(0, -shaft) + "\"/>\n";
}

}  // namespace

std::string square_name(int square) {
    if (square < 0 || square > 63) return "-";
    return std::string(1, static_cast<char>('a' + square % 8)) +
           static_cast<char>('1' + square / 8);
}

std::string board_diagram_svg(const std::string& fen, const BoardArrow& played,
                              const BoardArrow& best, const std::string& label) {
    const size_t blank = fen.find(' ');
    const std::string placement = fen.substr(0, blank);
    const bool black_below = blank != std::string::npos && fen.compare(blank + 1, 1, "b") == 0;
    std::string s = "<svg class=\"board\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                    std::to_string(Side) + " " + std::to_string(Side) +
                    "\" role=\"img\" data-orientation=\"" + (black_below ? "black" : "white") +
                    "\" aria-label=\"" + markup_text(label) + "\">\n";
    for (int square = 0; square < 64; ++square) {
        const Corner c = corner_of(square, black_below);
        const bool light = (square % 8 + square / 8) % 2 == 1;
        s += "<rect class=\"" +
             std::string(light ? "light\" fill=\"#ecd9b4" : "dark\" fill=\"#b3885f") + "\" x=\"" +
             std::to_string(c.x) + "\" y=\"" + std::to_string(c.y) + "\" width=\"" +
             std::to_string(SquareSize) + "\" height=\"" + std::to_string(SquareSize) + "\"/>\n";
    }
    // The coordinates along the left and the bottom edges, in the colour of
    // the page's text (light or dark scheme).
    s += "<g fill=\"currentColor\" font-family=\"sans-serif\" font-size=\"11\">\n";
    for (int i = 0; i < 8; ++i) {
        const int file = black_below ? 7 - i : i;
        const int rank = black_below ? i : 7 - i;
        s += "<text class=\"coord\" x=\"" + number(Margin + (i + 0.5) * SquareSize) + "\" y=\"" +
             std::to_string(BoardSize + Margin - 3) + "\" text-anchor=\"middle\">" +
             static_cast<char>('a' + file) + "</text>\n";
        s += "<text class=\"coord\" x=\"" + std::to_string(Margin / 2) + "\" y=\"" +
             number((i + 0.5) * SquareSize + 4) + "\" text-anchor=\"middle\">" +
             static_cast<char>('1' + rank) + "</text>\n";
    }
    s += "</g>\n";
    // The pieces, rank 8 first as the FEN text has them.
    s += "<g font-family=\"" + std::string(GlyphFonts) + "\" font-size=\"" +
         std::to_string(SquareSize * 85 / 100) +
         "\" text-anchor=\"middle\" dominant-baseline=\"central\">\n";
    int rank = 7, file = 0;
    for (const char c : placement) {
        if (c == '/') {
            --rank;
            file = 0;
            continue;
        }
        if (c >= '1' && c <= '8') {
            file += c - '0';
            continue;
        }
        const char* kind = std::strchr(PieceLetters, c | 0x20);
        if (kind == nullptr || c == '\0' || rank < 0 || file > 7) break;
        const int type = static_cast<int>(kind - PieceLetters);
        const int square = rank * 8 + file;
        const Corner at = corner_of(square, black_below);
        const bool white = c >= 'A' && c <= 'Z';
        s += "<g class=\"piece\" data-piece=\"" + std::string(1, c) + "\" data-square=\"" +
             square_name(square) + "\" transform=\"translate(" + std::to_string(at.x) + "," +
             std::to_string(at.y) + ")\">";
        const std::string place =
            "x=\"" + number(SquareSize / 2.0) + "\" y=\"" + number(SquareSize * 0.52) + "\"";
        if (white) {
            s += "<text class=\"w\" fill=\"#fff\" " + place + ">" + SolidGlyph[type] + TextStyle +
                 "</text><text class=\"wo\" fill=\"#000\" " + place + ">" + OutlineGlyph[type] +
                 TextStyle + "</text>";
        } else {
            s += "<text class=\"b\" fill=\"#000\" " + place + ">" + SolidGlyph[type] + TextStyle +
                 "</text>";
        }
        s += "</g>\n";
        ++file;
    }
    s += "</g>\n";
    s += arrow(best, black_below, "best", "#1f8f3a");
    s += arrow(played, black_below, "played", "#d0302a");
    return s + "</svg>";
}
