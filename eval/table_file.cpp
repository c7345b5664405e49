#include "eval/table_file.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "board/tables.h"
#include "board/types.h"
#include "eval/weight.h"

namespace {

constexpr const char* Header = "tables";
constexpr int Version = 1;
// In file order: material by these names, then the planes in this order.
constexpr PieceType PlaneOrder[6] = {King, Queen, Rook, Bishop, Knight, Pawn};
constexpr const char* TypeName[6] = {"king", "queen", "rook", "bishop", "knight", "pawn"};
// A table file is a few kilobytes; a larger one is no table file.
constexpr std::streamoff FileLimit = 1 << 16;

bool read_text(const char* file_name, std::string& text) {
    // Only a regular file: opening a pipe without a writer would wait for
    // ever, and a device may have no end.
    struct stat info {};
    if (::stat(file_name, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::ifstream in(file_name, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > FileLimit) return false;
    in.seekg(0);
    text.assign(static_cast<size_t>(size), '\0');
    in.read(text.data(), size);
    return static_cast<bool>(in);
}

// The words of the text, comment lines left out.
std::istringstream words_of(const std::string& text) {
    std::string kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find_first_not_of(" \t\r") == std::string::npos ||
            line[line.find_first_not_of(" \t\r")] != '#')
            kept += line + "\n";
    return std::istringstream(kept);
}

bool read_value(std::istringstream& in, int32_t& v) {
    long long n = 0;
    if (!(in >> n) || n < -WeightLimit || n > WeightLimit) return false;
    v = static_cast<int32_t>(n);
    return true;
}

}  // namespace

bool is_table_file(const char* file_name) {
    std::string text;
    if (!read_text(file_name, text)) return false;
    std::istringstream in = words_of(text);
    std::string first;
    return (in >> first) && first == Header;
}

bool load_table_file(const char* file_name, std::string& error) {
    std::string text;
    if (!read_text(file_name, text)) {
        error = "cannot be read";
        return false;
    }
    std::istringstream in = words_of(text);
    std::string word;
    int version = 0;
    if (!(in >> word) || word != Header || !(in >> version) || version != Version) {
        error = "is no table file of version 1";
        return false;
    }
    int32_t values[7] = {};
    int32_t planes[6][64] = {};
    if (!(in >> word) || word != "material") {
        error = "has no material line";
        return false;
    }
    for (int i = 1; i <= 5; ++i) {
        if (!(in >> word) || word != TypeName[i] || !read_value(in, values[PlaneOrder[i]])) {
            error = std::string("has no value for the ") + TypeName[i];
            return false;
        }
    }
    for (int i = 0; i < 6; ++i) {
        if (!(in >> word) || word != TypeName[i]) {
            error = std::string("has no ") + TypeName[i] + " plane";
            return false;
        }
        for (int32_t& v : planes[i]) {
            if (!read_value(in, v)) {
                error = std::string("has a short or bad ") + TypeName[i] + " plane";
                return false;
            }
        }
    }
    for (int t = Queen; t <= Pawn; ++t) piece_value[t] = values[t];
    for (int i = 0; i < 6; ++i) {
        for (int n = 0; n < 64; ++n) {
            const Square sq = make_square(n / 8, n % 8);
            piece_square[PlaneOrder[i]][White][sq] = planes[i][n];
            piece_square[PlaneOrder[i]][Black][sq ^ 0x70] = planes[i][n];
        }
    }
    return true;
}

std::string table_file_text() {
    std::ostringstream out;
    out << Header << ' ' << Version << "\nmaterial";
    for (int i = 1; i <= 5; ++i) out << ' ' << TypeName[i] << ' ' << piece_value[PlaneOrder[i]];
    out << '\n';
    for (int i = 0; i < 6; ++i) {
        out << TypeName[i] << '\n';
        for (int r = 0; r < 8; ++r) {
            for (int f = 0; f < 8; ++f)
                out << (f ? " " : "") << piece_square[PlaneOrder[i]][White][make_square(r, f)];
            out << '\n';
        }
    }
    return out.str();
}
