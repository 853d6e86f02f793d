// Where a host library goes when the host loads it: beside the program's own
// code. An indirect call between the program and a library predicts at full
// speed only while both lie in one 128 GiB-aligned span (measured: equal
// address bits from bit 37 up, whatever the distance between them); left
// alone, the loader maps a library terabytes away and each such call costs
// about a nanosecond more.
//
// The loader maps a library without a wanted address, and the kernel puts
// it in the highest free range below its mapping base that fits. So while a
// library loads, the free ranges above a point near the program are held
// (inaccessible, not committed): the highest free range left lies just
// below that point, above the heap's room to grow and within the program's
// span. A step that fails leaves the plain load.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Host {

inline constexpr uint64_t kNearCodeSpan = uint64_t(1) << 37;
// The room left free above the program's heap for the break to grow into
// (past it the heap goes on in mappings of its own), and the least room
// that a placement above the heap may leave before it goes below the
// program instead.
inline constexpr uint64_t kHeapRoom = uint64_t(4) << 30;
inline constexpr uint64_t kLeastHeapRoom = uint64_t(64) << 20;

// Whether this build places libraries at all: not on a 32-bit host (where
// every address is in one span) and not under a sanitizer, which keeps a
// layout of its own.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(hwaddress_sanitizer)
#define TAVEL_HOST_SANITIZED_LAYOUT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_HWADDRESS__)
#define TAVEL_HOST_SANITIZED_LAYOUT 1
#endif
#if UINTPTR_MAX > 0xFFFFFFFFu && defined(__linux__) && !defined(TAVEL_HOST_SANITIZED_LAYOUT)
inline constexpr bool kPlacesLibrariesNearCode = true;
#else
inline constexpr bool kPlacesLibrariesNearCode = false;
#endif

// [start, end) of the host's address space.
struct HostRange {
  uint64_t start = 0, end = 0;
  bool operator==(const HostRange&) const = default;
};

// One mapping of the host's address space; the one that is the main
// thread's stack is marked (it grows down into the free range below it).
struct HostMapping {
  uint64_t start = 0, end = 0;
  bool stack = false;
};

// The mappings of a listing in the form of the kernel's per-process maps
// file, in its order (ascending); empty when a line does not read.
std::vector<HostMapping> ReadHostMappings(std::string_view listing);

// The free ranges to hold so that the next mapping without a wanted address
// lands in the span of `code`, given the host's mappings in ascending order
// and the program's break: every free range above the point chosen, but the
// one below the stack. The point is the heap's end (or the end of the image
// that holds `code`, if higher) plus the heap's room, halved while it would
// leave the span; when that leaves less than the least room, the start of
// the image, so that the library goes below it. Empty when no point in the
// span is left, or `code` or the stack is not among the mappings.
std::vector<HostRange> NearCodeHolds(const std::vector<HostMapping>& mappings, uint64_t code, uint64_t programBreak);

// Holds the ranges NearCodeHolds gives for this process and `code` from its
// construction to its destruction, or nothing at all: when this build does
// not place libraries, the mappings cannot be read, or any range cannot be
// held exactly where it was found free (another thread may map memory
// meanwhile), every range it took is given back at once.
class NearCodeReservation {
 public:
  explicit NearCodeReservation(uint64_t code);
  ~NearCodeReservation();
  NearCodeReservation(const NearCodeReservation&) = delete;
  NearCodeReservation& operator=(const NearCodeReservation&) = delete;

  bool Holds() const { return !held_.empty(); }

 private:
  bool Hold(const HostRange& range);
  void Release();

  std::vector<HostRange> held_;
};

}  // namespace Host
