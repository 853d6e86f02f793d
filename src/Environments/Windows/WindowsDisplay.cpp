/*
 * Keeps the simulator's screen as a host bitmap and paints it into a window. SetUpDisplay must
 * succeed before the screen can be updated; after that DrawPixelsInDIB clips a box,
 * UpdateScreenRect copies its bytes out of simulated memory into the bitmap, and DrawScreenBlock
 * paints the changed block through the current zoom and offsets. Apart from the screen, a table of
 * numbered host pictures serves copied pictures and drawing contexts, and borrows the screen's
 * palette for depth conversions. Simulated memory holds rows top first and the bitmap bottom
 * first, so copies between them reverse the row order.
 */
#include "Environments/Windows/WindowsDisplay.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "Environments/Windows/BitmapResources.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Host/HostClipboard.h"
#include "Platform/Host/HostWindow.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// The display, made once a run; its bitmap's presence marks it set up.
struct Display {
  Host::BitmapHandle screenBitmap = 0;
  Host::PaletteHandle screenPalette = 0;
  // Rows are stored bottom first, each ScreenRowBytes() long.
  std::vector<uint8_t> screenPixels;
  Host::BitmapInfoHeader header;
  std::vector<Host::ColorQuad> colors;
  ~Display() { Clear(); }
  // The handles are zeroed once deleted, so the destructor running after TearDownDisplay deletes
  // nothing twice. The header keeps its old values, which is why ScreenBitmapHeight asks
  // DisplaySetUp first.
  void Clear() {
    if (screenBitmap != 0) Host::DeleteBitmap(screenBitmap);
    if (screenPalette != 0) Host::DeletePalette(screenPalette);
    screenBitmap = screenPalette = 0;
    screenPixels.clear();
    colors.clear();
  }
};
Display gDisplay;

// The view transform of the exported interface.
Host::Window* gImageWindow = nullptr;
bool gZoomed = false;
float gZoom = 1.0f;
// In window pixels: they are subtracted after scaling, so a change of zoom does not scale them.
int32_t gOffsetH = 0, gOffsetV = 0;

// Host pictures handed to the system, and the system-memory pixels of the
// drawing contexts among them.
struct KeptPicture {
  // Not null for a kept picture, since KeepHostPicture turns null maps away;
  // CopyBitsToDrawingContext relies on this.
  std::unique_ptr<HostPixelMap> map;
  Address drawingPixels{};
};
std::map<HostPicture, KeptPicture> gPictures;
HostPicture gNextPicture = 1;

std::vector<HostRect> gValidated;
constexpr uint32_t kValidatedRecordSize = 64;

std::vector<Host::ColorQuad> GrayTable() {
  std::vector<Host::ColorQuad> table;
  for (uint8_t g : kScreenGrayTable) table.push_back({g, g, g, 0});
  return table;
}

// White and black; white, light gray, dark gray and black.
std::vector<Host::ColorQuad> DeviceGrays(uint32_t depth) {
  if (depth == 1) return {{255, 255, 255, 0}, {0, 0, 0, 0}};
  return {{255, 255, 255, 0}, {192, 192, 192, 0}, {128, 128, 128, 0}, {0, 0, 0, 0}};
}

// Rounds a row up to whole 32-bit words, as host bitmaps require: ten pixels of 4 bits are 40
// bits, which gives 71 / 32 = 2 words, or 8 bytes.
uint32_t ScreenRowBytes() { return (kScreenBitmapWidth * kScreenBitmapDepth + 31) / 32 * 4; }

