// The steps of SCENE.COM, shared by the DOS program and the host renderer
// so that both run exactly the same code.
#pragma once

namespace e2e {

// Called when a stage has finished and its marker file is written, just
// before the program waits for a key: stage 1 after the scene is drawn and
// saved to "Screen.Pic", stage 2 after it is restored from there, stage 3
// after the text scene. The host
// renderer captures the screen here and stuffs the awaited key.
using StageHook = void (*)(int stage);

// Draws the test scene in the 640 x 480 mode, saves it to "Screen.Pic",
// writes DONE.TXT and waits for a key; then clears the screen, restores it
// from the file, writes DONE2.TXT and waits for a key; then draws the text
// scene, writes DONE3.TXT, waits for a key and ends the program.
[[noreturn]] void scene_program(StageHook after_stage);

} // namespace e2e
