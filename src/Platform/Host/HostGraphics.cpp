#include "Platform/Host/HostGraphics.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

#include "Platform/Host/HostWindow.h"

namespace Host {

namespace {

uint32_t Get32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t Get16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
void Put32(std::span<uint8_t> b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
void Put16(std::span<uint8_t> b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

// The colours of the host's default palette.
constexpr std::array<PaletteEntry, 20> kStockEntries{{
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
}};
constexpr PaletteHandle kStockPalette = 1;

// The host's graphics objects, shared by every thread of the program.
struct GraphicsObjects {
  std::mutex mutex;
  std::map<PaletteHandle, std::vector<PaletteEntry>> palettes;
  std::map<BitmapHandle, DeviceBitmap> bitmaps;
  uint32_t nextHandle = kStockPalette + 1;
  std::vector<PaletteEntry> realised;  // the system palette, as last realised
  uint32_t (*heightReader)() = nullptr;
};
// Never destroyed: other globals (the simulator's display among them) give
// their handles back from their own destructors at the program's end.
GraphicsObjects& Objects() {
  static GraphicsObjects& objects = *new GraphicsObjects;
  return objects;
}

const std::vector<PaletteEntry>* EntriesOf(GraphicsObjects& o, PaletteHandle palette) {
  static const std::vector<PaletteEntry> stock(kStockEntries.begin(), kStockEntries.end());
  if (palette == kStockPalette) return &stock;
  const auto found = o.palettes.find(palette);
  return found == o.palettes.end() ? nullptr : &found->second;
}

// One source pixel as window colour 0x00RRGGBB; black outside the table.
uint32_t SourcePixel(const DibSource& s, const uint8_t* row, uint32_t x) {
  const uint32_t depth = s.header->bitCount;
  auto fromTable = [&](uint32_t index) {
    if (index >= s.colors.size()) return 0u;
    const ColorQuad c = s.colors[index];
    return uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
  };
  switch (depth) {
    case 1: case 2: case 4: {
      const uint32_t bit = x * depth;
      return fromTable((row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1));
    }
    case 8: return fromTable(row[x]);
    case 16: {
      const uint32_t w = uint32_t(row[2 * x] | row[2 * x + 1] << 8);
      const auto widen = [](uint32_t v) { return v << 3 | v >> 2; };
      return widen(w >> 10 & 31) << 16 | widen(w >> 5 & 31) << 8 | widen(w & 31);
    }
    case 24: return uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
    case 32: return uint32_t(row[4 * x + 2]) << 16 | uint32_t(row[4 * x + 1]) << 8 | row[4 * x];
    default: return 0;
  }
}

bool UsableSource(const DibSource& s) {
  if (s.header == nullptr || s.header->width <= 0 || s.header->height <= 0) return false;
  const uint64_t need = uint64_t(DibRowBytes(uint32_t(s.header->width), s.header->bitCount)) * uint32_t(s.header->height);
  return s.header->compression == kBiRgb && s.bits.size() >= need;
}

}  // namespace

std::optional<BitmapInfoHeader> ReadBitmapInfoHeader(std::span<const uint8_t> b) {
  if (b.size() < kBitmapInfoHeaderSize) return std::nullopt;
  BitmapInfoHeader h;
  h.size = Get32(b, 0);
  h.width = int32_t(Get32(b, 4));
  h.height = int32_t(Get32(b, 8));
  h.planes = Get16(b, 12);
  h.bitCount = Get16(b, 14);
  h.compression = Get32(b, 16);
  h.sizeImage = Get32(b, 20);
  h.xPelsPerMeter = int32_t(Get32(b, 24));
  h.yPelsPerMeter = int32_t(Get32(b, 28));
  h.clrUsed = Get32(b, 32);
  h.clrImportant = Get32(b, 36);
  return h;
}

void WriteBitmapInfoHeader(const BitmapInfoHeader& h, std::span<uint8_t, kBitmapInfoHeaderSize> b) {
  Put32(b, 0, h.size);
  Put32(b, 4, uint32_t(h.width));
  Put32(b, 8, uint32_t(h.height));
  Put16(b, 12, h.planes);
  Put16(b, 14, h.bitCount);
  Put32(b, 16, h.compression);
  Put32(b, 20, h.sizeImage);
  Put32(b, 24, uint32_t(h.xPelsPerMeter));
  Put32(b, 28, uint32_t(h.yPelsPerMeter));
  Put32(b, 32, h.clrUsed);
  Put32(b, 36, h.clrImportant);
}

PaletteHandle CreatePalette(std::span<const PaletteEntry> entries) {
  if (entries.empty() || entries.size() > 256) return 0;
  GraphicsObjects& o = Objects();
  std::lock_guard lock(o.mutex);
  const PaletteHandle handle = o.nextHandle++;
  o.palettes[handle].assign(entries.begin(), entries.end());
  return handle;
}

bool DeletePalette(PaletteHandle palette) {
  GraphicsObjects& o = Objects();
  std::lock_guard lock(o.mutex);
  return o.palettes.erase(palette) == 1;
}

PaletteHandle StockPalette() { return kStockPalette; }

std::vector<PaletteEntry> PaletteEntries(PaletteHandle palette) {
  GraphicsObjects& o = Objects();
  std::lock_guard lock(o.mutex);
  const std::vector<PaletteEntry>* entries = EntriesOf(o, palette);
  return entries != nullptr ? *entries : std::vector<PaletteEntry>{};
}

uint32_t NearestPaletteIndex(PaletteHandle palette, ColorRef color) {
  GraphicsObjects& o = Objects();
  std::lock_guard lock(o.mutex);
  const std::vector<PaletteEntry>* entries = EntriesOf(o, palette);
  if (entries == nullptr) return kInvalidColor;
  const int32_t r = int32_t(color & 0xFF), g = int32_t(color >> 8 & 0xFF), b = int32_t(color >> 16 & 0xFF);
  uint32_t best = 0;
  int64_t bestDistance = INT64_MAX;
  for (uint32_t i = 0; i < entries->size(); ++i) {
    const PaletteEntry& e = (*entries)[i];
    const int64_t dr = e.red - r, dg = e.green - g, db = e.blue - b;
    const int64_t distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) bestDistance = distance, best = i;  // strictly less: the first wins a tie
  }
  return best;
}

uint32_t LivePaletteCount() {
  GraphicsObjects& o = Objects();
  std::lock_guard lock(o.mutex);
  return uint32_t(o.palettes.size());
}

bool DisplayUsesPalette() { return false; }

uint32_t RealizePalette(PaletteHandle palette) {
  GraphicsObjects& o = Objects();
  std::lock_guard lock(o.mutex);
  const std::vector<PaletteEntry>* entries = EntriesOf(o, palette);
  if (entries == nullptr) return 0;
  uint32_t changed = 0;
  for (size_t i = 0; i < entries->size(); ++i)
    if (i >= o.realised.size() || !((*entries)[i] == o.realised[i])) ++changed;
  o.realised = *entries;
  return changed;
}

BitmapHandle CreateBitmap(DeviceBitmap bitmap) {
  const BitmapInfoHeader& h = bitmap.header;
  static constexpr uint16_t kDepths[] = {1, 4, 8, 16, 24, 32};
  if (h.width <= 0 || h.height <= 0 || h.compression != kBiRgb ||
      std::find(std::begin(kDepths), std::end(kDepths), h.bitCount) == std::end(kDepths))
    return 0;
  if (bitmap.bits.size() != size_t(DibRowBytes(uint32_t(h.width), h.bitCount)) * uint32_t(h.height)) return 0;
  GraphicsObjects& o = Objects();
  std::lock_guard lock(o.mutex);
  const BitmapHandle handle = o.nextHandle++;
  o.bitmaps.emplace(handle, std::move(bitmap));
  return handle;
}

bool DeleteBitmap(BitmapHandle bitmap) {
  GraphicsObjects& o = Objects();
  std::lock_guard lock(o.mutex);
  return o.bitmaps.erase(bitmap) == 1;
}

const DeviceBitmap* FindBitmap(BitmapHandle bitmap) {
  GraphicsObjects& o = Objects();
  std::lock_guard lock(o.mutex);
  const auto found = o.bitmaps.find(bitmap);
  return found == o.bitmaps.end() ? nullptr : &found->second;
}

std::optional<DeviceBitmap> ReadBitmapBits(BitmapHandle bitmap, uint16_t bitCount, PaletteHandle palette) {
  const DeviceBitmap* source = FindBitmap(bitmap);
  if (source == nullptr) return std::nullopt;
  DeviceBitmap out;
  out.header = source->header;
  out.header.bitCount = bitCount;
  out.header.clrUsed = 0;
  std::vector<PaletteEntry> table;
  if (bitCount == 1) {
    table = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  } else if (bitCount == 4) {
    table.assign(kStockEntries.begin(), kStockEntries.begin() + 8);
    table.insert(table.end(), kStockEntries.end() - 8, kStockEntries.end());
  } else if (bitCount == 8) {
    table = PaletteEntries(palette);
    if (table.empty()) return std::nullopt;
  } else if (bitCount != 16 && bitCount != 24 && bitCount != 32) {
    return std::nullopt;
  }
  const PaletteHandle lookup = table.empty() ? 0 : CreatePalette(table);
  for (const PaletteEntry& e : table) out.colors.push_back({e.blue, e.green, e.red, 0});
  const uint32_t width = uint32_t(out.header.width), height = uint32_t(out.header.height);
  const uint32_t inRow = DibRowBytes(width, source->header.bitCount), outRow = DibRowBytes(width, bitCount);
  out.bits.assign(size_t(outRow) * height, 0);
  out.header.sizeImage = outRow * height;
  const DibSource from{&source->header, source->colors, source->bits};
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t rgb = SourcePixel(from, source->bits.data() + size_t(y) * inRow, x);
      const uint8_t r = uint8_t(rgb >> 16), g = uint8_t(rgb >> 8), b = uint8_t(rgb);
      uint8_t* row = out.bits.data() + size_t(y) * outRow;
      if (bitCount <= 8) {
        const uint32_t index = NearestPaletteIndex(lookup, RGB(r, g, b));
        const uint32_t bit = x * bitCount;
        row[bit / 8] = uint8_t(row[bit / 8] | index << (8 - bitCount - bit % 8));
      } else if (bitCount == 16) {
        const uint32_t w = uint32_t(r >> 3) << 10 | uint32_t(g >> 3) << 5 | uint32_t(b >> 3);
        row[2 * x] = uint8_t(w);
        row[2 * x + 1] = uint8_t(w >> 8);
      } else {
        const uint32_t step = bitCount / 8;
        row[step * x] = b;
        row[step * x + 1] = g;
        row[step * x + 2] = r;
      }
    }
  if (lookup != 0) DeletePalette(lookup);
  return out;
}

uint32_t LiveBitmapCount() {
  GraphicsObjects& o = Objects();
  std::lock_guard lock(o.mutex);
  return uint32_t(o.bitmaps.size());
}

uint32_t FullScreenClientHeight() {
  constexpr uint32_t kHeadlessHeight = 320;
  uint32_t (*reader)() = Objects().heightReader;
  return std::max(kHeadlessHeight, reader != nullptr ? reader() : 0);
}

void SetFullScreenHeightReader(uint32_t (*reader)()) { Objects().heightReader = reader; }

uint32_t SetDibitsToWindow(Window& window, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX, int32_t srcY,
                           const DibSource& source) {
  return StretchDibitsToWindow(window, x, y, w, h, srcX, srcY, w, h, source);
}

uint32_t StretchDibitsToWindow(Window& window, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX,
                               int32_t srcY, int32_t srcW, int32_t srcH, const DibSource& source) {
  if (!UsableSource(source) || w <= 0 || h <= 0 || srcW <= 0 || srcH <= 0) return 0;
  const int64_t clientW = window.ClientWidth(), clientH = window.ClientHeight();
  const std::span<uint32_t> out = window.Pixels();
  if (out.size() < size_t(clientW * clientH)) return 0;
  const int32_t width = source.header->width, height = source.header->height;
  const uint32_t rowBytes = DibRowBytes(uint32_t(width), source.header->bitCount);
  uint32_t drawn = 0;
  for (int32_t dy = 0; dy < h; ++dy) {
    const int64_t wy = int64_t(y) + dy;
    if (wy < 0 || wy >= clientH) continue;
    // Window rows go down, bitmap rows up: the block's top row is its
    // highest source row.
    const int64_t sy = int64_t(srcY) + srcH - 1 - int64_t(dy) * srcH / h;
    if (sy < 0 || sy >= height) continue;
    const uint8_t* row = source.bits.data() + size_t(sy) * rowBytes;
    uint32_t* line = &out[size_t(wy * clientW)];
    for (int32_t dx = 0; dx < w; ++dx) {
      const int64_t wx = int64_t(x) + dx, sx = int64_t(srcX) + int64_t(dx) * srcW / w;
      if (wx < 0 || wx >= clientW || sx < 0 || sx >= width) continue;
      line[wx] = SourcePixel(source, row, uint32_t(sx));
    }
    ++drawn;
  }
  window.Present();
  return drawn;
}

void FillClient(Window& window, uint32_t rgb) {
  std::fill(window.Pixels().begin(), window.Pixels().end(), rgb);
  window.Present();
}

}  // namespace Host
