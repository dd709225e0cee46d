#include "launch/launch.hpp"
#include "platform/keyboard.hpp"

namespace kvx {

// Whether the ring took each key is not checked: a full ring drops the
// tail, as it drops keys typed into it, and the program ends as it would.
void stuffbuffer(const char* characters, unsigned n) {
    for (unsigned i = 0; i < n; ++i)
        (void)platform::key_stuff(static_cast<uint8_t>(characters[i]), 0);
}

} // namespace kvx
