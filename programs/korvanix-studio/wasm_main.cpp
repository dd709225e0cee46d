// The WebAssembly module's exports: the studio's calls with their
// arguments taken from and their results left in the module's memory.
// JavaScript allocates a buffer with kvx_alloc, writes into it, passes
// pointer and length, and frees it with kvx_free. Text results (the
// checker's JSON, the reason a draw failed) wait at kvx_text for
// kvx_text_length bytes of UTF-8 until the next call.
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "studio.hpp"

#define KVX_EXPORT(name) extern "C" __attribute__((export_name(name)))

namespace {

std::string text;
uint8_t frame[studio::frame_bytes];

// A caller's pointer and length as a string; false, with the reason in
// text, when the pointer is null but the length is not.
bool take(const char* p, uint32_t n, std::string& out) {
    if (!p && n) {
        text = "the name is at a null pointer";
        return false;
    }
    out.assign(p ? p : "", n);
    return true;
}

} // namespace

KVX_EXPORT("kvx_alloc") uint8_t* kvx_alloc(uint32_t n) {
    return static_cast<uint8_t*>(malloc(n ? n : 1));
}

KVX_EXPORT("kvx_free") void kvx_free(uint8_t* p) {
    free(p);
}

KVX_EXPORT("kvx_text") const char* kvx_text() {
    return text.c_str();
}

KVX_EXPORT("kvx_text_length") uint32_t kvx_text_length() {
    return uint32_t(text.size());
}

KVX_EXPORT("kvx_set_font") int32_t kvx_set_font(const uint8_t* glyphs, uint32_t n) {
    return studio::set_font(glyphs, n, text);
}

KVX_EXPORT("kvx_add_file")
int32_t kvx_add_file(const char* name, uint32_t name_length, const uint8_t* data, uint32_t n) {
    text.clear();
    std::string file;
    if (!take(name, name_length, file)) return studio::bad_argument;
    return studio::add_file(file, data, n, text);
}

KVX_EXPORT("kvx_clear_files") void kvx_clear_files() {
    text.clear();
    studio::clear_files();
}

KVX_EXPORT("kvx_check") int32_t kvx_check(const char* name, uint32_t name_length, int32_t strict) {
    text.clear();
    std::string file;
    if (!take(name, name_length, file)) return studio::bad_argument;
    return studio::check_menu(file, strict != 0, text);
}

KVX_EXPORT("kvx_draw_menu")
int32_t kvx_draw_menu(const char* name, uint32_t name_length, int32_t item) {
    text.clear();
    std::string file;
    if (!take(name, name_length, file)) return studio::bad_argument;
    return studio::draw_menu(file, item, text);
}

// 640 x 480 RGBA pixels, or null when there is no menu screen to show.
KVX_EXPORT("kvx_frame") const uint8_t* kvx_frame() {
    return studio::frame_rgba(frame) ? frame : nullptr;
}
