// "Screen.Pic": layout of the file, the round trip of the screen through
// it, and a full disk.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.hpp"
#include "platform/graphics.hpp"
#include "platform/memory.hpp"
#include "platform/process.hpp"
#include "saver/screen_file.hpp"
#include "shell/program_state.hpp"
#include "sim_support.hpp"

namespace {

using namespace simtest;

// Drive C: in dir, the 640 x 480 mode (unless text_mode) and DISPLAY.
void machine(const TempDir& dir, bool text_mode = false, std::map<char, uint64_t> free_bytes = {}) {
    sim::Config config;
    config.drives = {{'C', dir.root().string()}};
    config.free_bytes = std::move(free_bytes);
    sim::reset(config);
    if (!text_mode) platform::set_video_mode(platform::mode_graphics);
    uint16_t seg = 0;
    ASSERT_EQ(platform::allocate_paragraphs(kvx::display_paragraphs, seg), 0);
    kvx::g.display_segment = seg;
}

void save_screen() {
    kvx::screen_file_open_reserve();
    ASSERT_TRUE(kvx::screen_file_save());
}

TEST(ScreenFile, FreshFileHoldsThePlanesInOrderThenSixteenZeros) {
    TempDir dir;
    machine(dir);
    paint(noise(7));
    // Whatever DISPLAY held before, the reserve writes zeros.
    const std::string old(kvx::display_bytes, '\xAA');
    platform::far_write(kvx::g.display_segment, 0, old.data(), kvx::display_bytes);
    save_screen();
    EXPECT_TRUE(kvx::screen_file_restore()); // closes the file
    const std::string file = dir.read("SCREEN.PIC");
    ASSERT_EQ(file.size(), kvx::screen_file_bytes);
    for (int p = 0; p < 4; ++p)
        EXPECT_TRUE(file.compare(size_t(p) * platform::plane_bytes, platform::plane_bytes,
                                 plane_snapshot(p)) == 0)
            << "plane " << p;
    EXPECT_EQ(file.substr(4 * platform::plane_bytes), std::string(16, '\0'));
}

TEST(ScreenFile, SingleColourScreenGivesFullAndEmptyPlanes) {
    TempDir dir;
    machine(dir);
    platform::draw_filled_box(0, 0, 639, 479, 10); // planes 1 and 3
    save_screen();
    EXPECT_TRUE(kvx::screen_file_restore());
    const std::string file = dir.read("SCREEN.PIC");
    ASSERT_EQ(file.size(), kvx::screen_file_bytes);
    for (int p = 0; p < 4; ++p) {
        char fill = (10 >> p) & 1 ? char(0xFF) : char(0);
        EXPECT_EQ(file.substr(size_t(p) * platform::plane_bytes, platform::plane_bytes),
                  std::string(platform::plane_bytes, fill))
            << "plane " << p;
    }
}

// An existing Screen.Pic, longer or shorter, is replaced by a whole new
// one, and no scratch file stays.
TEST(ScreenFile, ExistingFileIsReplacedWhole) {
    TempDir dir;
    dir.write("SCREEN.PIC", std::string(200000, 'o'));
    machine(dir);
    paint(noise(8));
    save_screen();
    EXPECT_TRUE(kvx::screen_file_restore());
    const std::string file = dir.read("SCREEN.PIC");
    ASSERT_EQ(file.size(), kvx::screen_file_bytes);
    EXPECT_EQ(file.substr(0, platform::plane_bytes), plane_snapshot(0));
    EXPECT_EQ(file.substr(4 * platform::plane_bytes, 16), std::string(16, '\0'));
    EXPECT_FALSE(dir.exists("SCREEN.$$$"));
    EXPECT_FALSE(dir.exists("SCREEN.$$B"));
}

// Saved, the screen cleared, put back: bit for bit what it was, and the
// four bytes of DISPLAY past one plane are never touched.
TEST(ScreenFile, RoundTripRestoresTheScreenExactly) {
    TempDir dir;
    machine(dir);
    Screen original = noise(9);
    paint(original);
    const uint8_t tail[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    platform::far_write(kvx::g.display_segment, uint16_t(platform::plane_bytes), tail, 4);
    save_screen();
    platform::clear_screen();
    EXPECT_TRUE(kvx::screen_file_restore());
    EXPECT_TRUE(screen_is(original));
    uint8_t after[4];
    platform::far_read(kvx::g.display_segment, uint16_t(platform::plane_bytes), after, 4);
    EXPECT_EQ(std::string(after, after + 4), std::string(tail, tail + 4));
    // The file was closed: a second cycle opens it again.
    save_screen();
    platform::clear_screen();
    EXPECT_TRUE(kvx::screen_file_restore());
    EXPECT_TRUE(screen_is(original));
}

// A Screen.Pic left by an earlier run (a crash, a power cut) holds another
// screen: without a whole save of this run nothing is put back from it,
// and the caller is told to draw the screen itself.
TEST(ScreenFile, AFileThisRunDidNotSaveIsNeverRestored) {
    TempDir dir;
    machine(dir);
    paint(noise(11));
    save_screen();
    EXPECT_TRUE(kvx::screen_file_restore());
    ASSERT_TRUE(dir.exists("SCREEN.PIC")); // the stale file of the next start

    machine(dir);
    paint(noise(12));
    kvx::screen_file_open_reserve(); // no save: the run stopped here
    platform::clear_screen();
    EXPECT_FALSE(kvx::screen_file_restore());
    EXPECT_TRUE(screen_is([](int, int) { return 0; }));
    // Nor does a later restore without a save of its own.
    kvx::screen_file_open_reserve();
    EXPECT_FALSE(kvx::screen_file_restore());
    EXPECT_TRUE(screen_is([](int, int) { return 0; }));
}

// Bytes a new file on C: can take now, written in blocks; on the sim's
// default 2,048-byte clusters.
size_t room_on_c() {
    platform::Handle h = 0;
    EXPECT_EQ(platform::create_file("C:\\ROOM.DAT", h), 0);
    static const char block[4096] = {};
    size_t total = 0;
    uint16_t done = 0;
    do {
        EXPECT_EQ(platform::write_file(h, block, sizeof block, done), 0);
        total += done;
    } while (done == sizeof block);
    EXPECT_EQ(platform::close_file(h), 0);
    EXPECT_EQ(platform::delete_file("C:\\ROOM.DAT"), 0);
    return total;
}

// Text mode, so that the error report (which sets the start-up mode in
// graphics) leaves the planes to be looked at. The failed reservation
// removes its scratch file and gives the disk its space back; an old
// Screen.Pic stays as it was.
TEST(ScreenFile, FullDiskStopsWithError61BeforeTheScreenIsTouched) {
    for (size_t old_size : {size_t(0), size_t(5000)}) {
        SCOPED_TRACE("old file of " + std::to_string(old_size) + " bytes");
        TempDir dir;
        if (old_size) dir.write("SCREEN.PIC", std::string(old_size, 'o'));
        machine(dir, true, {{'C', 100000}});
        const size_t room = room_on_c();
        EXPECT_EQ(room, 100000u / 2048 * 2048);
        Screen original = noise(10);
        paint(original);
        sim::Result r = sim::run([] {
            save_screen();
            platform::clear_screen();
        });
        EXPECT_EQ(r.end, sim::Result::error);
        EXPECT_EQ(r.errorlevel, 61);
        EXPECT_EQ(r.error_number, 61);
        EXPECT_TRUE(screen_is(original));
        if (old_size)
            EXPECT_EQ(dir.read("SCREEN.PIC"), std::string(old_size, 'o'));
        else
            EXPECT_FALSE(dir.exists("SCREEN.PIC"));
        EXPECT_FALSE(dir.exists("SCREEN.$$$"));
        EXPECT_EQ(room_on_c(), room);
    }
}

} // namespace