// Takes the block in screen coordinates counted from the top, while the bitmap's source row is
// counted from the bottom. With a height of 480, a block at top 100 and 20 high starts at source
// row 480 - 120 = 360.
void DrawScreenBlock(int32_t x0, int32_t top, int32_t w, int32_t h) {
  Host::Window* window = ScreenImageWindow();
  if (window == nullptr) return;
  RealizeScreenPalette(window);
  const Host::DibSource source{&gDisplay.header, gDisplay.colors, gDisplay.screenPixels};
  const int32_t height = int32_t(ScreenBitmapHeight());
  if (!gZoomed) {
    Host::SetDibitsToWindow(*window, x0 - gOffsetH, top - gOffsetV, w, h, x0, height - (top + h), source);
  } else {
    // Fractions are cut off: at a zoom of 1.5, position 5 becomes 7. Only the destination is
    // scaled; the source block keeps its bitmap coordinates.
    const auto scaled = [](int32_t v) { return int32_t(float(v) * gZoom); };
    Host::StretchDibitsToWindow(*window, scaled(x0) - gOffsetH, scaled(top) - gOffsetV, scaled(w), scaled(h), x0,
                                height - h - top, w, h, source);
  }
}

// The small map whose palette is the device's two or four grays.
void ConvertToDeviceGrays(HostPixelMap& map, uint32_t depth) {
  // This one-pixel map exists only to own a palette of the right grays, and must outlive the
  // conversion that uses it.
  HostPixelMap grays;
  const std::vector<Host::ColorQuad> colors = DeviceGrays(depth);
  grays.Create(1, 1, uint16_t(depth), colors);
  map.ConvertDepth(uint16_t(depth), grays.Palette());
}

}  // namespace

uint32_t CreateHostScreenImage() {
  SetUpDisplay();
  return kMainWindowHandle;
}

void SetScreenImageWindow(Host::Window* window) { gImageWindow = window; }
Host::Window* ScreenImageWindow() { return gImageWindow != nullptr ? gImageWindow : MainWindow(); }

void SetScreenZoom(bool zoomed, float factor) {
  gZoomed = zoomed;
  gZoom = factor;
}

void SetScreenOffsets(int32_t h, int32_t v) {
  gOffsetH = h;
  gOffsetV = v;
}

float ScreenZoomFactor() { return gZoom; }
int32_t ScreenOffsetH() { return gOffsetH; }
int32_t ScreenOffsetV() { return gOffsetV; }

void SetUpDisplay() {
  // Repeated calls are harmless. A failed attempt leaves the bitmap handle zero, so a later call
  // tries again.
  if (gDisplay.screenBitmap != 0) return;
  HostPixelMap map;
  const std::vector<Host::ColorQuad> grays = GrayTable();
  map.Create(kScreenBitmapWidth, Host::FullScreenClientHeight(), kScreenBitmapDepth, grays);
  if (!map.IsValid()) return;
  gDisplay.screenBitmap = map.MakeHostBitmap();
  if (gDisplay.screenBitmap == 0) return;
  // The header and colors are copied out and the bitmap made while the map is still whole;
  // detaching the palette and the bits comes last and hands them to gDisplay, which outlives the
  // map.
  gDisplay.header = map.BitmapInfo();
  gDisplay.colors = map.ColorTable();
  gDisplay.screenPalette = map.DetachPalette();
  gDisplay.screenPixels = map.DetachBits();
}

bool DisplaySetUp() { return gDisplay.screenBitmap != 0; }
std::span<const uint8_t> ScreenBitmapPixels() { return gDisplay.screenPixels; }
uint32_t ScreenBitmapHeight() { return DisplaySetUp() ? uint32_t(gDisplay.header.height) : 0; }
Host::PaletteHandle ScreenPalette() { return gDisplay.screenPalette; }

// Resets the view with the bitmap, but leaves the image window, the kept pictures and the
// validated rectangles as they are.
void TearDownDisplay() {
  gDisplay.Clear();
  gZoomed = false;
  gZoom = 1.0f;
  gOffsetH = gOffsetV = 0;
}

