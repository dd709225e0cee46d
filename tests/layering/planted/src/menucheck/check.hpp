#pragma once
#include "shell/state.hpp"
