# CURSOR.COM: records the cursor shape and can hide it; run by
# tests/e2e/realpc.test.js.
add_dos_program(CURSOR.COM tests/e2e/dos/cursor.cpp)
