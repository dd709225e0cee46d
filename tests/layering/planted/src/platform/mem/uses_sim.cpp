// One backend reaching into another.
#include "platform/sim/machine.hpp"
