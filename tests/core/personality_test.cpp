#include "core/personality.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

// A file of the given values, each under the label "weight".
std::string ini_of(const std::vector<long long>& values, const std::string& label = "weight") {
    std::string text;
    for (long long v : values) text += label + " " + std::to_string(v) + "\n";
    return text;
}

class PersonalityTest : public ::testing::Test {
   protected:
    // The record starts from the first values, which the literals below
    // name; the values in force come back afterwards.
    void SetUp() override {
        saved_ = personality;
        personality = ClassicPersonality;
    }
    void TearDown() override { personality = saved_; }

    bool read(const std::string& content) {
        dir_.write("p.ini", content);
        return read_personality((dir_.path() + "/p.ini").c_str());
    }
    e2e::TempDir dir_;
    Personality saved_;
};

TEST_F(PersonalityTest, MissingFileSaysSoAndKeepsValues) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(read_personality((dir_.path() + "/none.ini").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "couldnt open ini file!");
    EXPECT_EQ(personality.main_hash_mask, 4194303u);
    EXPECT_EQ(personality.king_no_flight, 8);
}

TEST_F(PersonalityTest, TwoEntriesSetTheHashMasksOnly) {
    EXPECT_TRUE(read("main_hash 1048575\npawn_hash 16383\n"));
    EXPECT_EQ(personality.main_hash_mask, 1048575u);
    EXPECT_EQ(personality.pawn_hash_mask, 16383u);
    EXPECT_EQ(personality.spare_3, 32);
    EXPECT_EQ(personality.quiesce_margin, 100);
    EXPECT_EQ(personality.king_no_flight, 8);
}

TEST_F(PersonalityTest, FieldsFollowFileOrderWhateverTheLabels) {
    std::vector<long long> values;
    for (int i = 1; i <= PersonalityFieldCount; ++i) values.push_back(i * 3);
    // All-equal labels and one entry per line, against distinct labels all on one line.
    ASSERT_TRUE(read(ini_of(values, "same")));
    const Personality first = personality;
    personality = ClassicPersonality;
    std::string one_line;
    for (int i = 0; i < PersonalityFieldCount; ++i)
        one_line += "label" + std::to_string(i) + "\t" + std::to_string(values[i]) + "  ";
    ASSERT_TRUE(read(one_line));

    EXPECT_EQ(std::memcmp(&first, &personality, sizeof(Personality)), 0);
    EXPECT_EQ(personality.main_hash_mask, 3u);
    EXPECT_EQ(personality.quiesce_margin, 36);        // field 12
    EXPECT_EQ(personality.rook_behind_passer, 66);    // field 22
    EXPECT_EQ(personality.isolated_pawn, 81);         // field 27
    EXPECT_EQ(personality.shelter_open_centre, 120);  // field 40
    EXPECT_EQ(personality.king_no_flight, 129);       // field 43
}

TEST_F(PersonalityTest, BadValueStopsTheReading) {
    const struct {
        const char* text;
        int32_t quiesce_margin;   // field 12
        int32_t threat_multiple;  // field 13
    } cases[] = {
        // fields 1-11, then field 12 set, field 13 bad
        {"a 1 b 1 c 1 d 1 e 1 f 1 g 1 h 1 i 1 j 1 k 1 l 7 m x n 5", 7, 40},
        {"a 1 b 1 c 1 d 1 e 1 f 1 g 1 h 1 i 1 j 1 k 1 l 7 m 2147483648 n 5", 7, 40},
        {"a 1 b 1 c 1 d 1 e 1 f 1 g 1 h 1 i 1 j 1 k 1 l -2147483648 m -5", -2147483647 - 1, -5},
        {"a 1 b 1 c 1 d 1 e 1 f 1 g 1 h 1 i 1 j 1 k 1 l", 100, 40},  // ends early
    };
    for (const auto& c : cases) {
        personality = ClassicPersonality;
        EXPECT_TRUE(read(c.text));
        EXPECT_EQ(personality.spare_11, 1) << c.text;
        EXPECT_EQ(personality.quiesce_margin, c.quiesce_margin) << c.text;
        EXPECT_EQ(personality.threat_multiple, c.threat_multiple) << c.text;
        EXPECT_EQ(personality.threat_single, 20) << c.text;
    }
}

