// The simulated PC as a whole: PSP and environment, memory blocks, and how
// a run ends.
#include <gtest/gtest.h>

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/memory.hpp"
#include "platform/process.hpp"
#include "platform/vga.hpp"
#include "platform/video.hpp"
#include "sim_support.hpp"
#include "simpc/sim.hpp"

using namespace platform;

namespace {

class SimMachine : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.mkdir("c/work");
        config.drives = {{'C', dir.at("c")}, {'D', dir.at("c/work")}};
    }

    // The environment block as DOS 3+ lays it out, read the way a program
    // finds its own name: strings up to a zero byte that follows a string's
    // own zero (the block holds at least one string), a count, the name.
    static std::vector<std::string> environment(std::string& program, uint16_t& count) {
        uint16_t env = peekw(psp_segment(), 0x2C);
        std::vector<std::string> strings;
        uint16_t off = 0;
        do {
            std::string s;
            while (char c = char(peek(env, off++)))
                s += c;
            if (!s.empty()) strings.push_back(s);
        } while (peek(env, off) != 0);
        ++off;
        count = peekw(env, off);
        off += 2;
        program.clear();
        while (char c = char(peek(env, off++)))
            program += c;
        return strings;
    }

    simtest::TempDir dir;
    sim::Config config;
};

TEST_F(SimMachine, PspHoldsCommandTailAndEnvironment) {
    config.command_tail = " games.dat /skip.title";
    config.env = {{"KORVANIX", "C:\\MENU"}, {"MenuDir", ""}, {"TEMP", "C:\\TMP"}};
    config.program = "C:\\MENU\\KORVANIX.COM";
    sim::reset(config);
    uint16_t psp = psp_segment();
    EXPECT_EQ(peekw(psp, 0), 0x20CD);
    ASSERT_EQ(peek(psp, 0x80), 22);
    std::string tail;
    for (int i = 0; i < 22; ++i)
        tail += char(peek(psp, uint16_t(0x81 + i)));
    EXPECT_EQ(tail, " games.dat /skip.title");
    EXPECT_EQ(peek(psp, 0x81 + 22), 0x0D);

    std::string program;
    uint16_t count = 0;
    EXPECT_EQ(environment(program, count),
              (std::vector<std::string>{"KORVANIX=C:\\MENU", "MenuDir=", "TEMP=C:\\TMP"}));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(program, "C:\\MENU\\KORVANIX.COM");

    // With no variables DOS passes an empty string, so the list still ends
    // with two zero bytes.
    config.env.clear();
    config.command_tail.clear();
    sim::reset(config);
    EXPECT_EQ(peek(psp, 0x80), 0);
    EXPECT_EQ(peek(psp, 0x81), 0x0D);
    EXPECT_TRUE(environment(program, count).empty());
    EXPECT_EQ(count, 1);
    EXPECT_EQ(program, "C:\\MENU\\KORVANIX.COM");

    config.command_tail = std::string(127, 'x');
    EXPECT_THROW(sim::reset(config), std::runtime_error);
}

TEST_F(SimMachine, MemoryBlocksDoNotOverlapUntilMemoryRunsOut) {
    sim::reset(config);
    uint16_t a = 0, b = 0;
    ASSERT_EQ(allocate_paragraphs(2401, a), 0); // DISPLAY: 38,404 bytes
    ASSERT_EQ(allocate_paragraphs(100, b), 0);
    EXPECT_GE(a, psp_segment() + 0x1000); // beyond the program's 64 KiB
    EXPECT_GE(b, a + 2401);
    EXPECT_LE(b + 100, 0xA000);
    far_write(a, 38400, "edge", 4);
    char back[4];
    far_read(a, 38400, back, 4);
    EXPECT_EQ(std::string(back, 4), "edge");
    uint16_t c = 0;
    EXPECT_EQ(allocate_paragraphs(0xA000, c), 8);
    // Offsets wrap inside their segment as in real mode.
    poke(0x2000, 0xFFFF, 0x12);
    poke(0x2000, 0x0000, 0x34);
    EXPECT_EQ(peekw(0x2000, 0xFFFF), 0x3412);
}

TEST_F(SimMachine, LaunchLeavesTheScreenAndTheStuffedKeys) {
    sim::reset(config);
    sim::Result r = sim::run([] {
        set_video_mode(mode_graphics);
        vga_write_pixel(1, 1, 4);
        EXPECT_EQ(change_dir("D:\\"), 0);
        EXPECT_EQ(change_dir("WORK"), 0);
        for (char c : std::string("batch1.bat\r"))
            EXPECT_TRUE(key_stuff(uint8_t(c), 0));
        end_program(EndKind::launch, 0);
    });
    EXPECT_EQ(r.end, sim::Result::launch);
    EXPECT_EQ(r.errorlevel, 0);
    EXPECT_TRUE(r.graphics);
    EXPECT_EQ(sim::pixel(1, 1), 4);
    EXPECT_EQ(r.keyboard, "batch1.bat\r");
    EXPECT_EQ(r.cwd, (std::map<char, std::string>{{'C', "C:\\WORK"}, {'D', "D:\\"}}));
    EXPECT_EQ(sim::describe(r), "end: launch\n"
                                "errorlevel: 0\n"
                                "keyboard: batch1.bat\\r\n"
                                "video: graphics\n"
                                "cwd C: C:\\WORK\n"
                                "cwd D: D:\\\n");
}

