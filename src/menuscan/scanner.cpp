#include "menuscan/scanner.hpp"

#include "launch/launch.hpp"
#include "menufile/menu_file.hpp"
#include "menufile/menu_parser.hpp"
#include "platform/process.hpp"
#include "shell/item_kind.hpp"
#include "text/letters.hpp"
#include "text/numbers.hpp"

namespace kvx {

namespace {

// A CD to a longer path fails on DOS: its current directory holds 64 bytes.
constexpr unsigned path_limit = 66;
using ScanPath = FixedString<path_limit + 12>; // room for "\FILE_ID.DIZ"
using FileName = FixedString<12>;
using Text = FixedString<300>;
// A menu that links back holds 74 programs and the item back.
constexpr unsigned part_limit = max_items - 1;
constexpr uint16_t diz_bytes = 128; // the first line and a few words
constexpr unsigned max_files = max_items + 1;

struct Frame {
    ScanPath path;
    unsigned depth_left = 0;
    ProgramPick pick;
    bool diz = false;
    bool root = false;
    uint32_t child_items = 0;
    int section = -1; // the section this folder is, when filling
};

// A folder that holds only program folders. Its path is kept in a pool
// and its name read again when it is needed.
struct Section {
    uint16_t path;
    uint16_t count;
    uint8_t parts;
    uint8_t first_file;
};
constexpr unsigned section_path_bytes = 1536;

// A switch item of the first menu: to a part of a section (group) or of
// the top, with the first letters of its first and last names.
struct Link {
    int8_t group;
    uint8_t file;
    char first, last;
};

// Static: KVXSCAN.COM's stack is small, and one scan runs at a time.
Frame frames[max_scan_depth + 1];
Section sections[max_items];
char section_paths[section_path_bytes];
Link links[max_items];
FileName files[max_files];
char old_files[max_files][13];
uint8_t old_matched[max_files][(max_items + 7) / 8];
MenuBuffer buffer;
uint8_t diz[diz_bytes];

const char* base_of(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == ':') base = p + 1;
    return base;
}

// The same, from the end of a path whose length is known: names are short.
const char* base_of(const ScanPath& path) {
    const char* p = path.data + path.len;
    while (p > path.data && p[-1] != '\\' && p[-1] != ':')
        --p;
    return p;
}

// folder\name in one pass, as the walk makes one for every folder it
// lists: what fits of it, and false when it does not all fit.
bool join(ScanPath& out, const char* folder, unsigned length, const char* name) {
    if (length >= ScanPath::capacity) {
        out.assign(folder, length);
        out.overflowed = true;
        return false;
    }
    unsigned n = 0;
    for (; n < length; ++n)
        out.data[n] = folder[n];
    if (n && out.data[n - 1] != '\\') out.data[n++] = '\\';
    for (; *name && n < ScanPath::capacity; ++name)
        out.data[n++] = *name;
    out.data[n] = 0;
    out.len = static_cast<uint16_t>(n);
    out.overflowed = *name != 0;
    return !out.overflowed;
}

bool same_path(const char* a, const char* b) {
    return equal_ignoring_case(a, b);
}

class Scanner : public FolderVisitor {
  public:
    Scanner(FolderSource& source, MenuStore& store, ScanReport& report, const ScanOptions& o)
        : source_(source), store_(store), report_(report), o_(o) {}

    ScanResult run() {
        depth_ = o_.depth > max_scan_depth ? max_scan_depth : o_.depth;
        section_count_ = 0;
        counting_ = true;
        for (unsigned i = 0; i < o_.folder_count; ++i)
            walk(o_.folders[i], depth_, true);
        report_.progress(result_.folders);
        counting_ = false;
        if (failed_) return finish();
        if (result_.programs == 0) {
            error(o_.folders[0], "no programs found: nothing written");
            return finish();
        }
        if (!plan()) return finish();
        if (!check_targets()) return finish();
        const bool own_pool = g.command_pool_bytes == 0;
        if (o_.update && own_pool) allocate_command_pool();
        if (o_.update) load_old_set();
        const bool written = write_set();
        if (written) report_dropped();
        if (o_.update && own_pool) {
            (void)platform::free_paragraphs(g.command_segment); // ours: kept until exit at worst
            g.command_pool_bytes = 0;
        }
        if (!written) {
            store_.discard();
            return finish();
        }
        if (!store_.commit()) {
            error(files[0].c_str(), "the menus could not all be put in place: each file is whole,"
                                    " but some may still be the earlier ones");
            return finish();
        }
        return finish();
    }

