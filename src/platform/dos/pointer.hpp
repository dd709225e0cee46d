// The mouse pointer around drawing that keeps the VGA latches loaded from
// one instruction to the next: the driver may draw its pointer at any
// interrupt, which reloads them. Nothing is issued when no driver answered
// the reset. Calls pair up, so a pointer the program has hidden stays so.
#pragma once

namespace platform {

void pointer_off();
void pointer_on();

} // namespace platform
