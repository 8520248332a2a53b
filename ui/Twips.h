#pragma once
// The design's unit. Positions and sizes of both windows are designed in
// twips (1/1440 inch); 15 twips are one logical pixel at 96 dots per inch.
// This is the one place that knows the ratio: layouts, the picture areas and
// the mouse reports all convert through it.

namespace varenko::ui {

inline constexpr int twipsPerPixel = 15;

// Twips to logical pixels, to the nearest (a half goes up).
constexpr int px(int twips) { return (twips + twipsPerPixel / 2) / twipsPerPixel; }

}  // namespace varenko::ui
