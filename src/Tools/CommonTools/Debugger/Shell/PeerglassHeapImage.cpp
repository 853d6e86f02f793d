/*
 * Turns a heap image into bytes and back, and moves those bytes to and from files. Encode writes
 * the three counts first, then symbols, expressions and windows, and Decode must read them in that
 * same order. Decoding goes through a Cursor that refuses to pass the end, and builds a separate
 * image that replaces the caller's only after the last check.
 */
#include "Tools/CommonTools/Debugger/Shell/PeerglassHeapImage.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr char kName[8] = {'P', 'G', 'H', 'E', 'A', 'P', 'I', 'M'};
constexpr uint16_t kVersion = 1;

// Emits the most significant byte first, whatever the machine's own order: 0x0102 in 2 bytes
// appends 01, then 02.
void Put(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutNames(std::vector<uint8_t>& out, const std::map<std::string, uint32_t>& names) {
  // The map iterates in name order, so equal images encode to equal bytes.
  for (const auto& [name, value] : names) {
    Put(out, name.size(), 2);
    out.insert(out.end(), name.begin(), name.end());
    Put(out, value, 4);
  }
}

// A cursor over the file's bytes whose reads fail past the end.
class Cursor {
 public:
  explicit Cursor(const std::vector<uint8_t>& bytes) : bytes(bytes) {}
  bool Take(uint32_t count, uint64_t* value) {
    // Comparing with what is left, rather than adding count to at, keeps a huge count from
    // wrapping around.
    if (count > Left()) return false;
    uint64_t read = 0;
    for (uint32_t i = 0; i < count; ++i) read = (read << 8) | bytes[at++];
    *value = read;
    return true;
  }
  // Hands out a pointer into the vector without copying, so it holds only while the vector lives
  // unchanged.
  bool TakeBytes(uint64_t count, const uint8_t** start) {
    if (count > Left()) return false;
    *start = bytes.data() + at;
    at += count;
    return true;
  }
  uint64_t Left() const { return bytes.size() - at; }

 private:
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
};

bool ReadNames(Cursor& cursor, uint64_t count, std::map<std::string, uint32_t>& names, std::string& error) {
  // The count comes from the file and reserves nothing; one that is too large simply fails at the
  // first short read.
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t length = 0, value = 0;
    const uint8_t* name = nullptr;
    // The order matters: the name's length must be read before TakeBytes uses it, and || stops at
    // the first failure.
    if (!cursor.Take(2, &length) || !cursor.TakeBytes(length, &name) || !cursor.Take(4, &value)) {
      error = "the heap image is cut short in its names";
      return false;
    }
    std::string text(reinterpret_cast<const char*>(name), length);
    // emplace answers false in second when the name is already there, which is how a duplicate is
    // found.
    if (text.empty() || !names.emplace(text, static_cast<uint32_t>(value)).second) {
      error = "the heap image has an empty name or one given twice";
      return false;
    }
  }
  return true;
}

bool ReadWindows(Cursor& cursor, uint64_t count, std::map<uint32_t, std::vector<uint8_t>>& windows,
                 std::string& error) {
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t start = 0, length = 0;
    const uint8_t* bytes = nullptr;
    if (!cursor.Take(4, &start) || !cursor.Take(4, &length) || !cursor.TakeBytes(length, &bytes)) {
      error = "the heap image is cut short in its windows";
      return false;
    }
    // The sum is made in 64 bits so it cannot wrap. Start 0xFFFFFFF0 with length 0x10 ends exactly
    // at the limit and passes; length 0x11 does not.
    if (length == 0 || start + length > (uint64_t(1) << 32)) {
      error = "a window of the heap image is empty or passes the end of the address space";
      return false;
    }
    // Only the two neighbours need checking, as the stored windows are disjoint. After a window at
    // 0x1000 of 0x100 bytes, a start of 0x10FF is refused and 0x1100 accepted. An equal start
    // counts as overlapping the next one.
    auto after = windows.lower_bound(static_cast<uint32_t>(start));
    bool overlapsNext = after != windows.end() && after->first < start + length;
    bool overlapsPrevious = after != windows.begin() && std::prev(after)->first + std::prev(after)->second.size() > start;
    if (overlapsNext || overlapsPrevious) {
      error = "two windows of the heap image overlap";
      return false;
    }
    windows.emplace(static_cast<uint32_t>(start), std::vector<uint8_t>(bytes, bytes + length));
  }
  return true;
}

}  // namespace

std::vector<uint8_t> PeerglassHeapImage::Encode() const {
  std::vector<uint8_t> out(kName, kName + sizeof kName);
  Put(out, kVersion, 2);
  out.push_back(bigEndian ? 'B' : 'L');
  out.push_back(0);
  Put(out, symbols.size(), 4);
  Put(out, expressions.size(), 4);
  Put(out, windows.size(), 4);
  PutNames(out, symbols);
  PutNames(out, expressions);
  for (const auto& [start, bytes] : windows) {
    Put(out, start, 4);
    Put(out, bytes.size(), 4);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

bool PeerglassHeapImage::Decode(const std::vector<uint8_t>& bytes, PeerglassHeapImage& image, std::string& error) {
  // Emptied before any check, so that each early return leaves the caller an empty image.
  image = PeerglassHeapImage();
  PeerglassHeapImage read;
  Cursor cursor(bytes);
  const uint8_t* name = nullptr;
  uint64_t version = 0, order = 0, zero = 0, symbolCount = 0, expressionCount = 0, windowCount = 0;
  if (!cursor.TakeBytes(sizeof kName, &name) || std::memcmp(name, kName, sizeof kName) != 0) {
    error = "not a heap image";
    return false;
  }
  if (!cursor.Take(2, &version) || !cursor.Take(1, &order) || !cursor.Take(1, &zero) ||
      !cursor.Take(4, &symbolCount) || !cursor.Take(4, &expressionCount) || !cursor.Take(4, &windowCount)) {
    error = "the heap image is cut short in its header";
    return false;
  }
  if (version != kVersion || (order != 'B' && order != 'L') || zero != 0) {
    error = "the heap image is of another version or byte order";
    return false;
  }
  read.bigEndian = order == 'B';
  if (!ReadNames(cursor, symbolCount, read.symbols, error) ||
      !ReadNames(cursor, expressionCount, read.expressions, error) ||
      !ReadWindows(cursor, windowCount, read.windows, error))
    return false;
  if (cursor.Left() != 0) {
    error = "the heap image has bytes after its last window";
    return false;
  }
  image = std::move(read);
  return true;
}

bool WriteHeapImageFile(const std::string& path, const PeerglassHeapImage& image, std::string& error) {
  std::vector<uint8_t> bytes = image.Encode();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Tested after close, which flushes; this one test also catches a failed open or write.
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool ReadHeapImageFile(const std::string& path, PeerglassHeapImage& image, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Decode is not reached on this path, so the image is emptied here.
    image = PeerglassHeapImage();
    error = "cannot read " + path;
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  return PeerglassHeapImage::Decode(bytes, image, error);
}
