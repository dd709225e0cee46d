#include "menuscreen/movement.hpp"

namespace kvx {

namespace {

enum Arrow { none, up, down, right, left };

Arrow arrow_of(const KeyString& ky) {
    if (ky.len != 2 || ky[0] != 0) return none;
    switch (static_cast<uint8_t>(ky[1])) {
    case 0x48:
        return up;
    case 0x50:
        return down;
    case 0x4D:
        return right;
    case 0x4B:
        return left;
    default:
        return none;
    }
}

bool occupied(int c, int r) {
    if (c < 1 || c > grid_columns + 1 || r < 1 || r > grid_rows + 1) return false;
    return g.command_pos[c][r] == 1;
}

void apply_rule(Arrow arrow, int& c, int& r) {
    const int rows = g.vertmod, columns = g.horzmod;
    switch (arrow) {
    case up:
        r = r - 1;
        if (r < 1) {
            if (c != 1) {
                r = rows;
                c = c - 1;
                if (!occupied(c, rows)) r = rows - 1;
            } else {
                r = rows;
                c = columns;
                if (!occupied(columns, rows)) r = rows - 1;
            }
        }
        break;
    case down:
        r = r + 1;
        if (!occupied(c, r)) {
            c = c != columns ? c + 1 : 1;
            r = 1;
        }
        break;
    case right:
        c = c + 1;
        if (c > columns) {
            if (occupied(1, r + 1))
                r = r + 1;
            else
                r = 1;
            c = 1;
        }
        if (!occupied(c, r)) {
            c = 1;
            r = 1;
        }
        break;
    case left:
        c = c - 1;
        if (c < 1) {
            if (r != 1) {
                r = r - 1;
                c = columns;
            } else {
                c = g.totalx;
                r = rows;
            }
        }
        break;
    case none:
        break;
    }
}

} // namespace

void move_selection(const KeyString& ky, int16_t& horz, int16_t& vert) {
    Arrow arrow = arrow_of(ky);
    if (arrow == none || g.totalgames <= 0) return;

    int c = horz, r = vert;
    apply_rule(arrow, c, r);
    if (!occupied(c, r)) {
        // Only in menus of fewer than three items: step through the items
        // in reading order instead.
        int items = g.totalgames;
        int item = grid_columns * (vert - 1) + horz;
        if (item < 1 || item > items) item = 1;
        if (arrow == down || arrow == right)
            item = item % items + 1;
        else
            item = (item + items - 2) % items + 1;
        c = (item - 1) % grid_columns + 1;
        r = (item - 1) / grid_columns + 1;
    }
    horz = static_cast<int16_t>(c);
    vert = static_cast<int16_t>(r);
}

bool hit_test(int16_t x, int16_t y, int16_t& column, int16_t& row) {
    for (int r = 1; r <= g.vertmod && r <= grid_rows; ++r) {
        for (int c = 1; c <= g.horzmod && c <= grid_columns; ++c) {
            // Cells without an item of this menu may hold an old or an
            // all-zero rectangle.
            if (!g.command_pos[c][r]) continue;
            const int16_t* box = g.vertmenu[c][r];
            if (box[1] <= x && x <= box[2] && box[3] <= y && y <= box[4]) {
                column = static_cast<int16_t>(c);
                row = static_cast<int16_t>(r);
                return true;
            }
        }
    }
    return false;
}

} // namespace kvx
