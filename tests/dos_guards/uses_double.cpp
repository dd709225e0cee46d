// Must not link as a DOS program: floating point would be x87 code that
// hangs a 386 without a coprocessor, so the DOS objects get none (the
// compiler calls soft-float helpers that no library provides).
volatile int input = 3;
volatile int output;
extern "C" void _start() {
    output = static_cast<int>(input * 2.5);
}