    void entry(const FolderEntry& e) override {
        Frame& f = frames[level_];
        if (e.folder) {
            if (f.depth_left == 0) return;
            // Made in place in the frame below, which is free while this one lists.
            ScanPath& child = frames[level_ + 1].path;
            if (!join(child, f.path.data, f.path.len, e.name) || child.len > path_limit) {
                warn(child.c_str(), "the path is longer than DOS can change to; left out");
                return;
            }
            descend(f.depth_left - 1, false);
        } else if (ascii_upper(e.name[0]) == 'F' && equal_ignoring_case(e.name, "FILE_ID.DIZ")) {
            f.diz = true;
        } else {
            f.pick.offer(e.name, e.size);
        }
    }

    void skipped(const char* path, const char* why) override { warn(path, why); }

  private:
    void emit(const char* file, Severity severity, const char* text) {
        if (severity == Severity::warning) ++result_.warnings;
        if (severity == Severity::error) failed_ = true;
        report_.finding(Finding{file, 0, severity, text});
    }
    // Findings of the walk come once, from the first walk.
    void warn(const char* path, const char* text) {
        if (counting_) emit(path, Severity::warning, text);
    }
    void error(const char* file, const char* text) { emit(file, Severity::error, text); }

    ScanResult finish() {
        result_.status = failed_ ? 2 : result_.warnings ? 1 : 0;
        return result_;
    }

    // ---- The walk ----

    void walk(const char* path, unsigned depth_left, bool root) {
        frames[level_ + 1].path.assign(path);
        descend(depth_left, root);
    }

    // Lists the folder whose path is in the frame below the current one.
    void descend(unsigned depth_left, bool root) {
        Frame& f = frames[++level_];
        const char* path = f.path.c_str();
        f.depth_left = depth_left;
        f.pick.clear();
        f.diz = false;
        f.root = root;
        f.child_items = 0;
        // Only a folder whose own folders are listed is ever a parent.
        f.section = counting_ || !depth_left ? -1 : find_section(path);
        if (counting_ && (++result_.folders & 63) == 0) report_.progress(result_.folders);
        const uint16_t code = source_.list(path, *this);
        if (code) unreadable(path, code, root);
        end_folder(f);
        --level_;
    }

    // Apart from the walk, which recurses: its text stays off the stack.
    __attribute__((noinline)) void unreadable(const char* path, uint16_t code, bool root) {
        Text t;
        t.append("cannot read this folder (DOS error ");
        append_number(t, code);
        t.append(root ? "): nothing written" : "): what it holds is left out");
        if (root && counting_)
            error(path, t.c_str());
        else
            warn(path, t.c_str());
    }

    void end_folder(Frame& f) {
        Frame* parent = level_ > 0 ? &frames[level_ - 1] : nullptr;
        if (!counting_) {
            // A fill wants the items of one group only.
            if ((parent ? parent->section : -1) != target_ || !f.pick.programs()) return;
            fill_item(f);
            return;
        }
        const char* chosen = f.pick.choose(base_of(f.path), nullptr, 0, o_.all);
        if (chosen) {
            ++result_.programs;
            if (parent)
                ++parent->child_items;
            else
                ++top_count_;
        }
        if (f.child_items) {
            if (chosen || f.root)
                top_count_ += f.child_items;
            else
                add_section(f);
        }
    }

    void fill_item(const Frame& f) {
        ScanItem item;
        if (!make_item(f, item)) return;
        if (!spilling_)
            buffer.offer(item);
        else if (!spill_failed_ && !(spill_failed_ = !store_.scratch_write(
                                         reinterpret_cast<const uint8_t*>(&item), sizeof item)))
            ++spilled_;
    }

    // The first bytes of the FILE_ID.DIZ of folder path, or 0.
    uint16_t read_diz(const char* path) {
        unsigned n = 0;
        while (path[n])
            ++n;
        ScanPath p;
        uint16_t got = 0;
        if (!join(p, path, n, "FILE_ID.DIZ") || source_.read_head(p.c_str(), diz, diz_bytes, got))
            return 0;
        return got;
    }

