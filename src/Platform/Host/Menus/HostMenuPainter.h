// Painting menus and the host's own small windows into a window's client
// pixels: boxes, frames, small marks, one line of text in a host font
// (drawn black and white by the host font layer at the desktop's
// resolution) and whole menu panes, the rows of a drop-down or popup menu
// with their marks, greying, separators, accelerator texts and submenu
// arrows. Without any host face the text is left out but still measured, a
// fixed width a character, so that the layout stays the same.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Host {

class HostCaptureFont;

struct PixelBox {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const PixelBox&) const = default;
};

inline constexpr uint32_t kMenuColour = 0xC0C0C0;
inline constexpr uint32_t kTextColour = 0x000000;
inline constexpr uint32_t kGreyedTextColour = 0x808080;
inline constexpr uint32_t kHighlightColour = 0x000080;
inline constexpr uint32_t kHighlightTextColour = 0xFFFFFF;
inline constexpr uint32_t kFieldColour = 0xFFFFFF;

// The menus' one font: the host's sans-serif face at 9 points.
class MenuFont {
 public:
  MenuFont();
  ~MenuFont();
  MenuFont(const MenuFont&) = delete;
  MenuFont& operator=(const MenuFont&) = delete;

  bool HasFace() const { return font_ != nullptr; }
  int Width(const std::string& text);
  // The pixels a line takes and where its baseline lies in them.
  int LineHeight() const { return 16; }
  int Baseline() const { return 12; }
  // Draws `text` (code page 1252) with its pen starting at `x` and its
  // baseline on row `baseline`; what falls outside the pixels is cut.
  void Draw(std::span<uint32_t> pixels, uint32_t width, int x, int baseline, const std::string& text,
            uint32_t colour);

 private:
  struct Glyph {
    int advance = 0;
    int left = 0, top = 0;  // of the ink, from the pen and the baseline
    int width = 0, height = 0;
    std::vector<uint8_t> rows;
    uint32_t rowBytes = 0;
  };
  const Glyph& GlyphOf(uint8_t code);

  HostCaptureFont* font_ = nullptr;
  std::array<std::optional<Glyph>, 256> glyphs_;
};

void FillBox(std::span<uint32_t> pixels, uint32_t width, const PixelBox& box, uint32_t colour);
// A frame one pixel thick along the box's inside edges.
void FrameBox(std::span<uint32_t> pixels, uint32_t width, const PixelBox& box, uint32_t colour);
// A check mark in a 7 by 7 square at (x, y).
void DrawCheckMark(std::span<uint32_t> pixels, uint32_t width, int x, int y, uint32_t colour);
// A triangle pointing right, 4 wide and 7 high, at (x, y).
void DrawRightArrow(std::span<uint32_t> pixels, uint32_t width, int x, int y, uint32_t colour);

// One row of a menu pane. A separator has no text; the mnemonic, when
// there is one, is the index in `text` of the character underlined; the
// accelerator's text is drawn right-aligned.
struct MenuRow {
  std::string text;
  std::string accelerator;
  int mnemonic = -1;
  bool enabled = true;
  bool checked = false;
  bool submenu = false;
  bool separator = false;
  PixelBox box;  // set by LayOutMenuPane
};

// A menu text as the resources write it: "&" marks the next character as
// the mnemonic ("&&" is an ampersand), "\t" starts the accelerator's text.
MenuRow MenuRowOfText(const std::string& text);

inline constexpr int kMenuItemHeight = 20;
inline constexpr int kMenuSeparatorHeight = 8;
inline constexpr int kMenuInset = 2;
inline constexpr int kMenuMarkColumn = 20;    // the mark's column, left of the text
inline constexpr int kMenuArrowColumn = 20;   // the submenu's arrow, right of the text
inline constexpr int kMenuAcceleratorGap = 24;  // between the text and the accelerator's
inline constexpr int kMinimumMenuWidth = 100;

// The pane's width for its rows' texts.
int MenuPaneWidth(MenuFont& font, const std::vector<MenuRow>& rows);
// Lays the rows out from (left, top) down, `width` wide; answers the pane's
// height.
int LayOutMenuPane(std::vector<MenuRow>& rows, int left, int top, int width);
// Paints the pane `whole` (laid out at its top left) with the row at
// `hover` lit when it is enabled.
void PaintMenuPane(std::span<uint32_t> pixels, uint32_t width, const PixelBox& whole,
                   const std::vector<MenuRow>& rows, int hover, MenuFont& font);

}  // namespace Host
