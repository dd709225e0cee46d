#include "menufile/menu_parser.hpp"

#include "platform/memory.hpp"
#include "shell/errors.hpp"
#include "shell/program_state.hpp"

namespace kvx {

namespace {

// One line up to CR; the LF after the CR is taken too, a lone LF stays in
// the line. Text beyond the capacity of out is read and dropped. False when
// the data had already ended.
template <bool Observed, unsigned N>
bool read_line(ByteSource& in, FixedString<N>& out, MenuObserver* seen) {
    out.clear();
    if (at_end(in)) return false;
    for (;;) {
        int c = get_byte(in);
        if (c == '\r' && peek_byte(in) == '\n') skip_byte(in);
        if (c == end_of_data || c == '\r') {
            if (Observed) seen->end(c);
            break;
        }
        if (Observed) seen->take(c, true);
        if (out.len < N) out.push(static_cast<char>(c));
    }
    return true;
}

// Bytes past the end of the pool are counted, not stored, so that a menu
// too large for it can be reported with the size it needs.
struct Pool {
    uint32_t used = 0;

    void put(int c) {
        if (used < g.command_pool_bytes)
            platform::poke(g.command_segment, static_cast<uint16_t>(used), static_cast<uint8_t>(c));
        ++used;
    }
    bool full() const { return used > g.command_pool_bytes; }
};

bool is_field_gap(int c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// One delimited command field into the pool, followed by the blank that
// every loaded field carries.
template <bool Observed> uint16_t read_field(ByteSource& in, Pool& pool, MenuObserver* seen) {
    while (peek_byte(in) == ' ')
        skip_byte(in);
    if (peek_byte(in) == end_of_data) return error_input_past_end;

    if (peek_byte(in) == '"') {
        skip_byte(in);
        if (Observed) seen->begin(MenuPart::quoted_field, 0);
        for (;;) {
            int c = get_byte(in);
            if (c == end_of_data || c == '"') {
                if (Observed) seen->end(c);
                break;
            }
            if (Observed) seen->take(c, true);
            pool.put(c);
        }
        while (is_field_gap(peek_byte(in)))
            skip_byte(in);
        if (peek_byte(in) == ',') {
            skip_byte(in);
        } else if (peek_byte(in) == '\r') {
            skip_byte(in);
            if (peek_byte(in) == '\n') skip_byte(in);
        }
    } else {
        if (Observed) seen->begin(MenuPart::field, 0);
        for (;;) {
            int c = get_byte(in);
            if (c == '\r' && peek_byte(in) == '\n') skip_byte(in);
            if (c == end_of_data || c == ',' || c == '\r') {
                if (Observed) seen->end(c);
                break;
            }
            const bool kept = c != '\t' && c != '\n';
            if (Observed) seen->take(c, kept);
            if (kept) pool.put(c);
        }
    }
    pool.put(' ');
    return 0;
}

void set_rows_used(int x, int y) {
    g.totalx = static_cast<int16_t>(x);
    g.totaly = static_cast<int16_t>(y);
}

// Observed is a template argument so that the program, which reads without
// an observer, carries none of the calls.
template <bool Observed> uint16_t parse(ByteSource& in, uint32_t& record_line, MenuObserver* seen) {
    // The pool starts empty at every load, so no cell may keep a reference
    // into it from an earlier menu.
    for (int x = 0; x <= grid_columns + 1; ++x)
        for (int y = 0; y <= grid_rows + 1; ++y)
            g.command_pos[x][y] = 0;
    for (int x = 0; x <= grid_columns; ++x)
        for (int y = 0; y <= grid_rows; ++y) {
            g.command_offset[x][y] = 0;
            g.command_length[x][y] = 0;
        }
    Pool pool;
    g.command_bytes_needed = 0;
    uint32_t overflow_line = 0; // where the first field that did not fit began

    record_line = in.line;
    if (Observed) seen->begin(MenuPart::title, 0);
    if (!read_line<Observed>(in, g.title, seen)) return error_input_past_end;

    g.totalgames = 0;
    for (int y = 1; y <= grid_rows; ++y) {
        for (int x = 1; x <= grid_columns; ++x) {
            ++g.totalgames;
            FixedString<name_width>& name = g.menuname[x][y];
            record_line = in.line;
            if (Observed) seen->begin(MenuPart::name, g.totalgames);
            if (!read_line<Observed>(in, name, seen)) return error_input_past_end;
            g.name_present[x][y] = !name.empty();
            if (name.empty()) {
                --g.totalgames;
                if (x > 1)
                    set_rows_used(x - 1, y);
                else
                    set_rows_used(grid_columns, y - 1);
                if (Observed) seen->list_end(ListEnd::empty_name);
                goto loaded;
            }

            const uint32_t offset = pool.used;
            const uint16_t error = read_field<Observed>(in, pool, seen);
            if (error) return error;
            if (pool.full() && !overflow_line) overflow_line = record_line;
            g.command_bytes_needed = pool.used;
            g.command_offset[x][y] = static_cast<uint16_t>(offset);
            g.command_length[x][y] = static_cast<uint16_t>(pool.used - offset);
            g.command_pos[x][y] = 1;

            if (at_end(in)) {
                set_rows_used(x, y);
                if (Observed) seen->list_end(ListEnd::end_of_data);
                goto loaded;
            }
        }
    }
    set_rows_used(grid_columns, grid_rows); // the grid is full; the rest is not read
    if (Observed) seen->list_end(ListEnd::grid_full);

loaded:
    if (g.totalgames < grid_columns) g.totaly = g.totalgames;
    if (!pool.full()) return 0;
    record_line = overflow_line;
    return error_out_of_memory;
}

} // namespace

uint16_t parse_menu(ByteSource& in, MenuReading* reading) {
    uint32_t record_line = 0;
    const uint16_t error = parse<false>(in, record_line, nullptr);
    if (reading) reading->record_line = record_line;
    return error;
}

uint16_t parse_menu_observed(ByteSource& in, MenuReading& reading, MenuObserver& observer) {
    return parse<true>(in, reading.record_line, &observer);
}

} // namespace kvx
