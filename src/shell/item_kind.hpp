// What choosing an item does, decided from its command field as loaded
// (with the blank the reader appends): shared by the main loop and the
// menu checker, so both read a field the same way.
#pragma once

#include "launch/launch.hpp"

namespace kvx {

enum class ItemKind : unsigned char { heading, launch, menu_switch };

struct ItemChoice {
    ItemKind kind;
    unsigned blank;  // 1-based position of the first blank, 0 for none
    unsigned target; // menu_switch: where the menu name starts in the field
};

// Inline: the program calls it once, and a call of its own would cost bytes.
// Text is anything indexed by position: a near string or a pool field.
template <class Text> ItemChoice classify_item(const Text& c, unsigned length) {
    ItemChoice choice{ItemKind::heading, 0, 0};
    for (unsigned i = 0; i < length; ++i) {
        if (c[i] == ' ') {
            choice.blank = i + 1;
            break;
        }
    }
    // Only the blank appended at load time: a heading, not a command.
    if (choice.blank == 0 || length <= choice.blank) return choice;

    const unsigned first_length = choice.blank - 1;
    static const char switch_word[] = "KORVANIX";
    bool is_switch = first_length == sizeof switch_word - 1;
    for (unsigned i = 0; is_switch && i < first_length; ++i)
        is_switch = upper_case(c[i]) == switch_word[i];
    choice.kind = is_switch ? ItemKind::menu_switch : ItemKind::launch;

    unsigned rest = choice.blank;
    while (rest < length && c[rest] == ' ')
        ++rest;
    choice.target = rest;
    return choice;
}

} // namespace kvx
