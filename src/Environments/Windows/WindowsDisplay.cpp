#include "Environments/Windows/WindowsDisplay.h"

#include <algorithm>

#include "Environments/Windows/SimulatorShell.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

// Host state: what the host was asked to show.
std::vector<DrawnPixels> gDrawn;
std::vector<HostRect> gValidated;
Host::Window* gImageWindow = nullptr;

template <class T>
void Keep(std::vector<T>& record, const T& entry) {
  if (record.size() == kDrawnPixelsRecordSize) record.erase(record.begin());
  record.push_back(entry);
}

uint32_t RowBytes(int32_t width) { return (uint32_t(width) * 4 + 31) / 32 * 4; }

uint32_t Gray(uint32_t index) {
  const uint32_t level = kScreenGrayTable[index & 15];
  return level << 16 | level << 8 | level;
}

// The two window pixels of each byte of the raster.
struct PixelPair {
  uint32_t left, right;
};
struct PairTable {
  PixelPair pairs[256];
  constexpr PairTable() : pairs() {
    for (uint32_t b = 0; b < 256; ++b) {
      const uint32_t l = kScreenGrayTable[b >> 4], r = kScreenGrayTable[b & 15];
      pairs[b] = {l << 16 | l << 8 | l, r << 16 | r << 8 | r};
    }
  }
};
constexpr PairTable kPairs;

void Paint(Host::Window& window, Address pixels, const PixelBox& box, int32_t h, int32_t v, int32_t width) {
  const int32_t windowWidth = int32_t(window.ClientWidth()), windowHeight = int32_t(window.ClientHeight());
  const std::span<uint32_t> out = window.Pixels();
  if (out.size() < size_t(windowWidth) * size_t(windowHeight)) return;
  const int32_t left = std::max<int32_t>(box.left, -h), right = std::min<int32_t>(box.right, windowWidth - h);
  const int32_t top = std::max<int32_t>(box.top, -v), bottom = std::min<int32_t>(box.bottom, windowHeight - v);
  if (left >= right) return;
  const uint32_t first = uint32_t(left) / 2, end = (uint32_t(right) + 1) / 2;
  std::vector<uint8_t> row(end - first);
  for (int32_t y = top; y < bottom; ++y) {
    Board::ReadBytes(pixels + uint32_t(y) * RowBytes(width) + first, row.data(), uint32_t(row.size()));
    uint32_t* line = &out[size_t(y + v) * size_t(windowWidth)] + h;
    int32_t x = left;
    if (x % 2 != 0) line[x] = Gray(row[0]), ++x;  // a right half first
    for (; x + 1 < right; x += 2) {
      const PixelPair pair = kPairs.pairs[row[uint32_t(x) / 2 - first]];
      line[x] = pair.left;
      line[x + 1] = pair.right;
    }
    if (x < right) line[x] = Gray(row[uint32_t(x) / 2 - first] >> 4);
  }
  window.Present();
}

}  // namespace

uint32_t CreateHostScreenImage() { return kMainWindowHandle; }

void SetScreenImageWindow(Host::Window* window) { gImageWindow = window; }
Host::Window* ScreenImageWindow() { return gImageWindow != nullptr ? gImageWindow : MainWindow(); }

void DrawPixelsInDIB(Address pixels, const PixelBox& box, int32_t h, int32_t v, int32_t width, int32_t height) {
  Keep(gDrawn, DrawnPixels{pixels, box, h, v, width, height});
  if (Host::Window* window = ScreenImageWindow()) Paint(*window, pixels, box, h, v, width);
}

const std::vector<DrawnPixels>& DrawnPixelsRecord() { return gDrawn; }
void ClearDrawnPixelsRecord() { gDrawn.clear(); }

void ValidateHostRect(uint32_t, const HostRect& rect) { Keep(gValidated, rect); }
const std::vector<HostRect>& ValidatedRects() { return gValidated; }
void ClearValidatedRects() { gValidated.clear(); }
