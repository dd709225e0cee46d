#include "menuscreen/key_input.hpp"

#include "platform/keyboard.hpp"

namespace kvx {

bool read_key(KeyString& ky) {
    ky.clear();
    platform::Key key;
    if (!platform::key_read(key)) return false;
    // The separate cursor block sends E0h: read it like the keypad keys.
    if (key.ascii == 0 || (key.ascii == 0xE0 && key.scan != 0)) {
        ky.push(0);
        ky.push(static_cast<char>(key.scan));
    } else {
        ky.push(static_cast<char>(key.ascii));
    }
    return true;
}

} // namespace kvx
