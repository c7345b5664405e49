#include "board/display.h"

#include <cstdio>
#include <string>

namespace {

// Code-page-437 bytes: medium shade, dark shade, full block, blank.
constexpr char LightShade = '\xB1';
constexpr char DarkShade = '\xB2';
constexpr char BlackMark = '\xDB';
constexpr char WhiteMark = '\xFF';

constexpr char piece_letters[7] = {'K', 'Q', 'R', 'B', 'N', 'P', ' '};

void add_square(std::string& out, char shade, char middle) {
    out += shade;
    out += shade;
    out += middle;
    out += shade;
    out += shade;
}

}  // namespace

void display_board(const Position& p) {
    std::string out;
    out += "\n    a    b    c    d    e    f    g    h               WHITE\tBLACK\n";
    for (int row = 0; row < 8; ++row) {
        const char digit = static_cast<char>('8' - row);
        out += digit;
        out += ' ';
        for (int file = 0; file < 8; ++file) {
            const SquareInfo& s = p.board[make_square(row, file)];
            const char shade = ((row + file) & 1) ? DarkShade : LightShade;
            add_square(out, shade, is_empty(s) ? shade : piece_letters[s.type]);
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
    std::fwrite(out.data(), 1, out.size(), stdout);
}
