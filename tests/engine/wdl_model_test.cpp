#include "engine/wdl_model.h"

#include <gtest/gtest.h>

#include "board/types.h"

namespace {

TEST(WdlModel, ChancesSumToAThousandAndFollowTheScore) {
    int last_win = -1;
    for (int score = -1500; score <= 1500; score += 50) {
        for (const double material : {0.0, 20.0, 80.0}) {
            const WdlChances c = wdl_chances(score, material);
            EXPECT_EQ(c.win + c.draw + c.loss, 1000) << score << " " << material;
            EXPECT_GE(c.win, 0);
            EXPECT_GE(c.draw, 0);
            EXPECT_GE(c.loss, 0);
            const WdlChances other = wdl_chances(-score, material);
            EXPECT_EQ(other.win, c.loss);
        }
        const WdlChances c = wdl_chances(score, 40);
        EXPECT_GE(c.win, last_win);
        last_win = c.win;
    }
    EXPECT_EQ(wdl_chances(MateScore - 3, 10).win, 1000);
    EXPECT_EQ(wdl_chances(3 - MateScore, 10).loss, 1000);
}

}  // namespace
