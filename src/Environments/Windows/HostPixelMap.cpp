/*
 * Loads, converts and exports bitmaps held as one pixel block with a palette. The loading paths
 * allocate the block, fill it, set a palette from the source's colours and finish in ConvertDepth,
 * which maps the pixels to the target palette and takes a copy of it. Row length and image size
 * are computed from the current width, height and depth, so changing the depth changes how the
 * same block is read. Failures are recorded in lastError_, and the step that fails usually ends
 * the load there.
 */
#include "Environments/Windows/HostPixelMap.h"

#include <algorithm>
#include <bit>

#include "Environments/Windows/BitmapResources.h"
#include "Underpinnings/Debugging/DebugLog.h"

using Host::BitmapInfoHeader;
using Host::ColorQuad;
using Host::PaletteEntry;
using Host::PaletteHandle;

// A macro, so that the file and line reported are those of the failing check. It yields void,
// which lets void methods return it directly.
#define PIXEL_MAP_FAILURE() InternalError(__FILE__, __LINE__)

namespace {

bool KnownDepth(uint32_t depth) {
  return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 24;
}

// The depth a host bitmap is read at, before ConvertDepth: 2 becomes 4, and 16 becomes 24.
uint16_t DepthClass(uint16_t depth) {
  if (depth <= 1) return 1;
  if (depth <= 4) return 4;
  if (depth <= 8) return 8;
  return 24;
}

// Reads a little-endian value byte by byte, so the offset needs no alignment. The caller must have
// checked that four bytes are there.
uint32_t Get32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace

HostPixelMap::~HostPixelMap() { ReleasePalette(); }

void HostPixelMap::InternalError(const char* file, uint32_t line) {
  lastError_ = kInternalPixelMapError;
  if constexpr (kSimulatorBuild) ReportFailedCheck(file, line, "FALSE");
}

void HostPixelMap::LoadFromResource(uint32_t resource, uint16_t depth, PaletteHandle target) {
  const std::span<const uint8_t> packed = BitmapResource(resource);
  if (packed.empty()) return PIXEL_MAP_FAILURE();
  if (LoadPackedBitmap(packed)) ConvertDepth(depth, target);
}

void HostPixelMap::Create(uint32_t width, uint32_t height, uint16_t depth,
                          std::optional<std::span<const ColorQuad>> colors) {
  if (Allocate(width, height, depth)) SetPaletteFromColors(depth, colors);
}

void HostPixelMap::CreateFromHostBitmap(Host::BitmapHandle bitmap, uint16_t depth, PaletteHandle target) {
  const Host::DeviceBitmap* found = Host::FindBitmap(bitmap);
  if (found == nullptr) return PIXEL_MAP_FAILURE();
  const uint16_t wanted = DepthClass(depth);
  // Allocated first, because ImageSize is the measure the bits read below are checked against.
  if (!Allocate(uint32_t(found->header.width), uint32_t(found->header.height), wanted)) return;
  if (!SetPaletteFromColors(wanted, std::nullopt)) return;
  std::optional<Host::DeviceBitmap> read = Host::ReadBitmapBits(bitmap, wanted, m_Palette);
  if (!read) return PIXEL_MAP_FAILURE();
  uint32_t size = read->header.sizeImage;
  // A header may leave the image size at 0, so it is worked out from the row length.
  if (size == 0) size = Host::DibRowBytes(width_, read->header.bitCount) * height_;
  if (size < ImageSize() || read->bits.size() < ImageSize()) return PIXEL_MAP_FAILURE();
  std::copy_n(read->bits.begin(), ImageSize(), m_pPixelBits->begin());
  // The palette so far served only for reading the bits. It must go before the next call, which
  // expects the map to have none.
  ReleasePalette();
  if (!SetPaletteFromColors(read->header.bitCount, read->colors)) return;
  ConvertDepth(wanted, target);
}

void HostPixelMap::CreateFromHostBitmapWithColors(Host::BitmapHandle bitmap, uint16_t depth,
                                                  std::span<const ColorQuad> colors) {
  if (!SetPaletteFromColors(depth, colors)) return;
  // The map's palette slot serves only to build the target; detaching it leaves the map empty for
  // the load that follows.
  const PaletteHandle target = DetachPalette();
  CreateFromHostBitmap(bitmap, depth, target);
  // The target can go now, since ConvertDepth gives the map a palette of its own.
  Host::DeletePalette(target);
}

void HostPixelMap::CreateFromPackedBitmap(std::span<const uint8_t> packed, uint16_t depth, PaletteHandle target) {
  // The packed block is passed on a second time because the map does not keep the channel masks of
  // a 16-bit source.
  if (LoadPackedBitmap(packed)) ConvertDepth(depth, target, packed);
}

std::span<uint8_t> HostPixelMap::Bits() {
  TAVEL_CHECK(m_pPixelBits.has_value());
  if (!m_pPixelBits) return {};
  return *m_pPixelBits;
}

std::vector<uint8_t> HostPixelMap::DetachBits() {
  std::vector<uint8_t> bits = m_pPixelBits ? std::move(*m_pPixelBits) : std::vector<uint8_t>{};
  // Moving the vector out leaves the optional engaged, so it is reset to make HasBits false.
  m_pPixelBits.reset();
  return bits;
}

void HostPixelMap::AttachBits(std::vector<uint8_t> bits) {
  TAVEL_CHECK(!m_pPixelBits.has_value());
  m_pPixelBits = std::move(bits);
}

PaletteHandle HostPixelMap::DetachPalette() {
  const PaletteHandle palette = m_Palette;
  m_Palette = 0;
  paletteIsStock_ = false;
  return palette;
}

void HostPixelMap::SetDepth(uint16_t depth) {
  m_Depth = depth;
  TAVEL_CHECK(m_Depth == 1 || m_Depth == 2 || m_Depth == 4 || m_Depth == 8 || m_Depth == 16 || m_Depth == 24);
}

bool HostPixelMap::Allocate(uint32_t width, uint32_t height, uint16_t depth) {
  if (width > 0xFFFF || height > 0xFFFF || !KnownDepth(depth)) {
    PIXEL_MAP_FAILURE();
    return false;
  }
  width_ = width;
  height_ = height;
  // Size and depth must be set before the block is made, as ImageSize is computed from them.
  SetDepth(depth);
  m_pPixelBits.emplace(ImageSize(), 0);
  return true;
}

bool HostPixelMap::SetPaletteFromColors(uint16_t depth, std::optional<std::span<const ColorQuad>> colors) {
  if (depth > 8) return true;
  TAVEL_CHECK(m_Palette == 0);
  if (m_Palette != 0) ReleasePalette();
  if (!colors) {
    // This display shows true colour: the stock palette serves.
    m_Palette = Host::StockPalette();
    paletteIsStock_ = true;
    return true;
  }
  // Takes at most what the depth can index: at 4 bits, 20 colours given become 16, and 10 stay 10.
  const size_t count = std::min<size_t>(size_t(1) << depth, colors->size());
  std::vector<PaletteEntry> entries;
  for (size_t i = 0; i < count; ++i) entries.push_back({(*colors)[i].red, (*colors)[i].green, (*colors)[i].blue, 0});
  m_Palette = Host::CreatePalette(entries);
  if (m_Palette == 0) {
    PIXEL_MAP_FAILURE();
    return false;
  }
  return true;
}

void HostPixelMap::CopyPalette(PaletteHandle palette) {
  // The entries are read before the release, so the palette given may be the map's own.
  std::vector<PaletteEntry> entries = Host::PaletteEntries(palette);
  if (entries.size() > 256) entries.resize(256);
  ReleasePalette();
  m_Palette = Host::CreatePalette(entries);
  if (m_Palette == 0) PIXEL_MAP_FAILURE();
}

void HostPixelMap::ReleasePalette() {
  // A failed deletion is recorded, but the handle is forgotten all the same, so it is not deleted
  // twice.
  if (m_Palette != 0 && !paletteIsStock_ && !Host::DeletePalette(m_Palette)) PIXEL_MAP_FAILURE();
  m_Palette = 0;
  paletteIsStock_ = false;
}

BitmapInfoHeader HostPixelMap::BitmapInfo() const {
  BitmapInfoHeader h;
  h.width = int32_t(width_);
  h.height = int32_t(height_);
  h.bitCount = m_Depth;
  h.sizeImage = Host::DibRowBytes(width_, m_Depth) * height_;
  h.clrUsed = uint32_t(std::min<size_t>(Host::PaletteEntries(m_Palette).size(), 256));
  return h;
}

std::vector<ColorQuad> HostPixelMap::ColorTable() const {
  std::vector<ColorQuad> table;
  for (const PaletteEntry& e : Host::PaletteEntries(m_Palette)) table.push_back({e.blue, e.green, e.red, 0});
  if (table.size() > 256) table.resize(256);
  return table;
}

void HostPixelMap::CopyBitsOut(std::span<uint8_t> destination) const {
  // Copies no more than the smaller of the two blocks, so a short destination receives only the
  // first bytes.
  if (m_pPixelBits) std::copy_n(m_pPixelBits->begin(), std::min(destination.size(), m_pPixelBits->size()),
                                destination.begin());
}

bool HostPixelMap::CopyBitsIn(std::span<const uint8_t> source, const BitmapInfoHeader& header) {
  if (!m_pPixelBits) {
    PIXEL_MAP_FAILURE();
    return false;
  }
  if (header.compression == Host::kBiRle4) return DecodeRle4(source);
  // Raw pixels must fill the whole block; bytes beyond ImageSize are ignored.
  if (source.size() < ImageSize()) {
    PIXEL_MAP_FAILURE();
    return false;
  }
  std::copy_n(source.begin(), ImageSize(), m_pPixelBits->begin());
  return true;
}

// The 4-bit run-length code: (count, byte) writes count nibbles of the
// byte, high first; a zero count escapes: 0 ends the row, 1 the bitmap, 2
// moves by (dx, dy), 3 or more copies that many nibbles, padded to 16 bits.
// Nothing is written outside the pixel block: a run, delta or escape that
// leaves the rows or the source refuses the map.
bool HostPixelMap::DecodeRle4(std::span<const uint8_t> source) {
  std::vector<uint8_t>& bits = *m_pPixelBits;
  // Rows are bounded by their padded length, not by the width: 5 pixels take 4 bytes, so a run may
  // reach nibble 8.
  const uint32_t rowBytes = RowBytes(), rowNibbles = rowBytes * 2;
  uint32_t x = 0, y = 0;
  size_t at = 0;
  auto fail = [&] {
    // Pixels decoded so far are cleared, so a refused map shows no partial picture.
    std::fill(bits.begin(), bits.end(), 0);
    PIXEL_MAP_FAILURE();
    return false;
  };
  // Writes one nibble and steps right, the even x in the high half of the byte. It refuses a
  // position outside the block, which is where each run and literal is bounded.
  auto put = [&](uint8_t nibble) {
    if (y >= height_ || x >= rowNibbles) return false;
    uint8_t& byte = bits[size_t(y) * rowBytes + x / 2];
    byte = x % 2 == 0 ? uint8_t((byte & 0x0F) | nibble << 4) : uint8_t((byte & 0xF0) | nibble);
    ++x;
    return true;
  };
  while (at + 2 <= source.size()) {
    const uint8_t count = source[at], value = source[at + 1];
    at += 2;
    if (count > 0) {
      // The two nibbles take turns: count 5 with byte 0x1F writes 1, F, 1, F, 1.
      for (uint32_t i = 0; i < count; ++i)
        if (!put(i % 2 == 0 ? value >> 4 : value & 0x0F)) return fail();
      continue;
    }
    if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (at + 2 > source.size()) return fail();
      x += source[at];
      y += source[at + 1];
      at += 2;
      // An x equal to the row's end is allowed, because nothing is written yet and put refuses the
      // next nibble there.
      if (y >= height_ || x > rowNibbles) return fail();
    } else {
      // 5 nibbles take 3 bytes, padded to 4.
      const size_t bytes = (size_t(value) + 1) / 2, padded = (bytes + 1) / 2 * 2;
      if (at + bytes > source.size()) return fail();
      for (uint32_t i = 0; i < value; ++i)
        if (!put(i % 2 == 0 ? source[at + i / 2] >> 4 : source[at + i / 2] & 0x0F)) return fail();
      // The padding byte may be missing at the end of the source, so the step stops at what is
      // left.
      at += std::min(padded, source.size() - at);
    }
  }
  return true;  // the source ended without its end mark
}

