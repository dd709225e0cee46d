// The keyboard of the in-memory PC: nobody types, and the BIOS ring takes
// no keys either, since no command interpreter will read them.
#include "platform/keyboard.hpp"

#include "machine.hpp"

namespace platform {

bool key_available() {
    mem::poll_tick();
    return false;
}

bool key_read(Key&) {
    mem::poll_tick();
    return false;
}

bool key_stuff(uint8_t, uint8_t) {
    return false;
}

} // namespace platform