    // The name of a folder's item or section: its FILE_ID.DIZ's first
    // line, or the folder's name.
    void folder_name(const char* path, uint16_t diz_length, ItemName& name) {
        if (diz_length && name_from_diz(diz, diz_length, name)) return;
        const char* base = base_of(path);
        if (*base) {
            name_from_folder(base, name);
        } else {
            name.assign("Drive ");
            name.push(path[0]);
        }
    }

    // False when the folder gets no item.
    bool make_item(const Frame& f, ScanItem& item) {
        const uint16_t n = f.diz ? read_diz(f.path.c_str()) : 0;
        const char* chosen = f.pick.choose(base_of(f.path), diz, n, o_.all);
        if (!chosen) return false;
        folder_name(f.path.c_str(), n, item.name);
        item_command(f.path.c_str(), chosen, f.pick.ambiguous(chosen), item.command);
        item.link = false;
        return true;
    }

    void add_section(const Frame& f) {
        if (section_count_ == max_items) {
            ++sections_over_;
            return;
        }
        if (section_path_used_ + f.path.len + 1 > section_path_bytes) {
            ++sections_over_;
            return;
        }
        Section& s = sections[section_count_++];
        s.path = static_cast<uint16_t>(section_path_used_);
        for (unsigned i = 0; i <= f.path.len; ++i)
            section_paths[section_path_used_++] = f.path.data[i];
        s.count = static_cast<uint16_t>(f.child_items < 0xFFFF ? f.child_items : 0xFFFF);
    }

    static const char* section_path(unsigned i) { return section_paths + sections[i].path; }

    int find_section(const char* path) const {
        for (unsigned i = 0; i < section_count_; ++i)
            if (same_path(section_path(i), path)) return static_cast<int>(i);
        return -1;
    }

    // ---- The set of menus ----

    static unsigned parts_for(uint32_t n) {
        return static_cast<unsigned>((n + part_limit - 1) / part_limit);
    }

    bool plan() {
        bool large = false;
        for (unsigned i = 0; i < section_count_; ++i)
            large = large || sections[i].count == 0xFFFF;
        if (sections_over_ || large) {
            Text t;
            t.append("too many folders hold only program folders, and each becomes a menu of"
                     " its own (at most 75, or fewer with long paths): scan a folder further"
                     " down, or fewer at a time");
            error(o_.folders[0], t.c_str());
            return false;
        }
        unsigned linked = 0;
        for (unsigned i = 0; i < section_count_; ++i) {
            sections[i].parts = static_cast<uint8_t>(parts_for(sections[i].count));
            linked += sections[i].parts;
        }
        top_parts_ = top_count_ + linked <= max_items ? 0 : parts_for(top_count_);
        if (linked + top_parts_ > max_items) {
            Text t;
            t.append("the collection needs ");
            append_number(t, linked + top_parts_);
            t.append(" menus linked from the first, which holds 75 items: scan fewer folders at a"
                     " time");
            error(o_.folders[0], t.c_str());
            return false;
        }
        // The first menu's name and extension as given, in upper case.
        file_count_ = 0;
        FileName& first = files[file_count_++];
        first.clear();
        for (const char* p = o_.name; *p; ++p)
            first.push(upper_case(*p));
        const char* dot = nullptr;
        for (const char* p = first.c_str(); *p; ++p)
            if (*p == '.') dot = p;
        extension_.assign(dot ? dot : "");
        FixedString<8> main_base;
        main_base.assign(first.c_str(), dot ? unsigned(dot - first.c_str()) : first.len);
        for (unsigned i = 0; i < section_count_; ++i) {
            sections[i].first_file = static_cast<uint8_t>(file_count_);
            for (unsigned p = 0; p < sections[i].parts; ++p)
                new_file(base_of(section_path(i)));
        }
        first_range_ = file_count_;
        for (unsigned p = 0; p < top_parts_; ++p)
            new_file(main_base.c_str());
        return true;
    }

    bool used(const FileName& name) const {
        for (unsigned i = 0; i < file_count_; ++i)
            if (files[i].equals(name.c_str())) return true;
        return false;
    }

    // A file name of the set: base (a DOS folder name), or its first
    // letters and a number when that is taken.
    void new_file(const char* base) {
        FileName& name = files[file_count_];
        for (unsigned number = 1; number < 1000; ++number) {
            name.clear();
            FixedString<8> b;
            for (const char* p = base; *p && *p != '.' && b.len < 8; ++p)
                b.push(upper_case(*p));
            if (b.empty()) b.assign("MENU");
            if (number > 1) {
                FixedString<4> digits;
                append_number(digits, number);
                b.truncate(8 - digits.len);
                b.append(digits);
            }
            name.append(b);
            name.append(extension_);
            if (!used(name)) break;
        }
        ++file_count_;
    }

