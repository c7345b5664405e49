#include "xboard/line_input.h"

#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "engine/input_reader.h"

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void unknown_command() { std::printf("unkown command\n"); }

std::vector<std::string> split_words(const char* text) {
    std::vector<std::string> words;
    for (const char* c = text; *c != '\0';) {
        while (*c != '\0' && is_blank(*c)) ++c;
        const char* start = c;
        while (*c != '\0' && !is_blank(*c)) ++c;
        if (c != start) words.emplace_back(start, c);
    }
    return words;
}

bool looks_like_move(const char* line) {
    return line[0] >= 'a' && line[0] <= 'h' && line[1] >= '1' && line[1] <= '8' && line[2] >= 'a' &&
           line[2] <= 'h' && line[3] >= '1' && line[3] <= '8';
}

void hold_input_line(CommandSession& session) { standard_input().put_back(session.loop.last_line); }

bool read_input_line(CommandSession& session) {
    if (!standard_input().next(session.loop.last_line)) {
        session.loop.input_line[0] = '\0';
        return false;
    }
    const std::string& text = session.loop.last_line.text;
    const size_t size = text.size() + (session.loop.last_line.line_end ? 1 : 0);
    if (session.loop.last_line.too_long || size > static_cast<size_t>(InputLineSize - 1)) {
        // No command is this long: the whole line is refused, and none of
        // its parts is taken for a command.
        unknown_command();
        std::fflush(stdout);
        session.loop.input_line[0] = '\0';
        return true;
    }
    // A zero byte would end the line early for some readers of it and not
    // for others; it is taken as a blank between words.
    for (size_t i = 0; i < text.size(); ++i)
        session.loop.input_line[i] = text[i] == '\0' ? ' ' : text[i];
    if (session.loop.last_line.line_end) session.loop.input_line[text.size()] = '\n';
    session.loop.input_line[size] = '\0';
    return true;
}

bool hand_line_to_loop(Engine& engine, CommandSession& session, const char* line) {
    return session.loop.dispatch(engine, session, line);
}
