// Builds book/book_data.cpp from book/book_lines.txt:
//   make_book [book_lines.txt] [book_data.cpp]
// Run from the repository root with no arguments to rebuild the committed data.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "board/tables.h"
#include "book/book_builder.h"

int main(int argc, char** argv) {
    const char* source_path = argc > 1 ? argv[1] : "book/book_lines.txt";
    const char* data_path = argc > 2 ? argv[2] : "book/book_data.cpp";

    std::ifstream in(source_path);
    if (!in) {
        std::fprintf(stderr, "make_book: cannot read %s\n", source_path);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    init_tables();
    const BookBuild build = build_book(text.str());
    if (!build.error.empty()) {
        std::fprintf(stderr, "make_book: %s: %s\n", source_path, build.error.c_str());
        return 1;
    }
    if (build.declared_positions != BookPositions || build.min_pieces != BookMinPieces) {
        std::fprintf(stderr, "make_book: the source must declare positions %d and min_pieces %d\n",
                     BookPositions, BookMinPieces);
        return 1;
    }

    std::ofstream out(data_path, std::ios::binary);
    out << book_data_source(build.records);
    if (!out) {
        std::fprintf(stderr, "make_book: cannot write %s\n", data_path);
        return 1;
    }
    std::printf("%s: %d positions written\n", data_path, build.declared_positions);
    return 0;
}