    // Files of the set that are there already and were not written by the
    // scanner stop the run, unless forced.
    bool check_targets() {
        bool ok = true;
        for (unsigned i = 0; i < file_count_; ++i) {
            ByteSource in;
            const uint16_t code = store_.open_existing(files[i].c_str(), in);
            if (code == platform::dos_file_not_found || code == platform::dos_path_not_found)
                continue;
            FixedString<255> title;
            if (!code) {
                for (int c = get_byte(in); c != end_of_data && c != '\r' && c != '\n';
                     c = get_byte(in))
                    title.push(static_cast<char>(c));
                store_.close_existing();
            }
            if (!code && has_scan_mark(title.data, title.len)) continue;
            if (!code && o_.force) {
                report_.finding(Finding{files[i].c_str(), 0, Severity::note,
                                        "was not written by the scanner; replaced (--force)"});
                continue;
            }
            Text t;
            if (code) {
                t.append("is there but cannot be read (DOS error ");
                append_number(t, code);
                t.append("); nothing written");
            } else {
                t.append("was not written by the scanner; it is kept and nothing is written"
                         " (--force replaces it)");
            }
            error(files[i].c_str(), t.c_str());
            ok = false;
        }
        return ok;
    }

    // ---- Filling and writing ----

    // Fills the buffer with the items of a group (-1: the top), part by
    // part, and writes each part.
    bool write_group(int group, unsigned parts, unsigned first_file, const char* title) {
        ItemName section;
        if (group >= 0) {
            const char* path = section_path(static_cast<unsigned>(group));
            folder_name(path, read_diz(path), section);
            title = section.c_str();
        }
        // The top's programs are gathered once into the scratch file.
        const bool spill = group < 0 && parts > 1;
        if (spill) {
            spilling_ = true;
            spilled_ = 0;
            spill_failed_ = !store_.scratch_begin();
            fill(group);
            spilling_ = false;
            if (spill_failed_) {
                store_.scratch_end();
                error(files[first_file].c_str(),
                      "cannot be written: there is no room for the"
                      " scanner's scratch file; the earlier menus are kept");
                return false;
            }
        }
        ScanItem boundary;
        ItemName previous;
        unsigned repeats = 0;
        for (unsigned p = 0; p < parts; ++p) {
            buffer.reset(part_limit, p ? &boundary : nullptr);
            if (spill && !refill_from_scratch()) {
                store_.scratch_end();
                error(files[first_file + p].c_str(),
                      "cannot be written: the scanner's scratch file"
                      " cannot be read back; the earlier menus are kept");
                return false;
            }
            if (!spill) fill(group);
            buffer.sort();
            if (buffer.count) boundary = buffer.items[buffer.count - 1];
            FixedString<5> range;
            range_label(range);
            number_repeated_names(buffer.items, buffer.count, previous, repeats);
            apply_update(buffer.items, buffer.count);
            FixedString<title_text_limit> menu_title;
            menu_title.assign(title);
            if (parts > 1) {
                menu_title.truncate(title_text_limit - range.len - 1);
                menu_title.push(' ');
                menu_title.append(range);
            }
            if (!write_file(first_file + p, menu_title.c_str(), files[0].c_str())) {
                if (spill) store_.scratch_end();
                return false;
            }
            Link& l = links[link_count_++];
            l.group = static_cast<int8_t>(group);
            l.file = static_cast<uint8_t>(first_file + p);
            l.first = range.len ? range[0] : 0;
            l.last = range.len ? range[range.len - 1] : 0;
        }
        if (spill) store_.scratch_end();
        return true;
    }

    // The name of a switch item to a part: the section's name or the first
    // menu's title, with the letters of the part when there are several.
    void link_name(const Link& l, ItemName& name) {
        if (l.group >= 0) {
            const char* path = section_path(static_cast<unsigned>(l.group));
            folder_name(path, read_diz(path), name);
            if (sections[l.group].parts < 2) return;
        } else {
            name.assign(main_title_.c_str());
        }
        const unsigned label = l.first == l.last ? 1 : 3;
        name.truncate(name_width - label - 1);
        while (name.len && name[name.len - 1] == ' ')
            name.truncate(name.len - 1);
        name.push(' ');
        name.push(l.first);
        if (label == 3) {
            name.push('-');
            name.push(l.last);
        }
    }

