#include "launch/launch.hpp"
#include "platform/keyboard.hpp"

namespace kvx {

bool stuffbuffer(const char* characters, unsigned n) {
    for (unsigned i = 0; i < n; ++i)
        if (!platform::key_stuff(static_cast<uint8_t>(characters[i]), 0)) return false;
    return true;
}

} // namespace kvx
