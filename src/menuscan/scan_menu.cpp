#include "menuscan/scan_menu.hpp"

#include "launch/launch.hpp"

namespace kvx {

namespace {

int compare_text(const char* a, unsigned n, const char* b, unsigned m, bool fold) {
    for (unsigned i = 0;; ++i) {
        if (i == n || i == m) return static_cast<int>(n) - static_cast<int>(m);
        if (a[i] == b[i]) continue; // most bytes compared are equal: fold only the others
        const uint8_t x = static_cast<uint8_t>(fold ? upper_case(a[i]) : a[i]);
        const uint8_t y = static_cast<uint8_t>(fold ? upper_case(b[i]) : b[i]);
        if (x != y) return x - y;
    }
}

bool put(MenuOutput& out, const char* s, unsigned n) {
    return out.write(reinterpret_cast<const uint8_t*>(s), n);
}

bool put_line(MenuOutput& out, const char* s, unsigned n) {
    return put(out, s, n) && put(out, "\r\n", 2);
}

bool needs_quotes(const CommandText& c) {
    if (c.len && c[0] == '"') return true;
    for (unsigned i = 0; i < c.len; ++i)
        if (c[i] == ',') return true;
    return false;
}

} // namespace

bool writable_command(const CommandText& command) {
    if (!needs_quotes(command)) return true;
    for (unsigned i = 0; i < command.len; ++i)
        if (command[i] == '"') return false;
    return true;
}

int compare_items(const ScanItem& a, const ScanItem& b) {
    const int byname = compare_text(a.name.data, a.name.len, b.name.data, b.name.len, true);
    if (byname) return byname;
    return compare_text(a.command.data, a.command.len, b.command.data, b.command.len, false);
}

void MenuBuffer::reset(unsigned limit, const ScanItem* after) {
    count = 0;
    dropped = false;
    limit_ = limit < max_items ? limit : max_items;
    has_after_ = after != nullptr;
    if (after) after_ = *after;
}

bool MenuBuffer::offer(const ScanItem& item) {
    if (has_after_ && compare_items(item, after_) <= 0) return false;
    // Past the greatest of a full buffer, as most items of a long walk are.
    if (count == limit_ && count && compare_items(item, items[order_[count - 1]]) >= 0) {
        dropped = true;
        return false;
    }
    // After the last item that is not greater: equal items keep the order
    // they came in.
    unsigned low = 0, high = count;
    while (low < high) {
        const unsigned mid = (low + high) / 2;
        if (compare_items(item, items[order_[mid]]) < 0)
            high = mid;
        else
            low = mid + 1;
    }
    if (low >= limit_) {
        dropped = true;
        return false;
    }
    uint8_t slot = static_cast<uint8_t>(count);
    if (count == limit_) {
        dropped = true;
        slot = order_[--count]; // the greatest makes room
    }
    for (unsigned i = count; i > low; --i)
        order_[i] = order_[i - 1];
    order_[low] = slot;
    items[slot] = item;
    ++count;
    return true;
}

void MenuBuffer::sort() {
    // Follows each cycle of the permutation, one item aside.
    for (unsigned i = 0; i < count; ++i) {
        if (order_[i] == i) continue;
        const ScanItem aside = items[i];
        unsigned j = i;
        for (unsigned k = order_[j]; k != i; k = order_[j]) {
            items[j] = items[k];
            order_[j] = static_cast<uint8_t>(j);
            j = k;
        }
        items[j] = aside;
        order_[j] = static_cast<uint8_t>(j);
    }
}

void number_repeated_names(ScanItem* items, unsigned n, ItemName& previous, unsigned& repeats) {
    for (unsigned i = 0; i < n; ++i) {
        ItemName& name = items[i].name;
        const bool same =
            compare_text(name.data, name.len, previous.data, previous.len, true) == 0 &&
            !previous.empty();
        previous.assign(name);
        if (!same) {
            repeats = 1;
            continue;
        }
        ++repeats;
        FixedString<8> suffix;
        suffix.append(" (");
        append_number(suffix, repeats);
        suffix.push(')');
        unsigned keep = name.len;
        if (keep + suffix.len > name_width) keep = name_width - suffix.len;
        while (keep > 0 && name[keep - 1] == ' ')
            --keep;
        name.truncate(keep);
        name.append(suffix);
    }
}

bool has_scan_mark(const char* title, unsigned n) {
    if (n < 2 * title_mark + 1) return false;
    for (unsigned i = 0; i < title_mark; ++i)
        if (title[i] != ' ' || title[n - 1 - i] != ' ') return false;
    return title[title_mark] != ' ' && title[n - 1 - title_mark] != ' ';
}

bool write_menu(MenuOutput& out, const char* title, const ScanItem* items, unsigned n,
                const char* back_to) {
    FixedString<80> line;
    line.append("  ");
    line.append(title);
    line.truncate(title_mark + title_text_limit);
    line.append("  ");
    bool ok = put_line(out, line.data, line.len);
    for (unsigned i = 0; ok && i < n; ++i) {
        const CommandText& c = items[i].command;
        // A comma would end an unquoted field (an author's command may
        // have one); the reader takes a quoted field up to its quote.
        const bool quoted = needs_quotes(c);
        ok = put_line(out, items[i].name.data, items[i].name.len) &&
             (!quoted || put(out, "\"", 1)) && put(out, c.data, c.len) &&
             put_line(out, "\"", quoted ? 1 : 0);
    }
    if (ok && back_to) {
        line.assign("KORVANIX ");
        line.append(back_to);
        ok = put_line(out, "<< Back", 7) && put_line(out, line.data, line.len);
    }
    return ok;
}

} // namespace kvx
