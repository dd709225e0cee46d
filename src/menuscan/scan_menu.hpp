// One menu as the scanner builds it: at most 75 items kept in name order
// while a walk offers many more, and the menu file's text.
#pragma once
#include <stdint.h>

#include "menuscan/scan_rules.hpp"

namespace kvx {

struct ScanItem {
    ItemName name;
    CommandText command;
    bool link = false; // switches to another menu of the set
};

// Name order, regardless of case; the command breaks ties.
[[nodiscard]] int compare_items(const ScanItem& a, const ScanItem& b);

// The smallest items offered, up to a limit, in order: a walk offers every
// item and the buffer keeps one menu's worth, so that memory follows the
// menu, not the collection. The order is kept as a list of slots, found by
// halving, so that an item offered is compared a few times and copied
// once; sort puts the items themselves in order.
class MenuBuffer {
  public:
    void reset(unsigned limit, const ScanItem* after);
    // False when the item was not kept (past the limit, or not after the
    // boundary given to reset).
    bool offer(const ScanItem& item);
    // Puts the items kept in order in items; once, after the offers.
    void sort();
    // Items kept, in order once sorted.
    ScanItem items[max_items];
    unsigned count = 0;
    bool dropped = false; // an item past the limit was turned away

  private:
    uint8_t order_[max_items] = {}; // slots of items, smallest first
    unsigned limit_ = 0;
    ScanItem after_;
    bool has_after_ = false;
};

// Names that occur more than once get " (2)", " (3)", ... in order;
// previous/repeats carry the count over from the menu before.
void number_repeated_names(ScanItem* items, unsigned n, ItemName& previous, unsigned& repeats);

// The title line of a menu the scanner wrote: two blanks on each side.
// The program centres the title with its blanks and draws a blank as
// nothing, so the mark does not move what it draws.
constexpr unsigned title_mark = 2;
constexpr unsigned title_text_limit = 75 - 2 * title_mark;
[[nodiscard]] bool has_scan_mark(const char* title, unsigned length);

struct MenuOutput {
    virtual bool write(const uint8_t* data, unsigned n) = 0;
};

// False for a command the menu file cannot hold: one that needs double
// quotes (for a comma) and has a double quote of its own.
[[nodiscard]] bool writable_command(const CommandText& command);

// The menu file: the marked title, then name and command lines, and a last
// item that switches back to back_to when it is given.
[[nodiscard]] bool write_menu(MenuOutput& out, const char* title, const ScanItem* items, unsigned n,
                              const char* back_to);

} // namespace kvx
