// A backend reaching into the program.
#include "shell/state.hpp"
