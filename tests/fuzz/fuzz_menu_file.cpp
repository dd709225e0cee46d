// libFuzzer target for the menu definition reader. The first byte picks
// the block size in which the rest is handed to the parser (1..256 bytes,
// or all at once), so block boundaries fall everywhere, as they do when
// the file is read in 512-byte blocks.
#include <stddef.h>
#include <stdint.h>

#include "chunked_source.hpp"
#include "menufile/menu_parser.hpp"
#include "platform/memory.hpp"
#include "shell/errors.hpp"
#include "shell/program_state.hpp"

namespace {

constexpr uint16_t pool_bytes = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Chunks chunks{data + 1, size - 1, 0, data[0] == 0 ? size : data[0]};
    kvx::ByteSource in;
    in.refill = refill_chunk;
    in.context = &chunks;

    using kvx::g;
    // A pool small enough for inputs to overflow it now and then.
    g.command_segment = 0x9000;
    g.command_pool_bytes = pool_bytes;
    uint16_t error = kvx::parse_menu(in);
    check(error == 0 || error == kvx::error_input_past_end || error == kvx::error_out_of_memory);
    if (error == kvx::error_out_of_memory) check(g.command_bytes_needed > pool_bytes);
    if (error) return 0;
    check(g.command_bytes_needed <= pool_bytes);

    check(g.totalgames >= 0 && g.totalgames <= kvx::max_items);
    check(g.totalx >= 1 && g.totalx <= 3);
    check(g.totaly >= 0 && g.totaly <= kvx::grid_rows);
    check(g.title.len <= 255);
    int items = 0;
    for (int c = 0; c <= kvx::grid_columns + 1; ++c) {
        for (int r = 0; r <= kvx::grid_rows + 1; ++r) {
            if (!g.command_pos[c][r]) continue;
            ++items;
            // Items fill the grid in reading order from cell (1, 1).
            check(c >= 1 && c <= 3 && r >= 1 && 3 * (r - 1) + c <= g.totalgames);
            check(g.name_present[c][r] && g.menuname[c][r].len <= kvx::name_width);
            uint32_t end = uint32_t(g.command_offset[c][r]) + g.command_length[c][r];
            check(g.command_length[c][r] >= 1 && end <= g.command_bytes_needed);
            check(platform::peek(g.command_segment, uint16_t(end - 1)) == ' ');
        }
    }
    check(items == g.totalgames);
    return 0;
}
