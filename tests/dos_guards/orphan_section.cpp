// Must not link as a DOS program: a section the linker script does not
// place would land in the image wherever the linker likes.
__attribute__((section(".stray"))) int stray = 1;
extern "C" int _start() {
    return stray;
}
