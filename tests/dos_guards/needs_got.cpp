// Must not link as a DOS program: built as position-independent code (the
// test adds -fpic), an optional function is reached through the GOT.
extern "C" void hook() __attribute__((weak));
extern "C" void _start() {
    if (hook) hook();
}
