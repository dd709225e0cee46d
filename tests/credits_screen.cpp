// The credits screen shown when the user quits.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/video.hpp"
#include "simpc/sim.hpp"
#include "title/credits.hpp"

namespace {

TEST(Credits, RowsAndCursor) {
    sim::reset(sim::Config{});
    const sim::Result r = sim::run([] {
        platform::set_video_mode(platform::mode_text);
        platform::text_write("junk", 4); // endtitles clears the screen first
        kvx::endtitles();
        platform::text_write("@", 1); // where the cursor was left
    });
    ASSERT_EQ(r.text_rows.size(), 25u);
    const int filled[] = {3, 6, 8, 9, 11, 13, 15};
    for (int row = 1; row <= 25; ++row) {
        const std::string& text = r.text_rows[row - 1];
        const bool expected =
            std::find(std::begin(filled), std::end(filled), row) != std::end(filled);
        if (row == 16) {
            EXPECT_EQ(text, "@");
        } else if (expected) {
            EXPECT_FALSE(text.empty()) << "row " << row;
            EXPECT_LT(text.size(), 80u) << "row " << row;
        } else {
            EXPECT_EQ(text, "") << "row " << row;
        }
    }
    EXPECT_EQ(r.text_rows[2].rfind("Korvanix", 0), 0u);
    EXPECT_EQ(r.text_rows[5], "Acknowledgements to the following");
    // The program line and the notice of the first acknowledgement carry a year.
    const std::regex year("(19|20)[0-9][0-9]");
    EXPECT_TRUE(std::regex_search(r.text_rows[2], year));
    EXPECT_TRUE(std::regex_search(r.text_rows[8], year));
}

} // namespace
