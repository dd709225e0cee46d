// studio-font OUT [FONT]: the 4,096 glyph bytes of the font korvanix-sim
// draws with (its default, Debian's console font, unless FONT names
// another), for the web page's studio, so that its preview and the
// simulated PC draw the same pixels.
#include <cstdio>
#include <exception>

#include "platform/sim/machine.hpp"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: studio-font OUT [FONT]\n");
        return 2;
    }
    try {
        const std::vector<uint8_t> glyphs = sim::load_font(argc == 3 ? argv[2] : "");
        std::FILE* out = std::fopen(argv[1], "wb");
        if (!out || std::fwrite(glyphs.data(), 1, glyphs.size(), out) != glyphs.size() ||
            std::fclose(out) != 0) {
            std::fprintf(stderr, "studio-font: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "studio-font: %s\n", e.what());
        return 1;
    }
    return 0;
}
