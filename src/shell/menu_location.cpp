#include "shell/menu_location.hpp"

namespace kvx {

const char* menu_directory(const char* menudir_value, const char* program_dir) {
    return menudir_value && *menudir_value ? menudir_value : program_dir;
}

bool is_plain_menu_name(const char* name) {
    for (; *name; ++name)
        if (*name == '\\' || *name == '/' || *name == ':') return false;
    return true;
}

bool menu_file_path(const char* directory, const char* name, unsigned name_length, char separator,
                    MenuPath& path) {
    while (name_length > 0 && name[name_length - 1] == ' ')
        --name_length;
    path.clear();
    path.append(directory);
    // A root ("D:\\") has its separator already; DOS refuses a doubled one.
    if (path.empty() || path[path.len - 1u] != separator) path.push(separator);
    path.append(name, name_length);
    return !path.overflowed;
}

} // namespace kvx