bool HostPixelMap::LoadPackedBitmap(std::span<const uint8_t> packed) {
  const std::optional<BitmapInfoHeader> header = Host::ReadBitmapInfoHeader(packed);
  // Only positive heights pass, so the rows loaded are bottom first.
  if (!header || header->size < Host::kBitmapInfoHeaderSize || header->size > packed.size() || header->planes != 1 ||
      header->width <= 0 || header->height <= 0 || !KnownDepth(header->bitCount)) {
    PIXEL_MAP_FAILURE();
    return false;
  }
  const uint32_t compression = header->compression;
  const bool rle4 = compression == Host::kBiRle4, bitfields = compression == Host::kBiBitfields;
  // Run-length code is accepted only at 4 bits, and channel masks only at 16.
  if ((compression != Host::kBiRgb && !rle4 && !bitfields) || (rle4 && header->bitCount != 4) ||
      (bitfields && header->bitCount != 16)) {
    PIXEL_MAP_FAILURE();
    return false;
  }
  uint64_t colors = header->clrUsed;
  // A count of 0 means the full table for the depth, such as 16 colours at 4 bits.
  if (colors == 0 && header->bitCount <= 8) colors = uint64_t(1) << header->bitCount;
  const uint64_t tableAt = header->size;
  // Computed in 64 bits, so a huge colour count cannot wrap past the check below. A 40-byte header
  // with 16 colours puts the pixels at 40 + 64 = 104; with masks they start at 52.
  const uint64_t pixelsAt = tableAt + (bitfields ? 12 : 4 * colors);
  if (colors > 256 || pixelsAt > packed.size()) {
    PIXEL_MAP_FAILURE();
    return false;
  }
  std::span<const uint8_t> pixels = packed.subspan(size_t(pixelsAt));
  if (rle4) {
    if (header->sizeImage > pixels.size()) {
      PIXEL_MAP_FAILURE();
      return false;
    }
    // The decoder sees only the bytes the header claims, not whatever follows them in the block.
    pixels = pixels.first(header->sizeImage);
  }
  if (!Allocate(uint32_t(header->width), uint32_t(header->height), header->bitCount)) return false;
  if (!CopyBitsIn(pixels, *header)) return false;
  std::vector<ColorQuad> table;
  if (!bitfields)
    for (uint64_t i = 0; i < colors; ++i) {
      const size_t e = size_t(tableAt + 4 * i);
      table.push_back({packed[e], packed[e + 1], packed[e + 2], 0});
    }
  return SetPaletteFromColors(header->bitCount, table);
}