// Copies the rectangle's bytes from `source`, then repaints. `lineOffset` moves the picture down
// the screen without changing which source rows are read.
void UpdateScreenRect(Address source, const HostRect& rect, int32_t lineOffset) {
  if (!DisplaySetUp()) return;
  const int32_t height = int32_t(ScreenBitmapHeight());
  const uint32_t rowBytes = ScreenRowBytes();
  // Only whole bytes of the bitmap's own rows are copied.
  const int32_t left = std::max<int32_t>(rect.left, 0), right = std::min<int32_t>(rect.right, kScreenBitmapWidth);
  // Two pixels share a byte, so the start rounds down and the end up: pixels 3 to 5 (left 3, right
  // 6) give first 1 and end 3, copying bytes 1 and 2.
  const int32_t first = left * 4 / 8, end = (right * 4 + 7) / 8;
  if (end > first)
    for (int32_t y = rect.bottom - 1; y >= rect.top; --y) {
      // With a height of 480 and a line offset of 5, source row 10 lands in bitmap row 480 - 1 -
      // 10 - 5 = 464. Rows that would fall outside the bitmap are skipped below.
      const int32_t memoryRow = height - 1 - y - lineOffset;
      if (y < 0 || memoryRow < 0 || memoryRow >= height) continue;
      Board::ReadBytes(source + uint32_t(y) * rowBytes + uint32_t(first),
                       &gDisplay.screenPixels[size_t(memoryRow) * rowBytes + size_t(first)], uint32_t(end - first));
    }
  // The painted block is widened around the copied one, starting on a multiple of eight: left 10
  // and right 21 give x0 8 and a width of 23 - 8 = 15, covering pixels 8 to 22.
  const int32_t x0 = rect.left & ~7;
  const int32_t w = std::abs((rect.right | 7) - x0), h = std::abs(rect.bottom - rect.top);
  DrawScreenBlock(x0, rect.top + lineOffset, w, h);
}

void DrawPixelsInDIB(Address pixels, const PixelBox& box, int32_t, int32_t v, int32_t width, int32_t height) {
  // The screen's pixels go to the screen bitmap, whose rows hold the whole
  // width: only the line offset moves them.
  const int32_t rows = std::min<int32_t>(height, int32_t(ScreenBitmapHeight()) - v);
  // A negative `v` would put the first rows above the screen, so the top is raised to -v: at v =
  // -5 copying starts with row 5. At the other end, a screen 480 high with v = 470 leaves only 10
  // rows.
  const HostRect clipped{std::max<int32_t>(box.left, 0), std::max<int32_t>(box.top, std::max(0, -v)),
                         std::min<int32_t>({box.right, width, int32_t(kScreenBitmapWidth)}),
                         std::min<int32_t>(box.bottom, rows)};
  if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) return;
  UpdateScreenRect(pixels, clipped, v);
}

bool RealizeScreenPalette(Host::Window* window) {
  if (window == nullptr || gDisplay.screenPalette == 0) return false;
  // A nonzero result means that palette entries changed, so what the window already shows must be
  // painted again. The function's own result says only that there was a window and a palette.
  if (Host::RealizePalette(gDisplay.screenPalette) != 0) window->Invalidate();
  return true;
}

void FillWindowBlack() {
  if (Host::Window* window = ScreenImageWindow()) Host::FillClient(*window, 0);
}

void DrawBootPicture() {
  Host::Window* window = ScreenImageWindow();
  if (window == nullptr) return;
  // Filled before the picture is loaded, so the window is plain white if loading fails.
  Host::FillClient(*window, kWhite);
  HostPixelMap picture;
  if (!picture.LoadPackedBitmap(BitmapResource(kBootPictureResource))) return;
  const Host::BitmapInfoHeader header = picture.BitmapInfo();
  const std::vector<Host::ColorQuad> colors = picture.ColorTable();
  const Host::DibSource source{&header, colors, picture.Bits()};
  // The sizes are made signed before subtracting, so a window smaller than the picture gives a
  // negative corner and the picture stays centered.
  const int32_t left = int32_t(window->ClientWidth()) / 2 - int32_t(kBootPictureWidth / 2);
  const int32_t top = int32_t(window->ClientHeight()) / 2 - int32_t(kBootPictureHeight / 2);
  Host::SetDibitsToWindow(*window, left, top, int32_t(kBootPictureWidth), int32_t(kBootPictureHeight), 0, 0, source);
}

void DrawHostBootScreen() { DrawBootPicture(); }

