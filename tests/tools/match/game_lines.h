#pragma once

#include <gtest/gtest.h>

#include <string>

// Checks that every "Game ..." line of a match's output names its reason and
// returns how many there were.
inline int game_lines_naming(const std::string& text, const std::string& reason) {
    int lines = 0;
    for (size_t at = text.find("Game "); at != std::string::npos;
         at = text.find("\nGame ", at + 1)) {
        ++lines;
        EXPECT_NE(text.substr(at, text.find('\n', at + 1) - at).find(reason), std::string::npos)
            << text;
    }
    return lines;
}
