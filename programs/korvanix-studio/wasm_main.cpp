// The WebAssembly module's exports: the studio's calls with their
// arguments taken from and their results left in the module's memory.
// JavaScript allocates a buffer with kvx_alloc, writes into it, passes
// pointer and length, and frees it with kvx_free. Text results (the
// checker's JSON, the reason a draw failed) wait at kvx_text for
// kvx_text_length bytes of UTF-8 until the next call; byte results (a
// fixed menu file) at kvx_bytes for kvx_bytes_length bytes until the next
// kvx_fix.
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "menucheck/report_text.hpp"
#include "studio.hpp"

#define KVX_EXPORT(name) extern "C" __attribute__((export_name(name)))

namespace {

std::string text;
std::vector<uint8_t> bytes;
studio::ScanSet scanned;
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

KVX_EXPORT("kvx_bytes") const uint8_t* kvx_bytes() {
    return bytes.data();
}

KVX_EXPORT("kvx_bytes_length") uint32_t kvx_bytes_length() {
    return uint32_t(bytes.size());
}

// The fixed copy of a menu file at kvx_bytes; the findings of the fix as
// JSON at kvx_text (or why there is no copy).
KVX_EXPORT("kvx_fix") int32_t kvx_fix(const char* name, uint32_t name_length) {
    text.clear();
    bytes.clear();
    std::string file;
    if (!take(name, name_length, file)) return studio::bad_argument;
    std::string message;
    const int32_t r = studio::fix_menu(file, bytes, text, message);
    if (r) text = message;
    return r;
}

// Arrow 1 up, 2 down, 3 right, 4 left on the menu drawn last: the item
// now selected.
KVX_EXPORT("kvx_arrow") int32_t kvx_arrow(int32_t arrow) {
    text.clear();
    return studio::press_arrow(arrow);
}

// A left click at pixel (x, y): the item now selected, plus 1000 when the
// click chose it (a click on the selection, the program's Enter).
KVX_EXPORT("kvx_click") int32_t kvx_click(int32_t x, int32_t y) {
    text.clear();
    bool chosen = false;
    const int32_t item = studio::click(x, y, chosen);
    return item > 0 && chosen ? item + 1000 : item;
}

// What Enter does on item (0: the selection): 0 nothing (a heading), 1 a
// launch of the command field at kvx_text, 2 a switch to the menu file
// named there.
KVX_EXPORT("kvx_choose") int32_t kvx_choose(int32_t item) {
    return studio::choose(item, text);
}

// A dropped folder, one entry a call: its path ('/' between names, the
// folder's own name first), whether it is a folder, its size, and the bytes
// of a FILE_ID.DIZ (null and 0 for any other entry).
KVX_EXPORT("kvx_scan_add")
int32_t kvx_scan_add(const char* path, uint32_t path_length, int32_t folder, uint32_t size,
                     const uint8_t* head, uint32_t head_length) {
    text.clear();
    std::string p;
    if (!take(path, path_length, p)) return studio::bad_argument;
    return studio::add_dropped(p, folder != 0, size, head, head_length, text);
}

KVX_EXPORT("kvx_scan_clear") void kvx_scan_clear() {
    text.clear();
    studio::clear_dropped();
}

// The scanner on the dropped folder placed at place (empty: C:\ and its
// name). Returns the scanner's status with, at kvx_text, the JSON
// {"status", "place", "files": [names], "lines": [its report]}, or a code
// below 0 with the reason there. Each file's bytes: kvx_scan_file.
KVX_EXPORT("kvx_scan") int32_t kvx_scan(const char* place, uint32_t place_length) {
    text.clear();
    std::string p;
    if (!take(place, place_length, p)) return studio::bad_argument;
    const int32_t r = studio::scan_dropped(p, scanned, text);
    if (r < 0) return r;
    text = "{\"status\":" + std::to_string(scanned.status) +
           ",\"place\":" + kvx::json_string(kvx::to_utf8(scanned.place.c_str())) + ",\"files\":[";
    for (size_t i = 0; i < scanned.files.size(); ++i)
        text += (i ? "," : "") + kvx::json_string(scanned.files[i].first);
    text += "],\"lines\":[";
    for (size_t i = 0; i < scanned.lines.size(); ++i)
        text += (i ? ",\n  " : "\n  ") + kvx::json_string(scanned.lines[i]);
    text += "]}\n";
    return r;
}

// File index (0 = the first) of the last scan's set at kvx_bytes.
KVX_EXPORT("kvx_scan_file") int32_t kvx_scan_file(uint32_t index) {
    bytes.clear();
    if (index >= scanned.files.size()) return studio::no_such_item;
    const std::string& f = scanned.files[index].second;
    bytes.assign(f.begin(), f.end());
    return 0;
}
