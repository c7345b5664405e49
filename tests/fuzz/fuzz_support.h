// Set-up shared by the fuzz targets: the start-up tables, small hash tables
// (every new position clears them, so their size sets the speed), a private
// working directory for the files the engine reads and writes, standard
// output thrown away, and standard input a pipe with a line that is never
// read: a waiting line stops every search at its first input test.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "board/tables.h"
#include "core/personality.h"
#include "engine/engine.h"
#include "engine/game.h"
#include "eval/pawn_table.h"
#include "search/hash_table.h"

// The fuzz target's own engine (too large for the stack), whose game the
// targets set up and search.
inline Engine& test_engine() {
    static Engine engine;
    return engine;
}
inline Game& game = test_engine().game_to_search();

namespace fuzz {

inline std::string& work_dir() {
    static std::string dir;
    return dir;
}

inline void remove_work_dir() {
    std::error_code ec;
    if (!work_dir().empty()) std::filesystem::remove_all(work_dir(), ec);
}

inline void write_file(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void write_file(const std::string& name, const std::string& text) {
    write_file(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

constexpr uint32_t SmallMainMask = 1023;
constexpr uint32_t SmallPawnMask = 255;

inline void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    int waiting_line[2];
    if (::pipe(waiting_line) == 0) {
        if (::write(waiting_line[1], "\n", 1) == 1) ::dup2(waiting_line[0], STDIN_FILENO);
        ::close(waiting_line[0]);
        ::close(waiting_line[1]);
    }
    const int null_out = ::open("/dev/null", O_WRONLY);
    if (null_out >= 0) {
        ::dup2(null_out, STDOUT_FILENO);
        ::close(null_out);
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "zar_fuzz_XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr && ::chdir(pattern.c_str()) == 0) {
        work_dir() = pattern;
        std::atexit(remove_work_dir);
        // The suite files the targets write live in tests/.
        std::error_code ec;
        std::filesystem::create_directory("tests", ec);
    }
    init_tables();
    tt_resize(game.table, SmallMainMask);
    pawn_resize(game.pawns, SmallPawnMask);
}

}  // namespace fuzz
