// Capturing a host font as bitmaps, one character at a time: the host draws
// a character of its code page into a 256 x 256 one-bit canvas, and the
// system measures the ink and copies it into a glyph record of its own.
//
// Every character is drawn with its pen at column 64 and its baseline on
// row 64 of the canvas, the drawing origin reported to the caller. Rows count
// downward, so a box made relative to the origin has negative tops above the
// baseline and negative lefts where a glyph kerns back past its pen.
//
// Faces are found through fontconfig and drawn by FreeType, in black and
// white (no smoothing), at the desktop's 96 pixels per inch. A style the
// installed faces lack (bold, italic) is made from the plain face, and an
// underline is drawn below the baseline where the face puts it.
#pragma once

#include <cstdint>
#include <string>

namespace Host {

inline constexpr int32_t kCaptureCanvasSize = 256;
inline constexpr int32_t kCaptureOrigin = 64;
inline constexpr uint32_t kDesktopPixelsPerInch = 96;

// Font styles as the system passes them.
inline constexpr uint32_t kCaptureBold = 1;
inline constexpr uint32_t kCaptureItalic = 2;
inline constexpr uint32_t kCaptureUnderline = 4;

// Box of inked pixels in canvas coordinates; right and bottom exclusive.
struct CaptureBox {
  int16_t top = 0, left = 0, bottom = 0, right = 0;
};

class HostCaptureFont;

// A font of that face at the point size and style, or null when the host
// has no such face or cannot make the canvas.
HostCaptureFont* CreateCaptureFont(const std::string& faceName, uint32_t points, uint32_t style);
void DisposeCaptureFont(HostCaptureFont* font);

// Draws the host character (code page 1252) on a clean canvas and answers
// its advance in pixels; the canvas holds that character until the next.
uint32_t DrawCaptureCharacter(HostCaptureFont* font, uint8_t hostCode);
// The smallest box holding the last character's ink; false, and an empty
// box, when it left none.
bool CaptureInkBounds(const HostCaptureFont* font, CaptureBox& box);
// Copies the box's rows into `destination`, leftmost pixel in the most
// significant bit, each row 1, 2 or 4 bytes for widths up to 8, 16 or 32
// (wider boxes are cut at 32 pixels); answers the row length in bytes.
uint32_t CopyCaptureRows(const HostCaptureFont* font, uint8_t* destination, const CaptureBox& box);

// The row length CopyCaptureRows uses for a width.
constexpr uint32_t CaptureRowBytes(int32_t width) { return width <= 8 ? 1 : width <= 16 ? 2 : 4; }

}  // namespace Host
