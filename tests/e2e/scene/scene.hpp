// A fixed picture that uses every drawing primitive, every button style,
// the panel, the grey box and both kinds of graphics text, for comparing
// the DOS machines with the simulated PC pixel for pixel.
#pragma once

// Draws over the whole screen. Expects the 640 x 480 mode and the font
// located (kvx::getfont).
void draw_scene();

// Graphics text over the whole screen: every colour pair through cprint,
// every code through printfont, wrapping, control bytes and the BIOS's
// own text right after. Expects the same as draw_scene.
void draw_text_scene();