TEST_F(PersonalityTest, HashMasksAreUnsigned) {
    EXPECT_TRUE(read("m 4294967295 p -1 x 5"));
    EXPECT_EQ(personality.main_hash_mask, 4294967295u);
    EXPECT_EQ(personality.pawn_hash_mask, 65535u);  // negative: reading stopped
    EXPECT_EQ(personality.spare_3, 32);
}

TEST_F(PersonalityTest, LongLabelsAreReadWhole) {
    EXPECT_TRUE(read(std::string(1000, 'L') + " 255 " + std::string(300, 'M') + " 127"));
    EXPECT_EQ(personality.main_hash_mask, 255u);
    EXPECT_EQ(personality.pawn_hash_mask, 127u);
}

TEST_F(PersonalityTest, SecondFileOverridesTheFirst) {
    std::vector<long long> first(PersonalityFieldCount, 9), second;
    for (int i = 0; i < PersonalityFieldCount; ++i) second.push_back(i);
    ASSERT_TRUE(read(ini_of(first)));
    ASSERT_TRUE(read(ini_of(second)));
    EXPECT_EQ(personality.main_hash_mask, 0u);
    EXPECT_EQ(personality.spare_3, 2);
    EXPECT_EQ(personality.king_no_flight, 42);
}

}  // namespace

namespace {

// Files that must not be taken as a personality, each refused unread (or
// read no further than the limit) with the record left as it was.
TEST(PersonalityFileTest, WhatIsNotAPersonalityFileIsRefused) {
    const e2e::TempDir dir;
    dir.write("folder/x", "");
    dir.write("binary.ini", std::string("\x7f"
                                        "ELF\x02\x01\x01\0\0\0 main_hash 1023",
                                        25));
    dir.write("huge.ini", std::string(PersonalityFileLimit + 1, ' '));
    dir.write("script.sh", "#!/bin/sh\necho 1\n");
    const std::string fifo = dir.path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string name;
        PersonalityFile result;
    } cases[] = {
        {dir.path() + "/none.ini", PersonalityFile::Missing},
        {dir.path() + "/folder", PersonalityFile::NotRegular},
        {"/dev/zero", PersonalityFile::NotRegular},
        {fifo, PersonalityFile::NotRegular},  // no writer: an ordinary open would wait
        {dir.path() + "/binary.ini", PersonalityFile::NotText},
        {dir.path() + "/huge.ini", PersonalityFile::TooLarge},
        {dir.path() + "/script.sh", PersonalityFile::NoEntry},
    };
    for (const auto& c : cases) {
        Personality record;
        record.main_hash_mask = 7;
        EXPECT_EQ(load_personality(c.name.c_str(), record), c.result) << c.name;
        EXPECT_EQ(record.main_hash_mask, 7u) << c.name;
        EXPECT_EQ(record.pawn_hash_mask, 65535u) << c.name;
    }
}

TEST(PersonalityFileTest, StartUpSaysARefusedFileCannotBeOpened) {
    const Personality before = personality;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(read_personality("/dev/zero"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "couldnt open ini file!");
    EXPECT_EQ(std::memcmp(&personality, &before, sizeof(Personality)), 0);
}

TEST(PersonalityFileTest, ValuesBeyondTheNumbersOfAFieldStopTheReading) {
    const e2e::TempDir dir;
    // A value word longer than any number, and one with a tail.
    for (const std::string& bad : {"1" + std::string(100, '0'), std::string("12abc")}) {
        dir.write("p.ini", "m 1023 p " + bad + " x 5\n");
        Personality record;
        EXPECT_EQ(load_personality((dir.path() + "/p.ini").c_str(), record), PersonalityFile::Read);
        EXPECT_EQ(record.main_hash_mask, 1023u);
        EXPECT_EQ(record.pawn_hash_mask, 65535u) << bad;
    }
}

}  // namespace