    bool refill_from_scratch() {
        ScanItem item;
        if (!store_.scratch_rewind()) return false;
        uint32_t n = 0;
        for (; store_.scratch_read(reinterpret_cast<uint8_t*>(&item), sizeof item) == sizeof item;
             ++n)
            buffer.offer(item);
        return n == spilled_;
    }

    void fill(int group) {
        target_ = group;
        if (group >= 0) {
            walk(section_path(static_cast<unsigned>(group)), 1, false);
            return;
        }
        for (unsigned i = 0; i < o_.folder_count; ++i)
            walk(o_.folders[i], depth_, true);
    }

    // "A-K": the first letters of the first and last names.
    void range_label(FixedString<5>& range) const {
        range.clear();
        if (!buffer.count) return;
        const char a = upper_case(buffer.items[0].name[0]);
        const char b = upper_case(buffer.items[buffer.count - 1].name[0]);
        range.push(a);
        if (a != b) {
            range.push('-');
            range.push(b);
        }
    }

    bool write_file(unsigned file, const char* title, const char* back_to) {
        const char* name = files[file].c_str();
        if (!store_.begin(name) ||
            !write_menu(store_, title, buffer.items, buffer.count, file ? back_to : nullptr) ||
            !store_.end()) {
            error(name, "cannot be written (disk full or read-only?); the earlier menus are kept");
            return false;
        }
        unsigned programs = 0, switches = 0;
        for (unsigned i = 0; i < buffer.count; ++i)
            ++(buffer.items[i].link ? switches : programs);
        if (file) ++switches; // the item back
        report_.menu(name, programs, switches);
        ++result_.menus;
        return true;
    }

    bool write_set() {
        link_count_ = 0;
        main_title_.clear();
        const char* title = o_.title;
        if (title) {
            while (*title == ' ')
                ++title;
            for (; *title; ++title) // a control byte would upset the title line
                if (static_cast<uint8_t>(*title) >= 32) main_title_.push(*title);
            while (main_title_.len && main_title_[main_title_.len - 1] == ' ')
                main_title_.truncate(main_title_.len - 1);
        }
        if (main_title_.empty()) {
            ItemName n;
            folder_name(o_.folders[0], 0, n);
            main_title_.assign(n);
        }
        for (unsigned i = 0; i < section_count_; ++i)
            if (!write_group(static_cast<int>(i), sections[i].parts, sections[i].first_file,
                             nullptr))
                return false;
        if (top_parts_ && !write_group(-1, top_parts_, first_range_, main_title_.c_str()))
            return false;
        // The first menu: the links, and the top's programs when they fit.
        buffer.reset(max_items, nullptr);
        for (unsigned i = 0; i < link_count_; ++i) {
            ScanItem item;
            link_name(links[i], item.name);
            item.command.assign("KORVANIX ");
            item.command.append(files[links[i].file]);
            item.link = true;
            buffer.offer(item);
        }
        if (!top_parts_ && top_count_) fill(-1);
        buffer.sort();
        ItemName previous;
        unsigned repeats = 0;
        number_repeated_names(buffer.items, buffer.count, previous, repeats);
        apply_update(buffer.items, buffer.count);
        return write_file(0, main_title_.c_str(), nullptr);
    }

    // ---- --update ----

    // Reads an old menu into the program's tables; false when it is not
    // one the scanner wrote.
    bool read_old(const char* name) {
        ByteSource in;
        if (store_.open_existing(name, in)) return false;
        const uint16_t code = parse_menu(in);
        store_.close_existing();
        return code == 0 && has_scan_mark(g.title.data, g.title.len);
    }

    template <class F> void each_old_item(F f) {
        for (int k = 1; k <= g.totalgames; ++k) {
            const int column = (k - 1) % grid_columns + 1, row = (k - 1) / grid_columns + 1;
            unsigned length = 0;
            const TextRef field = command_field(column, row, length);
            CommandText text;
            for (unsigned i = 0; i < length; ++i)
                text.push(field[i]);
            // The blank the reader appends is not the author's.
            if (text.len && text[text.len - 1] == ' ') text.truncate(text.len - 1);
            f(k, g.menuname[column][row], text, classify_item(field, length));
        }
    }