std::vector<uint8_t> HostPixelMap::MakePackedBitmap() const {
  if (!m_pPixelBits) return {};
  const BitmapInfoHeader header = BitmapInfo();
  const std::vector<ColorQuad> table = ColorTable();
  // The vector starts zeroed, so the fourth byte of each table entry stays 0 without being
  // written.
  std::vector<uint8_t> packed(Host::kBitmapInfoHeaderSize + 4 * table.size() + ImageSize());
  Host::WriteBitmapInfoHeader(header, std::span<uint8_t, Host::kBitmapInfoHeaderSize>(packed.data(), 40));
  for (size_t i = 0; i < table.size(); ++i) {
    packed[40 + 4 * i] = table[i].blue;
    packed[40 + 4 * i + 1] = table[i].green;
    packed[40 + 4 * i + 2] = table[i].red;
  }
  CopyBitsOut(std::span(packed).subspan(40 + 4 * table.size()));
  return packed;
}

Host::BitmapHandle HostPixelMap::MakeHostBitmap() {
  if (!m_pPixelBits) return 0;
  // The rows are turned for the host and turned back after the copy, so the map keeps its own
  // order. A map that is already bottom first would go out top first.
  FlipRows();
  Host::DeviceBitmap bitmap{BitmapInfo(), ColorTable(), *m_pPixelBits};
  FlipRows();
  return Host::CreateBitmap(std::move(bitmap));
}

