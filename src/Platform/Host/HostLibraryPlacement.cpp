#include "Platform/Host/HostLibraryPlacement.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>
#include <string>

namespace Host {

namespace {

// The point is kept on a boundary that any library's segments may ask for.
constexpr uint64_t kPointAlignment = uint64_t(2) << 20;

std::optional<uint64_t> ReadHex(std::string_view& text) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  text.remove_prefix(size_t(end - text.data()));
  return value;
}

// The last field of a maps line: its name, after the permissions, offset,
// device and inode.
std::string_view MappingName(std::string_view line) {
  for (int field = 0; field < 5; ++field) {
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) return {};
    line.remove_prefix(space);
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
  }
  return line;
}

std::optional<HostMapping> ReadMappingLine(std::string_view line) {
  std::string_view rest = line;
  const std::optional<uint64_t> start = ReadHex(rest);
  if (!start || rest.empty() || rest.front() != '-') return std::nullopt;
  rest.remove_prefix(1);
  const std::optional<uint64_t> end = ReadHex(rest);
  if (!end || *end <= *start || rest.empty() || rest.front() != ' ') return std::nullopt;
  return HostMapping{*start, *end, MappingName(line) == "[stack]"};
}

bool Ascending(const std::vector<HostMapping>& mappings) {
  for (size_t i = 1; i < mappings.size(); ++i)
    if (mappings[i].start < mappings[i - 1].end) return false;
  return true;
}

// The run of adjoining mappings that holds the address: the image's
// segments, which the loader maps side by side.
std::optional<HostRange> ImageAround(const std::vector<HostMapping>& mappings, uint64_t address) {
  for (size_t i = 0; i < mappings.size(); ++i) {
    if (address < mappings[i].start || address >= mappings[i].end) continue;
    size_t first = i, last = i;
    while (first > 0 && mappings[first - 1].end == mappings[first].start) --first;
    while (last + 1 < mappings.size() && mappings[last + 1].start == mappings[last].end) ++last;
    return HostRange{mappings[first].start, mappings[last].end};
  }
  return std::nullopt;
}

// The point below which the library is to land (see NearCodeHolds), 0 for none.
uint64_t PlacementPoint(const HostRange& image, uint64_t programBreak, uint64_t spanStart, uint64_t spanEnd) {
  const uint64_t heapEnd = std::max(image.end, programBreak);
  if (heapEnd < spanEnd) {
    const uint64_t point = (heapEnd + std::min(kHeapRoom, (spanEnd - heapEnd) / 2)) & ~(kPointAlignment - 1);
    if (point > heapEnd && point - heapEnd >= kLeastHeapRoom) return point;
  }
  return image.start >= spanStart + kLeastHeapRoom ? image.start : 0;
}

// Every free range above the point up to the stack, but the one the stack
// grows into; the kernel's search never reaches above that.
std::vector<HostRange> FreeRangesAbove(const std::vector<HostMapping>& mappings, uint64_t point) {
  std::vector<HostRange> ranges;
  for (size_t i = 0; i + 1 < mappings.size() && !mappings[i + 1].stack; ++i) {
    const uint64_t start = std::max(mappings[i].end, point);
    if (start < mappings[i + 1].start) ranges.push_back({start, mappings[i + 1].start});
  }
  return ranges;
}

std::string ReadWholeFile(const char* name) {
  std::string text;
  const int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[8192];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) text.clear();
      break;
    }
    text.append(buffer, size_t(n));
  }
  close(fd);
  return text;
}

}  // namespace

std::vector<HostMapping> ReadHostMappings(std::string_view listing) {
  std::vector<HostMapping> mappings;
  while (!listing.empty()) {
    const size_t newline = listing.find('\n');
    const std::string_view line = listing.substr(0, newline);
    listing.remove_prefix(newline == std::string_view::npos ? listing.size() : newline + 1);
    if (line.empty()) continue;
    const std::optional<HostMapping> mapping = ReadMappingLine(line);
    if (!mapping) return {};
    mappings.push_back(*mapping);
  }
  return mappings;
}

std::vector<HostRange> NearCodeHolds(const std::vector<HostMapping>& mappings, uint64_t code, uint64_t programBreak) {
  if (!Ascending(mappings) || std::none_of(mappings.begin(), mappings.end(), [](const HostMapping& m) { return m.stack; }))
    return {};
  const std::optional<HostRange> image = ImageAround(mappings, code);
  if (!image) return {};
  const uint64_t spanStart = code & ~(kNearCodeSpan - 1);
  const uint64_t point = PlacementPoint(*image, programBreak, spanStart, spanStart + kNearCodeSpan);
  return point != 0 ? FreeRangesAbove(mappings, point) : std::vector<HostRange>{};
}

NearCodeReservation::NearCodeReservation(uint64_t code) {
  if constexpr (kPlacesLibrariesNearCode) {
    const std::vector<HostMapping> mappings = ReadHostMappings(ReadWholeFile("/proc/self/maps"));
    for (const HostRange& range : NearCodeHolds(mappings, code, uint64_t(uintptr_t(sbrk(0))))) {
      if (!Hold(range)) {
        Release();
        return;
      }
    }
  } else {
    (void)code;
  }
}

NearCodeReservation::~NearCodeReservation() { Release(); }

bool NearCodeReservation::Hold(const HostRange& range) {
#if defined(MAP_FIXED_NOREPLACE)
  void* const wanted = reinterpret_cast<void*>(uintptr_t(range.start));
  const size_t size = size_t(range.end - range.start);
  void* const at =
      mmap(wanted, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
  if (at == MAP_FAILED) return false;
  // A kernel that does not know the flag takes the address as a hint only.
  if (at != wanted) {
    munmap(at, size);
    return false;
  }
  held_.push_back(range);
  return true;
#else
  (void)range;
  return false;
#endif
}

void NearCodeReservation::Release() {
  for (const HostRange& range : held_) munmap(reinterpret_cast<void*>(uintptr_t(range.start)), size_t(range.end - range.start));
  held_.clear();
}

}  // namespace Host
