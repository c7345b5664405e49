// log.txt written by two zar processes started in the same folder: each
// one's lines land whole at the end of the file, none over the other's.
#include "core/log.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/harness.h"
#include "tools/match/engine_process.h"

namespace {

using Millis = match::EngineProcess::Millis;

size_t count_of(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

TEST(LogFile, TwoProcessesInOneFolderEachAddWholeEntries) {
#ifndef ZAR_BINARY
    GTEST_SKIP() << "the zar program is not built";
#else
    e2e::TempDir dir;
    dir.write("default.ini", "main_hash 65535\npawn_hash 4095\n");
    const auto hint = [](match::EngineProcess& engine) {
        engine.send("hint");
        return engine
            .read_until([](const std::string& l) { return l.find("Hint: ") != std::string::npos; },
                        Millis(20000))
            .has_value();
    };
    match::EngineProcess first(ZAR_BINARY, dir.path());
    first.send("nobook");
    first.send("sd 2");
    ASSERT_TRUE(hint(first));
    // The second process empties the log, which the first goes on writing.
    match::EngineProcess second(ZAR_BINARY, dir.path());
    second.send("nobook");
    second.send("sd 2");
    ASSERT_TRUE(hint(second));
    constexpr int Rounds = 8;
    for (int i = 0; i < Rounds; ++i) {
        ASSERT_TRUE(hint(first));
        ASSERT_TRUE(hint(second));
    }
    for (match::EngineProcess* engine : {&first, &second}) {
        engine->send("quit");
        ASSERT_TRUE(engine->wait_exit(Millis(10000)).has_value());
    }
    const std::string log = dir.read("log.txt");
    EXPECT_EQ(log.find('\0'), std::string::npos) << "a process wrote past the end";
    // Every search's summary from the second start on stands whole (the
    // first process's first one too when it was still held in its buffer).
    const size_t summaries = count_of(log, "Knps: ");
    EXPECT_GE(summaries, 1u + 2 * Rounds);
    EXPECT_LE(summaries, 2u + 2 * Rounds);
    EXPECT_EQ(count_of(log, "\nhash usage: "), summaries);
    EXPECT_EQ(count_of(log, "\ndepth: "), summaries);
#endif
}

}  // namespace