void HostPixelMap::SetMasks(std::span<const uint8_t> maskSource) {
  // The 5-5-5 layout, used when the source brings no masks of its own.
  static constexpr uint32_t kStandardMasks[3] = {0x7C00, 0x03E0, 0x001F};
  const std::optional<BitmapInfoHeader> header = Host::ReadBitmapInfoHeader(maskSource);
  const bool given = header && header->compression == Host::kBiBitfields &&
                     uint64_t(header->size) + 12 <= maskSource.size();
  for (int i = 0; i < 3; ++i) {
    masks_[i] = given ? Get32(maskSource, header->size + 4 * size_t(i)) : kStandardMasks[i];
    // A channel is shifted down to bit 0 and then up to fill 8 bits. Mask 0x7C00 gives shifts of
    // 10 and 3, so a full channel of 31 becomes 248. A zero mask has no lowest bit to count to, so
    // its shift is set to 0.
    rightShifts_[i] = masks_[i] == 0 ? 0 : uint8_t(std::countr_zero(masks_[i]));
    leftShifts_[i] = uint8_t(8 - std::min(8, std::popcount(masks_[i])));
  }
}

void HostPixelMap::ConvertDepth(uint16_t depth, PaletteHandle target, std::span<const uint8_t> maskSource) {
  const uint32_t source = m_Depth, n = depth;
  // The source row length must be taken now, while m_Depth still holds the old depth.
  const uint32_t sourceRow = RowBytes(), destinationRow = HostPixelMapRowBytes(width_, n);
  const uint32_t used = (width_ * n + 7) / 8;
  lastError_ = 0;
  if (!m_pPixelBits || target == 0) return PIXEL_MAP_FAILURE();
  // 16 bits is accepted as a source only, never as a result.
  if (!(n == 1 || n == 2 || n == 4 || n == 8 || n == 24)) return PIXEL_MAP_FAILURE();
  std::vector<uint8_t> from;
  // Widening needs a second block, or the output would overrun pixels not yet read. At equal or
  // smaller depth the conversion runs in place, since the output never gets ahead of the input.
  if (n > source) {
    from = DetachBits();
    if (!Allocate(width_, height_, depth)) {
      // A refused Allocate has made no block, so the old pixels can be put back.
      AttachBits(std::move(from));
      return PIXEL_MAP_FAILURE();
    }
    m_Depth = uint16_t(source);
  }
  // Bound only after the block may have been replaced; an earlier reference would be left
  // dangling.
  std::vector<uint8_t>& to = *m_pPixelBits;
  const uint8_t* in = n > source ? from.data() : to.data();
  // Each colour of the current palette, as its nearest in the target, and
  // as the colour itself for a 24-bit result.
  const std::vector<PaletteEntry> entries = Host::PaletteEntries(m_Palette);
  // The nearest colour is looked up once for each palette entry instead of once for each pixel.
  // Indices beyond the palette keep 0 here, and black in a 24-bit result.
  uint32_t translation[256] = {};
  for (size_t i = 0; i < std::min<size_t>(entries.size(), 256); ++i)
    translation[i] = Host::NearestPaletteIndex(target, Host::RGB(entries[i].red, entries[i].green, entries[i].blue));
  if (source == 16) SetMasks(maskSource);
  for (uint32_t y = 0; y < height_; ++y) {
    const uint8_t* row = in + size_t(y) * sourceRow;
    uint8_t* out = to.data() + size_t(y) * destinationRow;
    uint32_t pending = 0, written = 0;
    int shift = 8 - int(n);
    for (uint32_t x = 0; x < width_; ++x) {
      uint32_t value = 0;
      uint8_t b0 = 0, b1 = 0, b2 = 0;  // blue, green, red
      if (source <= 8 && KnownDepth(source)) {
        const uint32_t bit = x * source;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and takes the
        // high nibble; x = 1 shifts by 0 and takes the low one.
        const uint32_t index = source == 8 ? row[x] : (row[bit / 8] >> (8 - source - bit % 8)) & ((1u << source) - 1);
        value = translation[index];
        if (index < entries.size()) b0 = entries[index].blue, b1 = entries[index].green, b2 = entries[index].red;
      } else if (source == 16) {
        const uint32_t w = uint32_t(row[2 * x] | row[2 * x + 1] << 8);
        auto channel = [&](int i) { return uint8_t(((w & masks_[i]) >> rightShifts_[i]) << leftShifts_[i]); };
        b2 = channel(0), b1 = channel(1), b0 = channel(2);
        value = Host::NearestPaletteIndex(target, Host::RGB(b2, b1, b0));
      } else if (source == 24) {
        b0 = row[3 * x], b1 = row[3 * x + 1], b2 = row[3 * x + 2];
        value = Host::NearestPaletteIndex(target, Host::RGB(b2, b1, b0));
      } else {
        return PIXEL_MAP_FAILURE();
      }
      if (n == 24) {
        out[written++] = b0;
        out[written++] = b1;
        out[written++] = b2;
      } else if (n == 8) {
        out[written++] = uint8_t(value);
      } else {
        // Pixels gather from the high bits down, and the byte goes out once it is full. At 4 bits,
        // shift runs 4, 0, then -4, which writes the byte.
        pending |= (value & ((1u << n) - 1)) << shift;
        shift -= int(n);
        if (shift < 0) {
          out[written++] = uint8_t(pending);
          pending = 0;
          shift = 8 - int(n);
        }
      }
    }
    // Writes a last byte that is only partly filled, such as the fifth pixel of a row at 4 bits.
    if (shift != 8 - int(n)) out[written++] = uint8_t(pending);
    // Clears the padding, which in place would still hold old pixels: 5 pixels at 4 bits use 3
    // bytes of a 4-byte row.
    std::fill(out + used, out + destinationRow, 0);
  }
  // Switched only after the last row, and before the resize, which needs ImageSize at the new
  // depth.
  SetDepth(depth);
  if (n <= 8)
    CopyPalette(target);
  else
    ReleasePalette();
  // Cuts off the tail left by an in-place conversion to a smaller depth.
  to.resize(ImageSize());
}

void HostPixelMap::FlipRows() {
  // The early return also keeps height_ - 1 from wrapping when the height is 0.
  if (!m_pPixelBits || height_ <= 1) return;
  const uint32_t rowBytes = RowBytes();
  // Works inwards from both ends: with 5 rows it swaps 0 with 4 and 1 with 3, and row 2 stays.
  for (uint32_t i = 0, j = height_ - 1; i < j; ++i, --j)
    std::swap_ranges(m_pPixelBits->begin() + ptrdiff_t(size_t(i) * rowBytes),
                     m_pPixelBits->begin() + ptrdiff_t(size_t(i + 1) * rowBytes),
                     m_pPixelBits->begin() + ptrdiff_t(size_t(j) * rowBytes));
}
