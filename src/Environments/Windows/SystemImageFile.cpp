/*
 * Turns a linked object file into a system image, stores that image as a flat file of big-endian
 * words, and puts it into the simulated ROM window. An image is made either by binding an object
 * file or by reading a stored file, and both ways end in the same record for PlaceSystemImage. A
 * stamp computed from the native routine table ties a stored file to the program that wrote it.
 * Functions that can fail report through their result and leave the reason in the caller's error
 * string.
 */
#include "Environments/Windows/SystemImageFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <fstream>
#include <iterator>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostPath.h"
#include "Platform/Host/SystemImageBinding.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace {

// Seven words of four bytes: magic, version, stamp, volume start, volume size, segment address and
// boot indexical count. The decoder's offsets 0 to 24 follow this order.
constexpr size_t kFixedHeaderBytes = 28;
constexpr size_t kNameFieldBytes = kMaxImageIndexicalName + 1;
constexpr size_t kOtherIndexicalBytes = kNameFieldBytes + 4;

// A 32-bit FNV-1a hash, whose multiplication is meant to wrap. The order of the calls changes the
// result.
struct Digest {
  uint32_t value = 2166136261u;
  void Add(uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      value ^= (word >> shift) & 0xFF;
      value *= 16777619u;
    }
  }
  void AddText(std::string_view text) {
    // The length goes in first so that the boundary between a name and what follows it counts too.
    Add(uint32_t(text.size()));
    for (char c : text) {
      value ^= uint8_t(c);
      value *= 16777619u;
    }
  }
};

void Put(std::vector<uint8_t>& out, uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(word >> shift));
}

// Does no bounds check: the caller must know that four bytes exist from `at` on.
uint32_t Get(const std::vector<uint8_t>& bytes, size_t at) {
  return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) |
         uint32_t(bytes[at + 3]);
}

}  // namespace

// The map iterates in name order, so the stamp does not depend on the order in which routines were
// entered. A renamed, added or renumbered routine changes what is hashed.
uint32_t SystemImageBuildStamp(const std::map<std::string, CodeWord>& routines) {
  Digest digest;
  digest.Add(kSystemImageFileVersion);
  digest.Add(uint32_t(routines.size()));
  for (const auto& [name, code] : routines) {
    digest.AddText(name);
    digest.Add(code);
  }
  return digest.value;
}

uint32_t SystemImageBuildStamp() { return SystemImageBuildStamp(NativeCodeTable::RoutineNames()); }

std::optional<SystemImageFile> SystemImageFileFromObject(const std::vector<uint8_t>& objectFile, std::string& error) {
  const std::map<std::string, CodeWord>& routines = NativeCodeTable::RoutineNames();
  Host::SystemImageBinding bound =
      Host::BindSystemImage(objectFile, std::map<std::string, uint32_t>(routines.begin(), routines.end()));
  if (!bound.error.empty()) {
    error = bound.error;
    return std::nullopt;
  }
  if (bound.segment.size() > Board::kROMImage.size) {
    error = "the system image does not fit the ROM window";
    return std::nullopt;
  }
  const Address base = Board::kROMImage.base;
  std::optional<SystemImageSymbols> symbols = SystemImageSymbolsAt(base, bound.symbols, &error);
  if (!symbols) return std::nullopt;
  // The segment is placed at the window's base, so the symbol's offset from there must fall inside
  // it. With 0x1000 bytes, offset 0xFFF passes and 0x1000 is refused.
  if (symbols->multicodeSegment - base >= bound.segment.size()) {
    error = "the system image has no volume (_MulticodeSegment_)";
    return std::nullopt;
  }
  SystemImageFile image;
  image.stamp = SystemImageBuildStamp(routines);
  image.volumeStart = base.Value();
  image.symbols = *symbols;
  // The move gives up the bound segment's bytes, so the size checks have to come before it.
  image.volume = std::move(bound.segment);
  return image;
}

// The order of the fields is the file format: a change here needs the same change in
// DecodeSystemImageFile and a new version number.
std::vector<uint8_t> EncodeSystemImageFile(const SystemImageFile& image) {
  std::vector<uint8_t> out;
  Put(out, kSystemImageFileMagic);
  Put(out, kSystemImageFileVersion);
  Put(out, image.stamp);
  Put(out, image.volumeStart);
  Put(out, uint32_t(image.volume.size()));
  Put(out, image.symbols.multicodeSegment.Value());
  Put(out, kBootIndexicalCount);
  for (Address locator : image.symbols.indexicalLocators) Put(out, locator.Value());
  // The other indexicals: a count, then each name in a fixed field and its locator.
  const uint32_t others = std::min(image.symbols.otherIndexicalCount, kMaxImageIndexicals);
  Put(out, others);
  for (uint32_t i = 0; i < others; ++i) {
    const NamedIndexicalLocator& entry = image.symbols.otherIndexicals[i];
    // Copies the whole field whatever the name's length, which gives the entries the constant
    // stride the decoder multiplies by.
    out.insert(out.end(), entry.name, entry.name + kNameFieldBytes);
    Put(out, entry.locator.Value());
  }
  out.insert(out.end(), image.volume.begin(), image.volume.end());
  return out;
}

