#include "../two/two.hpp"
#include "shell/state.hpp"