    void add_old(const char* name) {
        for (unsigned i = 0; i < old_count_; ++i)
            if (equal_ignoring_case(old_files[i], name)) return;
        unsigned n = 0;
        for (; name[n] && n < 12; ++n)
            old_files[old_count_][n] = name[n];
        old_files[old_count_++][n] = 0;
    }

    void load_old_set() {
        old_count_ = 0;
        if (!read_old(files[0].c_str())) return;
        add_old(files[0].c_str());
        each_old_item([&](int, const ItemName&, const CommandText& text, const ItemChoice& c) {
            if (c.kind != ItemKind::menu_switch || old_count_ == max_files) return;
            FileName target;
            for (unsigned i = c.target; i < text.len && text[i] != ' '; ++i)
                target.push(upper_case(text[i]));
            if (target.overflowed || !valid_dos_name(target.c_str(), target.len)) return;
            add_old(target.c_str());
        });
        for (unsigned i = 0; i < old_count_; ++i)
            for (uint8_t& b : old_matched[i])
                b = 0;
    }

    // Items of the earlier menus whose folder is still scanned keep the
    // name and the command their author gave them.
    void apply_update(ScanItem* items, unsigned n) {
        for (unsigned f = 0; f < old_count_; ++f) {
            if (!read_old(old_files[f])) continue;
            each_old_item(
                [&](int k, const ItemName& name, const CommandText& text, const ItemChoice& c) {
                    FixedString<80> folder, mine;
                    if (c.kind != ItemKind::launch || !command_folder(text.data, text.len, folder))
                        return;
                    for (unsigned i = 0; i < n; ++i) {
                        if (items[i].link ||
                            !command_folder(items[i].command.data, items[i].command.len, mine) ||
                            !mine.equals(folder.c_str()))
                            continue;
                        items[i].name.assign(name);
                        if (!text.overflowed && writable_command(text))
                            items[i].command.assign(text);
                        else
                            note_command_kept(old_files[f], k);
                        old_matched[f][k / 8] |= static_cast<uint8_t>(1u << (k % 8));
                        return;
                    }
                });
        }
    }

    __attribute__((noinline)) void note_command_kept(const char* file, int k) {
        Text t;
        t.append("the command of item ");
        append_number(t, static_cast<uint32_t>(k));
        t.append(" is longer than 96 characters or has both a comma and a double quote;"
                 " its name is kept, the command is written as scanned");
        report_.finding(Finding{file, 0, Severity::note, t.c_str()});
    }

    void report_dropped() {
        for (unsigned f = 0; f < old_count_; ++f) {
            if (!read_old(old_files[f])) continue;
            each_old_item([&](int k, const ItemName& name, const CommandText&,
                              const ItemChoice& c) {
                if (c.kind != ItemKind::launch || (old_matched[f][k / 8] >> (k % 8)) & 1) return;
                Text t;
                t.append("item ");
                append_number(t, static_cast<uint32_t>(k));
                t.append(" \"");
                t.append(name);
                t.append("\" is dropped: no program of the scan is in the folder it changes to");
                ++result_.dropped;
                report_.finding(Finding{old_files[f], 0, Severity::note, t.c_str()});
            });
        }
    }

    FolderSource& source_;
    MenuStore& store_;
    ScanReport& report_;
    const ScanOptions& o_;
    ScanResult result_;
    bool failed_ = false;
    bool counting_ = true;
    bool spilling_ = false;
    bool spill_failed_ = false;
    uint32_t spilled_ = 0;
    unsigned depth_ = 3;
    int level_ = -1;
    int target_ = -1;
    uint32_t top_count_ = 0;
    unsigned section_count_ = 0;
    unsigned section_path_used_ = 0;
    unsigned sections_over_ = 0;
    unsigned top_parts_ = 0;
    unsigned file_count_ = 0;
    unsigned first_range_ = 0;
    unsigned link_count_ = 0;
    unsigned old_count_ = 0;
    FixedString<4> extension_;
    FixedString<title_text_limit> main_title_;
};

} // namespace

ScanResult scan_collection(FolderSource& source, MenuStore& store, ScanReport& report,
                           const ScanOptions& options) {
    Scanner scanner(source, store, report, options);
    return scanner.run();
}

} // namespace kvx