std::optional<SystemImageFile> DecodeSystemImageFile(const std::vector<uint8_t>& bytes, std::string& error) {
  // The size is tested first, as reading the magic from a shorter file would run past its end.
  if (bytes.size() < kFixedHeaderBytes || Get(bytes, 0) != kSystemImageFileMagic) {
    error = "not a system image file";
    return std::nullopt;
  }
  if (Get(bytes, 4) != kSystemImageFileVersion) {
    error = "a system image file of another version";
    return std::nullopt;
  }
  SystemImageFile image;
  image.stamp = Get(bytes, 8);
  image.volumeStart = Get(bytes, 12);
  const uint32_t volumeSize = Get(bytes, 16);
  image.symbols.multicodeSegment = Address(Get(bytes, 20));
  // The count must match exactly, because it fixes both the locator loop below and the place where
  // the other indexicals start.
  if (Get(bytes, 24) != kBootIndexicalCount) {
    error = "the system image names another set of indexicals";
    return std::nullopt;
  }
  const size_t othersAt = kFixedHeaderBytes + 4 * size_t(kBootIndexicalCount);
  if (bytes.size() < othersAt + 4) {
    error = "the system image file is cut short or too long";
    return std::nullopt;
  }
  const uint32_t others = Get(bytes, othersAt);
  if (others > kMaxImageIndexicals) {
    error = "the system image names more indexicals than the boot keeps";
    return std::nullopt;
  }
  const size_t volumeAt = othersAt + 4 + size_t(others) * kOtherIndexicalBytes;
  // The first test keeps the unsigned subtraction from wrapping, as 90 - 100 would. The second
  // demands an exact fit, so trailing bytes are refused as well as missing ones.
  if (bytes.size() < volumeAt || bytes.size() - volumeAt != volumeSize) {
    error = "the system image file is cut short or too long";
    return std::nullopt;
  }
  for (uint32_t i = 0; i < kBootIndexicalCount; ++i)
    image.symbols.indexicalLocators[i] = Address(Get(bytes, kFixedHeaderBytes + 4 * i));
  for (uint32_t i = 0; i < others; ++i) {
    const size_t at = othersAt + 4 + size_t(i) * kOtherIndexicalBytes;
    const char* name = reinterpret_cast<const char*>(bytes.data() + at);
    const std::string_view field(name, kNameFieldBytes);
    const size_t end = field.find('\0');
    // A name must have at least one character and end within its field; without a terminator, find
    // gives npos.
    if (end == 0 || end == std::string_view::npos ||
        !AddOtherIndexicalLocator(image.symbols, field.substr(0, end), Address(Get(bytes, at + kNameFieldBytes)))) {
      error = "the system image file names an indexical badly";
      return std::nullopt;
    }
  }
  image.volume.assign(bytes.begin() + std::ptrdiff_t(volumeAt), bytes.end());
  return image;
}

std::optional<SystemImageFile> ReadSystemImageFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<SystemImageFile> image = DecodeSystemImageFile(bytes, error);
  if (!image) {
    error = path + ": " + error;
    return std::nullopt;
  }
  // Compares with the routines entered in this run, so the table must be filled before a file is
  // read.
  if (image->stamp != SystemImageBuildStamp()) {
    error = path + ": written for another build of the system (rebuild it)";
    return std::nullopt;
  }
  // Summed in 64 bits so that the end cannot wrap: 0xFFFFFFF0 plus 0x20 gives 0x100000010, which
  // fails the window test, where 32 bits would give 0x10.
  const uint64_t start = image->volumeStart, end = start + image->volume.size();
  const uint64_t windowStart = Board::kROMImage.base.Value(), windowEnd = windowStart + Board::kROMImage.size;
  if (start < windowStart || end > windowEnd) {
    error = path + ": the volume does not lie in the ROM window";
    return std::nullopt;
  }
  return image;
}

bool WriteSystemImageFile(const std::string& path, const SystemImageFile& image, std::string& error) {
  const std::vector<uint8_t> bytes = EncodeSystemImageFile(image);
  Host::Result<> written = Host::WriteWholeFile(
      Host::TypedPath(path), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!written) error = path + ": " + std::strerror(written.error().number);
  return static_cast<bool>(written);
}

// Checks nothing itself: the copy relies on the volume lying in the ROM window, which both ways of
// making an image establish. The window is cleared before the copy, since clearing it later would
// wipe the new volume.
void PlaceSystemImage(const SystemImageFile& image) {
  Board::AddressSpace::Clear(Board::kROMImage);
  std::memcpy(Board::HostPointer(Address(image.volumeStart)), image.volume.data(), image.volume.size());
  SetSystemImageSymbols(image.symbols);
}
