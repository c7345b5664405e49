#include "board/display.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Code-page-437 bytes: medium shade, dark shade, full block, blank.
constexpr char LightShade = '\xB1';
constexpr char DarkShade = '\xB2';
constexpr char BlackMark = '\xDB';
constexpr char WhiteMark = '\xFF';

constexpr char PieceLetters[7] = {'K', 'Q', 'R', 'B', 'N', 'P', ' '};

void add_square(std::string& out, char shade, char middle) {
    out += shade;
    out += shade;
    out += middle;
    out += shade;
    out += shade;
}

// The code-page-437 byte as its character in UTF-8; other bytes are ASCII.
const char* utf8_of(char c) {
    switch (c) {
        case LightShade:
            return "\u2592";  // medium shade
        case DarkShade:
            return "\u2593";  // dark shade
        case BlackMark:
            return "\u2588";  // full block
        case WhiteMark:
            return "\u00A0";  // no-break space
        default:
            return nullptr;
    }
}

}  // namespace

std::string board_drawing(const Position& p, bool utf8) {
    std::string out;
    out += "\n    a    b    c    d    e    f    g    h               WHITE\tBLACK\n";
    for (int row = 0; row < 8; ++row) {
        const char digit = static_cast<char>('8' - row);
        out += digit;
        out += ' ';
        for (int file = 0; file < 8; ++file) {
            const SquareInfo& s = p.board[make_square(row, file)];
            const char shade = ((row + file) & 1) ? DarkShade : LightShade;
            add_square(out, shade, is_empty(s) ? shade : PieceLetters[s.type]);
        }
        out += ' ';
        out += digit;
        out += " \n  ";
        for (int file = 0; file < 8; ++file) {
            const SquareInfo& s = p.board[make_square(row, file)];
            const char shade = ((row + file) & 1) ? DarkShade : LightShade;
            char mark = shade;
            if (!is_empty(s)) mark = s.colour == White ? WhiteMark : BlackMark;
            add_square(out, shade, mark);
        }
        out += '\n';
    }
    out += "    a    b    c    d    e    f    g    h \n";
    if (!utf8) return out;
    std::string text;
    for (const char c : out) {
        const char* wide = utf8_of(c);
        text += wide ? wide : std::string(1, c);
    }
    return text;
}

void display_board(const Position& p) {
    const std::string out = board_drawing(p, isatty(STDOUT_FILENO) == 1);
    std::fwrite(out.data(), 1, out.size(), stdout);
}
