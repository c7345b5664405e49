// The one options table seen from both protocols: the options XBoard's
// feature list offers are UCI's, in the same order, with the same types and
// ranges, and a fresh engine offers XBoard as values in force the defaults
// UCI announces; XBoard leaves out only what it sets by commands of its own.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/test_support.h"
#include "uci/uci.h"
#include "xboard/protocol.h"

namespace {

struct Shown {
    std::string name, type, value, min, max;
};

// "option name N type T [default D] [min A max B]", the name possibly of
// several words.
std::vector<Shown> uci_options_shown(const std::string& text) {
    std::vector<Shown> shown;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("option name ", 0) != 0) continue;
        const size_t type_at = line.find(" type ");
        Shown s;
        s.name = line.substr(12, type_at - 12);
        std::istringstream rest(line.substr(type_at + 6));
        rest >> s.type;
        for (std::string word; rest >> word;) {
            if (word == "default") rest >> s.value;
            if (word == "min") rest >> s.min;
            if (word == "max") rest >> s.max;
        }
        if (s.type == "check") s.value.assign(1, s.value == "true" ? '1' : '0');
        if (s.type == "string") {
            s.type = "file";
            if (s.value == "<empty>") s.value.clear();
        }
        shown.push_back(s);
    }
    return shown;
}

// feature option="N -T V [A B]"
std::vector<Shown> xboard_options_shown(const std::string& text) {
    std::vector<Shown> shown;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("feature option=\"", 0) != 0) continue;
        const std::string body = line.substr(16, line.size() - 17);
        const size_t dash = body.find(" -");
        Shown s;
        s.name = body.substr(0, dash);
        std::istringstream rest(body.substr(dash + 2));
        rest >> s.type >> s.value >> s.min >> s.max;
        shown.push_back(s);
    }
    return shown;
}

TEST(OptionsTable, BothProtocolsOfferTheSameOptions) {
    ensure_tables();
    const auto engine = std::make_unique<Engine>();
    testing::internal::CaptureStdout();
    uci_dispatch_line(*engine, "uci");
    const std::vector<Shown> uci = uci_options_shown(testing::internal::GetCapturedStdout());
    testing::internal::CaptureStdout();
    command_protover(*engine, "protover 2");
    const std::vector<Shown> xboard = xboard_options_shown(testing::internal::GetCapturedStdout());

    ASSERT_EQ(uci.size(), engine->options().all().size());
    std::vector<std::string> left_out;
    size_t k = 0;
    for (const Shown& u : uci) {
        if (k < xboard.size() && xboard[k].name == u.name) {
            const Shown& x = xboard[k++];
            EXPECT_EQ(x.type, u.type) << u.name;
            EXPECT_EQ(x.value, u.value) << u.name;
            EXPECT_EQ(x.min, u.min) << u.name;
            EXPECT_EQ(x.max, u.max) << u.name;
        } else {
            left_out.push_back(u.name);
        }
    }
    EXPECT_EQ(k, xboard.size()) << "XBoard offers an option UCI does not, or in another order";
    // "memory", "cores", "variant" and "hard" set these under XBoard; the
    // chances are a part of UCI's score alone.
    EXPECT_EQ(left_out, (std::vector<std::string>{"Hash", "Clear Hash", "Ponder", "Threads",
                                                  "UCI_Chess960", "UCI_ShowWDL"}));
}

}  // namespace
