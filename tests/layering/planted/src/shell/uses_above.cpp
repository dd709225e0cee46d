#include "menucheck/check.hpp"
#include "platform/sim/machine.hpp"
#include "state.hpp"