ClipboardImage ClipboardImageFromMap(std::unique_ptr<HostPixelMap> map) {
  if (map == nullptr) return {};
  // Uses the screen's palette, so the display should be set up before one-bit or two-bit maps come
  // here.
  if (map->Depth() == 1 || map->Depth() == 2) map->ConvertDepth(kScreenBitmapDepth, gDisplay.screenPalette);
  return {map->MakeHostBitmap(), map->Width(), map->Height(), map->Depth()};
}

HostPixelMap* FindHostPicture(HostPicture picture) {
  const auto found = gPictures.find(picture);
  return found == gPictures.end() ? nullptr : found->second.map.get();
}

HostPicture KeepHostPicture(std::unique_ptr<HostPixelMap> map) {
  if (map == nullptr) return 0;
  // Numbers count up from 1 and are not handed out again after disposal, which leaves 0 free to
  // mean no picture.
  const HostPicture picture = gNextPicture++;
  gPictures[picture].map = std::move(map);
  return picture;
}

// Passes the map to the caller and ends the picture's number. A drawing context's system-memory
// pixels are freed here, so CopyBitsToDrawingContext must run first if they are still wanted.
std::unique_ptr<HostPixelMap> TakeHostPicture(HostPicture picture) {
  const auto found = gPictures.find(picture);
  if (found == gPictures.end()) return nullptr;
  std::unique_ptr<HostPixelMap> map = std::move(found->second.map);
  Native::Delete(found->second.drawingPixels);
  gPictures.erase(found);
  return map;
}

uint32_t LiveHostPictureCount() { return uint32_t(gPictures.size()); }

uint32_t PictureDepth() { return kScreenBitmapDepth; }

// `data` is a bitmap handle or the address of a packed bitmap, as `kind` tells. Anything unknown
// or unreadable has size 0 by 0.
PixelDot PictureSize(uintptr_t data, uint32_t size, uint32_t kind) {
  if (kind == kHostBitmapPicture) {
    const Host::DeviceBitmap* bitmap = Host::FindBitmap(Host::BitmapHandle(data));
    if (bitmap == nullptr) return {0, 0};
    return {int16_t(bitmap->header.width), int16_t(bitmap->header.height)};
  }
  if (kind == kPackedBitmapPicture && data != 0) {
    const auto header = Host::ReadBitmapInfoHeader({reinterpret_cast<const uint8_t*>(data), size});
    if (header) return {int16_t(header->width), int16_t(header->height)};
  }
  return {0, 0};
}

HostPicture CopyPicture(uintptr_t data, uint32_t size, uint32_t kind) {
  // Both kinds of picture are converted to the screen's depth and palette, so SetUpDisplay must
  // have succeeded.
  TAVEL_CHECK(gDisplay.screenPalette != 0 && "WindowsDisplay.ScreenPalette");
  auto map = std::make_unique<HostPixelMap>();
  if (kind == kHostBitmapPicture)
    map->CreateFromHostBitmap(Host::BitmapHandle(data), kScreenBitmapDepth, gDisplay.screenPalette);
  else if (kind == kPackedBitmapPicture && data != 0)
    map->CreateFromPackedBitmap({reinterpret_cast<const uint8_t*>(data), size}, kScreenBitmapDepth,
                                gDisplay.screenPalette);
  else
    return 0;
  if (!map->IsValid()) return 0;  // a picture the host could not read
  return KeepHostPicture(std::move(map));
}

// The returned map is dropped at once, which destroys it.
void DisposePicture(HostPicture picture) { TakeHostPicture(picture); }