TEST_F(SimMachine, OtherEndsRestoreTheTextMode) {
    sim::reset(config);
    sim::Result r = sim::run([] {
        set_video_mode(mode_graphics);
        text_show_cursor(false);
        end_program(EndKind::quit, 3);
    });
    EXPECT_EQ(r.end, sim::Result::quit);
    EXPECT_EQ(r.errorlevel, 3);
    EXPECT_FALSE(r.graphics);
    int row, col;
    bool visible = false;
    sim::text_cursor(row, col, visible);
    EXPECT_TRUE(visible);

    // Already in text mode, the screen is kept.
    r = sim::run([] {
        text_write("usage text", 10);
        end_program(EndKind::usage, 0);
    });
    EXPECT_EQ(r.end, sim::Result::usage);
    EXPECT_EQ(r.text_rows[0], "usage text");
    EXPECT_NE(sim::describe(r).find("row 01: usage text\n"), std::string::npos);
}

TEST_F(SimMachine, FatalReportsOnTheTextScreen) {
    sim::reset(config);
    sim::Result r = sim::run([] {
        Handle h;
        ASSERT_EQ(create_file("OPEN.TXT", h), 0);
        set_video_mode(mode_graphics);
        fatal(300, "Disk full writing Screen.Pic");
    });
    EXPECT_EQ(r.end, sim::Result::error);
    EXPECT_EQ(r.errorlevel, 255);
    EXPECT_EQ(r.error_number, 300);
    EXPECT_EQ(r.error_message, "Disk full writing Screen.Pic");
    EXPECT_FALSE(r.graphics);
    EXPECT_EQ(r.text_rows[0], "Korvanix error 300: Disk full writing Screen.Pic");
    std::string report = sim::describe(r);
    EXPECT_NE(report.find("error: 300 Disk full writing Screen.Pic\n"), std::string::npos);
    EXPECT_NE(report.find("row 01: Korvanix error 300: Disk full writing Screen.Pic\n"),
              std::string::npos);

    // The program's files were closed when it ended: all 15 handles are free.
    for (int i = 0; i < 15; ++i) {
        Handle h;
        ASSERT_EQ(open_file("OPEN.TXT", open_read, h), 0) << i;
    }

    // A report after text on the line starts a line of its own.
    sim::reset(config);
    r = sim::run([] {
        text_write("partial", 7);
        fatal(61, "Disk full");
    });
    EXPECT_EQ(r.errorlevel, 61);
    EXPECT_EQ(r.text_rows[0], "partial");
    EXPECT_EQ(r.text_rows[1], "Korvanix error 61: Disk full");
}

TEST_F(SimMachine, StandardOutputGoesToTheScreen) {
    sim::reset(config);
    uint16_t done = 0;
    EXPECT_EQ(write_file(1, "one\r\ntwo", 8, done), 0);
    EXPECT_EQ(done, 8);
    EXPECT_EQ(write_file(2, "!", 1, done), 0);
    char buf[4];
    EXPECT_EQ(read_file(0, buf, 4, done), 0); // no console input to read
    EXPECT_EQ(done, 0);
    std::vector<std::string> rows = sim::text_screen();
    EXPECT_EQ(rows[0], "one");
    EXPECT_EQ(rows[1], "two!");
}

TEST_F(SimMachine, ReturningFromTheProgramIsAPlainEnd) {
    sim::reset(config);
    sim::Result r = sim::run([] { EXPECT_TRUE(key_stuff('x', 0x2D)); });
    EXPECT_EQ(r.end, sim::Result::quit);
    EXPECT_EQ(r.errorlevel, 0);
    std::string report = sim::describe(r);
    EXPECT_EQ(report.substr(0, report.find("video")), "end: quit\nerrorlevel: 0\nkeyboard: x\n");
}

TEST_F(SimMachine, ScreenshotEventsWriteFilesDuringTheRun) {
    config.input = {simtest::shot(dir.at("during.png"))};
    sim::reset(config);
    const sim::Result r = sim::run([] {
        set_video_mode(mode_graphics);
        while (sim::virtual_seconds() < 0.3)
            bios_ticks();
        end_program(EndKind::launch, 0);
    });
    EXPECT_EQ(r.end, sim::Result::launch);
    EXPECT_EQ(dir.read("during.png").substr(1, 3), "PNG");
}

} // namespace
