#include "check_options.hpp"
#include "text/letters.hpp"

namespace kvxcheck {

namespace {

// DOS takes options in any case; Linux as they are spelt.
bool is(const char* word, const char* option, Spelling spelling) {
    for (; *option; ++word, ++option)
        if ((spelling == Spelling::dos ? kvx::ascii_upper(*word) : *word) != *option) return false;
    return *word == 0;
}

bool empty(const char* s) {
    return !s || !*s;
}

} // namespace

CheckRequest parse_check_options(const char* const* words, unsigned count, Spelling spelling,
                                 CheckOptions& o, const char*& culprit) {
    const bool dos = spelling == Spelling::dos;
    culprit = nullptr;
    for (unsigned i = 0; i < count; ++i) {
        const char* w = words[i];
        const bool has_value = i + 1 < count;
        if (dos ? is(w, "/?", spelling) || is(w, "--HELP", spelling)
                : is(w, "--help", spelling) || is(w, "-h", spelling) || is(w, "/?", spelling))
            return CheckRequest::help;
        if (dos ? is(w, "/VERSION", spelling) || is(w, "--VERSION", spelling)
                : is(w, "--version", spelling))
            return CheckRequest::version;
        if (is(w, dos ? "/STRICT" : "--strict", spelling)) {
            o.strict = true;
        } else if (is(w, dos ? "/FIX" : "--fix", spelling) && has_value) {
            o.fix = words[++i];
        } else if (!dos && is(w, "--json", spelling)) {
            o.json = true;
        } else if (!dos && is(w, "--in-place", spelling)) {
            o.in_place = true;
        } else if (!dos && is(w, "--menu-dir", spelling) && has_value) {
            o.menu_dir = words[++i];
        } else if (dos ? w[0] == '/' : w[0] == '-' && w[1] != 0) {
            culprit = w;
            return CheckRequest::unknown_option;
        } else if (empty(o.menu)) {
            o.menu = w;
        } else {
            return CheckRequest::second_menu;
        }
    }
    if (empty(o.menu)) return CheckRequest::no_menu;
    // On Linux "-" would be standard output, which --fix cannot rename over.
    if ((o.in_place && !empty(o.fix)) || (!dos && o.fix && o.fix[0] == '-' && o.fix[1] == 0))
        return CheckRequest::fix_with_in_place;
    return CheckRequest::check;
}

} // namespace kvxcheck