void DrawPicture(HostPicture picture, RAMReference destination, uint32_t depth) {
  HostPixelMap* map = FindHostPicture(picture);
  if (map == nullptr || !map->HasBits()) return;
  // Conversion changes the map itself and must precede the reading of its bits and row size below.
  if ((depth == 1 || depth == 2) && depth != map->Depth()) ConvertToDeviceGrays(*map, depth);
  const PixelMapRecord f = ReadPixelMapFields(destination);
  const PixelHandle handle = ModifyPixelsOf(f.portPixels, nullptr);
  const Address pixels = BeginModifyPixels(handle.buffer, handle.offset);
  const std::span<uint8_t> bits = map->Bits();
  const uint32_t rowBytes = map->RowBytes();
  // Rows and bytes are cut to the smaller of picture and port, and a port whose bottom lies above
  // its top gets no rows.
  const uint32_t rows = std::min<uint32_t>(map->Height(), uint32_t(std::max(0, f.portBounds.bottom - f.portBounds.top)));
  const uint32_t bytes = std::min<uint32_t>(rowBytes, f.portRow);
  // The map's last stored row is the top of the picture, so it is written first.
  for (uint32_t i = 0; i < rows; ++i)
    Board::WriteBytes(pixels + i * f.portRow, &bits[size_t(map->Height() - 1 - i) * rowBytes], bytes);
  EndModifyPixels(handle.buffer);
  // Drawing uses the picture up: its bits are released here, and the HasBits test turns a second
  // draw away. Its number lives on until the picture is disposed of.
  map->DetachBits();
}

DrawingContext NewDrawingContext(uint32_t depth, uint32_t width, uint32_t height) {
  TAVEL_CHECK(gDisplay.screenPalette != 0 && "WindowsDisplay.ScreenPalette");
  auto map = std::make_unique<HostPixelMap>();
  if (depth == 1) {
    map->Create(width, height, 1, DeviceGrays(1));
  } else if (depth == 2) {
    // The width is rounded up to a multiple of eight pixels: 13 becomes 20 / 8 * 8 = 16.
    map->Create((width + 7) / 8 * 8, height, 2, DeviceGrays(2));
  } else if (depth == 4) {
    const std::vector<Host::ColorQuad> grays = GrayTable();
    map->Create(width, height, 4, grays);
  } else {
    map->Create(width, height, uint16_t(depth));
  }
  if (!map->IsValid()) return {};
  const uint32_t rowBytes = map->RowBytes(), size = map->ImageSize();
  // At least four bytes are asked for, even for an empty image. If the block cannot be had, the
  // map is destroyed on return and no picture is kept.
  const Address pixels = Native::NewBlock(std::max<uint32_t>(size, 4), 0);
  if (pixels.IsNil()) return {};
  // Zero is the first palette entry, white in the one-bit and two-bit tables, so those contexts
  // start out blank.
  const std::vector<uint8_t> zeros(size, 0);
  Board::WriteBytes(pixels, zeros.data(), size);
  const HostPicture picture = KeepHostPicture(std::move(map));
  // Recording the block with the picture is what lets TakeHostPicture free it.
  gPictures[picture].drawingPixels = pixels;
  return {picture, rowBytes, pixels};
}

// Brings what was drawn in system memory into the host map. The same number comes back in every
// case, and a picture without drawing pixels is left unchanged.
HostPicture CopyBitsToDrawingContext(HostPicture context) {
  const auto found = gPictures.find(context);
  if (found == gPictures.end()) return context;
  HostPixelMap& map = *found->second.map;
  if (!found->second.drawingPixels.IsNil() && map.HasBits())
    Board::ReadBytes(found->second.drawingPixels, map.Bits().data(), map.ImageSize());
  return context;
}

void CopyImageToClipboard(HostPicture picture) {
  // The picture is consumed, so its number is no longer valid afterwards, whether or not anything
  // reaches the clipboard.
  std::unique_ptr<HostPixelMap> map = TakeHostPicture(picture);
  if (map == nullptr) return;
  map->FlipRows();
  if (map->Depth() == 2) map->ConvertDepth(kScreenBitmapDepth, gDisplay.screenPalette);
  std::vector<uint8_t> packed = map->MakePackedBitmap();
  if (!packed.empty()) Host::PutClipboardPackedBitmap(std::move(packed));
}

void ValidateHostRect(uint32_t, const HostRect& rect) {
  // Keeps the latest 64 rectangles, oldest first: the 65th pushes out the first.
  if (gValidated.size() == kValidatedRecordSize) gValidated.erase(gValidated.begin());
  gValidated.push_back(rect);
}
const std::vector<HostRect>& ValidatedRects() { return gValidated; }
void ClearValidatedRects() { gValidated.clear(); }
