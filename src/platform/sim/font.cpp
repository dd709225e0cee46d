// The ROM font of the simulated VGA: 256 glyphs of 8 x 16 pixels in code
// page 437 order, read from a PSF1 or PSF2 console font (gzipped or not)
// or from a raw 4,096-byte dump of a real adapter's font.
#include <errno.h>
#include <string.h>
#include <zlib.h>

#include <stdexcept>

#include "machine.hpp"

namespace sim {

namespace {

constexpr const char* default_font = "/usr/share/consolefonts/default8x16.psf.gz";
constexpr size_t font_bytes = platform::planar::rom_font_bytes;
// Growth is checked after each appended chunk of up to 8192 bytes, so the buffer can pass this
// limit by less than one chunk before the read is refused.
constexpr size_t max_file = 1 << 20;

// Assembles a little-endian 32-bit word from four bytes; it does no bounds check, so callers first
// confirm that at + 4 bytes exist.
uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
           uint32_t(d[at + 3]) << 24;
}

// gzread passes files that are not gzip-compressed through unchanged.
std::vector<uint8_t> read_maybe_gzipped(const std::string& path) {
    // The errno text in the message below describes why gzopen failed.
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot open font file " + path + ": " + strerror(errno));
    std::vector<uint8_t> data;
    uint8_t buf[8192];
    for (;;) {
        int n = gzread(f, buf, sizeof buf);
        // A negative count is a read or decompression error; gzerror supplies its text, and the
        // file is closed before throwing.
        if (n < 0) {
            int code = 0;
            std::string why = gzerror(f, &code);
            gzclose(f);
            throw std::runtime_error("cannot read font file " + path + ": " + why);
        }
        // A zero count means end of input, and an empty file ends here with empty data.
        if (n == 0) break;
        data.insert(data.end(), buf, buf + n);
        if (data.size() > max_file) {
            gzclose(f);
            throw std::runtime_error("font file " + path + " is too large for an 8 x 16 font");
        }
    }
    gzclose(f);
    return data;
}

// Copies exactly font_bytes starting at offset at. For example, a PSF1 file of 4,100 bytes passes
// because 4 + 4,096 <= 4,100, while one of 4,099 bytes throws.
std::vector<uint8_t> glyphs_at(const std::vector<uint8_t>& d, size_t at, const std::string& path) {
    if (d.size() < at + font_bytes)
        throw std::runtime_error("font file " + path + " is truncated: fewer than 256 glyphs");
    return std::vector<uint8_t>(d.begin() + long(at), d.begin() + long(at + font_bytes));
}

} // namespace

std::vector<uint8_t> load_font(const std::string& file) {
    // An empty name selects the default font, and only then is the package hint added to a failed
    // read.
    std::string path = file.empty() ? default_font : file;
    std::vector<uint8_t> d;
    try {
        d = read_maybe_gzipped(path);
    } catch (const std::runtime_error& e) {
        // Errors for a file the caller named are rethrown unchanged.
        if (!file.empty()) throw;
        throw std::runtime_error(std::string(e.what()) +
                                 " (the default font comes with the console-data package)");
    }
    // Bytes 0x36 0x04 are the PSF1 magic, and byte 3 is the glyph height. PSF1 glyphs are always 8
    // pixels wide and start right after the 4-byte header; a 512-glyph file yields only its first
    // 256.
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        if (d[3] != 16)
            throw std::runtime_error("font file " + path + " has glyphs " + std::to_string(d[3]) +
                                     " pixels high, not 16");
        return glyphs_at(d, 4, path);
    }
    // The PSF2 check needs 32 bytes, so every le32 read below (the last ends at byte 31) stays in
    // range.
    if (d.size() >= 32 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
        uint32_t header = le32(d, 8), count = le32(d, 16), charsize = le32(d, 20);
        uint32_t height = le32(d, 24), width = le32(d, 28);
        // Requiring charsize == 16 keeps each glyph at 16 bytes, one per row, matching the raw
        // layout that glyphs_at copies.
        if (width != 8 || height != 16 || charsize != 16)
            throw std::runtime_error("font file " + path + " has " + std::to_string(width) + " x " +
                                     std::to_string(height) + " glyphs, not 8 x 16");
        if (count < 256)
            throw std::runtime_error("font file " + path + " has fewer than 256 glyphs");
        // This only rejects an offset past the end of the file; glyphs_at then confirms that 256
        // glyphs fit after it.
        if (header > d.size())
            throw std::runtime_error("font file " + path + " has a bad PSF2 header");
        return glyphs_at(d, header, path);
    }
    // Without a PSF header, only a file of exactly 4,096 bytes is taken, and it is returned whole.
    if (d.size() == font_bytes) return d;
    throw std::runtime_error("font file " + path +
                             " is neither a PSF font nor a raw 4,096-byte 8 x 16 font");
}

} // namespace sim
