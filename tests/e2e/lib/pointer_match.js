'use strict';
// Screens that may differ only by the mouse driver's pointer: where in
// the browser nobody has moved the mouse, the pointer sits wherever the
// driver put it, so the test finds it instead of assuming a place.

const { withPointer } = require('./pointer');

// Where the pointer must be drawn on expected to give actual: {x, y}, or
// null when no single pointer explains every differing pixel. Equal
// screens give {x: -1, y: -1} (no pointer visible).
function findPointer(actual, expected, width = 640, height = 480) {
  let minX = width;
  let minY = height;
  let maxX = -1;
  let maxY = -1;
  for (let i = 0; i < actual.length; i++) {
    if (actual[i] === expected[i]) continue;
    const x = i % width;
    const y = (i - x) / width;
    minX = Math.min(minX, x);
    minY = Math.min(minY, y);
    maxX = Math.max(maxX, x);
    maxY = Math.max(maxY, y);
  }
  if (maxX < 0) return { x: -1, y: -1 };
  if (maxX - minX > 15 || maxY - minY > 15) return null;
  for (let y = Math.max(0, maxY - 15); y <= minY; y++) {
    for (let x = Math.max(0, maxX - 15); x <= minX; x++) {
      const drawn = withPointer(expected, x, y, width, height);
      let same = true;
      for (let dy = 0; dy < 16 && same && y + dy < height; dy++) {
        for (let dx = 0; dx < 16 && x + dx < width; dx++) {
          const i = (y + dy) * width + x + dx;
          if (drawn[i] !== actual[i]) {
            same = false;
            break;
          }
        }
      }
      if (same) return { x, y };
    }
  }
  return null;
}

module.exports = { findPointer };
