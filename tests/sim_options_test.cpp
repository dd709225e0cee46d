// Command line and input script of korvanix-sim.
#include <gtest/gtest.h>

#include "sim_options.hpp"

namespace {

bool parse(std::vector<std::string> args, SimOptions& out, std::string& error) {
    return parse_sim_options(args, out, error);
}

TEST(SimOptions, DefaultsAndEveryOption) {
    SimOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error)) << error;
    EXPECT_EQ(o.config.drives, (std::map<char, std::string>{{'C', "."}}));
    EXPECT_EQ(o.config.drive, 'C');
    EXPECT_EQ(o.config.directory, "\\");
    EXPECT_EQ(o.config.program, "C:\\KORVANIX.COM");
    EXPECT_TRUE(o.config.env.empty());
    EXPECT_TRUE(o.config.mouse);
    EXPECT_EQ(o.config.max_seconds, 600);
    EXPECT_EQ(o.config.command_tail, "");
    EXPECT_FALSE(o.check);

    ASSERT_TRUE(parse({"--drive",
                       "c=/tmp/c",
                       "--drive",
                       "D=/tmp/d",
                       "--cwd",
                       "d:\\Games\\X",
                       "--program",
                       "D:\\MENU\\KORV.COM",
                       "--env",
                       "MenuDir=C:\\M",
                       "--env",
                       "TEMP=",
                       "--no-mouse",
                       "--font",
                       "f.psf",
                       "--input",
                       "down,wait:1.5,enter",
                       "--screenshot",
                       "end.png",
                       "--max-seconds",
                       "30.5",
                       "--time",
                       "23:59:58",
                       "--free",
                       "D=1000",
                       "--check",
                       "--",
                       "games.dat",
                       "/SKIP.TITLE"},
                      o, error))
        << error;
    EXPECT_EQ(o.config.drives, (std::map<char, std::string>{{'C', "/tmp/c"}, {'D', "/tmp/d"}}));
    EXPECT_EQ(o.config.drive, 'D');
    EXPECT_EQ(o.config.directory, "\\Games\\X");
    EXPECT_EQ(o.config.program, "D:\\MENU\\KORV.COM");
    EXPECT_EQ(o.config.env, (std::vector<std::pair<std::string, std::string>>{{"MenuDir", "C:\\M"},
                                                                              {"TEMP", ""}}));
    EXPECT_FALSE(o.config.mouse);
    EXPECT_EQ(o.config.font_file, "f.psf");
    ASSERT_EQ(o.config.input.size(), 3u);
    EXPECT_EQ(o.config.input[1].seconds, 1.5);
    EXPECT_EQ(o.screenshot, "end.png");
    EXPECT_EQ(o.config.max_seconds, 30.5);
    EXPECT_EQ(o.config.start_time, 86398);
    EXPECT_EQ(o.config.free_bytes.at('D'), 1000u);
    EXPECT_EQ(o.config.command_tail, " games.dat /SKIP.TITLE");
    EXPECT_TRUE(o.check);
}

TEST(SimOptions, BadOptionsAreNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"menu.dat"}, "after --"},
        {{"--drive"}, "--drive needs a value"},
        {{"--drive", "CC=/tmp"}, "--drive expects L=HOSTDIR"},
        {{"--drive", "1=/tmp"}, "--drive expects L=HOSTDIR"},
        {{"--drive", "C="}, "--drive expects L=HOSTDIR"},
        {{"--drive", "C=/a", "--drive", "c=/b"}, "mapped twice"},
        {{"--cwd", "C:WORK"}, "--cwd expects L:\\PATH"},
        {{"--cwd", "E:\\"}, "names drive E:, which is not mapped"},
        {{"--drive", "D=/tmp"}, "drive C:, which is not mapped"},
        {{"--env", "NOVALUE"}, "--env expects NAME=VALUE"},
        {{"--env", "=x"}, "--env expects NAME=VALUE"},
        {{"--env", "A=1", "--env", "A=2"}, "given twice"},
        {{"--max-seconds", "0"}, "positive number"},
        {{"--max-seconds", "-5"}, "positive number"},
        {{"--max-seconds", "1e3"}, "positive number"},
        {{"--time", "24:00:00"}, "HH:MM:SS"},
        {{"--free", "Q=10"}, "Q:, which is not mapped"},
        {{"--free", "C=lots"}, "--free expects L=BYTES"},
        {{"--input", "up,,down"}, "empty event"},
        {{"--input", "jump"}, "unknown key \"jump\""},
        {{"--input", "click:640:0"}, "X 0..639"},
        {{"--input", "click:1:2:3:4"}, "expected click:X:Y"},
        {{"--input", "press:1:x:1"}, "expected press:X:Y"},
        {{"--input", "wait:"}, "wait needs seconds"},
        {{"--input", "wait:-1"}, "wait needs seconds"},
        {{"--input", "shot:"}, "shot needs a file name"},
        {{"--", std::string(130, 'x')}, "longer than 126"},
    };
    for (const Case& c : cases) {
        SimOptions o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.says), std::string::npos) << "got: " << error;
    }
}

TEST(SimOptions, KeysCarryTheirBiosCodes) {
    std::vector<sim::Event> events;
    std::string error;
    ASSERT_TRUE(
        sim::parse_events("up,down,left,right,enter,esc,space,f1,f10,i,X,7,?,comma", events, error))
        << error;
    const uint8_t expected[][2] = {{0xE0, 0x48}, {0xE0, 0x50}, {0xE0, 0x4B}, {0xE0, 0x4D},
                                   {0x0D, 0x1C}, {0x1B, 0x01}, {0x20, 0x39}, {0x00, 0x3B},
                                   {0x00, 0x44}, {'i', 0x17},  {'X', 0x2D},  {'7', 0x08},
                                   {'?', 0x35},  {',', 0x33}};
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, sim::Event::key);
        EXPECT_EQ(events[i].ascii, expected[i][0]) << i;
        EXPECT_EQ(events[i].scan, expected[i][1]) << i;
    }

    events.clear();
    ASSERT_TRUE(sim::parse_events(
        "click:10:20,click:1:2:3,press:639:479:2,release,shot:a:b.png,wait:0.25", events, error))
        << error;
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].kind, sim::Event::click);
    EXPECT_EQ(events[0].buttons, 1);
    EXPECT_EQ(events[0].x, 10);
    EXPECT_EQ(events[1].buttons, 3);
    EXPECT_EQ(events[2].kind, sim::Event::press);
    EXPECT_EQ(events[2].y, 479);
    EXPECT_EQ(events[3].kind, sim::Event::release);
    EXPECT_EQ(events[4].file, "a:b.png");
    EXPECT_EQ(events[5].seconds, 0.25);
}

} // namespace
