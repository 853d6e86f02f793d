// The range map's self-test: four maps driven with 2000 random operations,
// each answer compared with an emulation over a fixed partition of the
// number space into eight ranges. Every operation only ever touches whole
// ranges of the partition, so one word per range (0 unmapped, v + 1 mapped
// to v) describes a map completely. Discrepancies are reported as failed
// checks and the test goes on.
//
// The emulation is a template over the map so that a test can run it over
// a deliberately broken map and see the breakage reported.
#pragma once

#include <cstdint>
#include <utility>

#include "Underpinnings/DataStructures/Assertion.h"
#include "Underpinnings/DataStructures/DataStructureTestServices.h"
#include "Underpinnings/DataStructures/RangeMap.h"

// Runs the whole test over RangeMap, drawing from the services' generator
// (which it does not reseed).
void TestRangeMap(const DataStructureTestServices& services);

namespace range_map_tests {

inline constexpr const char* kSourceFile = "Underpinnings/DataStructures/RangeMapTests";
inline constexpr uint32_t nEmulatedRanges = 8;
inline constexpr uint32_t kIterations = 2000;

struct EmulatedRange {
  uint32_t begin, end;
};
inline constexpr EmulatedRange emulatedRanges[nEmulatedRanges] = {
    {0, 0}, {1, 1}, {2, 2}, {3, 7}, {8, 0x7FFFFFFF}, {0x80000000, 0x80000000}, {0x80000001, 0xFFFFFFFE},
    {0xFFFFFFFF, 0xFFFFFFFF}};

inline uint32_t B(uint32_t i) { return emulatedRanges[i].begin; }
inline uint32_t E(uint32_t i) { return emulatedRanges[i].end; }

inline void Check(bool holds, const char* text, int line) {
  if (!holds) ReportFailedAssertion(text, kSourceFile, line);
}
#define RANGE_MAP_TEST_CHECK(condition, text) range_map_tests::Check(static_cast<bool>(condition), text, __LINE__)

template <class Map>
struct EmulatedRangeMap {
  uint32_t emulatedMap[nEmulatedRanges] = {};
  Map map;

  bool AnyMapped(uint32_t a, uint32_t b) const {
    for (uint32_t i = a; i <= b; ++i)
      if (emulatedMap[i] != 0) return true;
    return false;
  }
  void Set(uint32_t a, uint32_t b, uint32_t word) {
    for (uint32_t i = a; i <= b; ++i) emulatedMap[i] = word;
  }

  // The map's validity, then the emulation rebuilt from its nodes.
  void Validate() const {
    RANGE_MAP_TEST_CHECK(map.validate(), "map.validate()");
    uint32_t emulatedMap2[nEmulatedRanges] = {};
    for (const RangeMap::Node* node = map.firstNode(); node; node = node->nextNode()) {
      uint32_t begin = 0, end = 0;
      while (begin < nEmulatedRanges && B(begin) != node->value.srcBegin) ++begin;
      while (end < nEmulatedRanges && E(end) != node->value.srcEnd) ++end;
      RANGE_MAP_TEST_CHECK(begin < nEmulatedRanges && end < nEmulatedRanges,
                           "begin<nEmulatedRanges && end<nEmulatedRanges");
      if (begin < nEmulatedRanges && end < nEmulatedRanges)
        for (uint32_t i = begin; i <= end; ++i) emulatedMap2[i] = node->value.value + 1;
    }
    for (uint32_t i = 0; i < nEmulatedRanges; ++i)
      RANGE_MAP_TEST_CHECK(emulatedMap[i] == emulatedMap2[i], "emulatedMap[i] == emulatedMap2[i]");
  }
};

// The runs an EachRangeIn walk over ranges next ... last should report.
template <class Map>
struct SeenRangesEmulator {
  const EmulatedRangeMap<Map>* erm;
  uint32_t next, last;

  bool NextRun(uint32_t& beginB, uint32_t& endB, uint32_t& valueB, bool& mappedB) {
    if (next > last) return false;
    beginB = B(next);
    uint32_t v = erm->emulatedMap[next];
    while (next <= last && erm->emulatedMap[next] == v) ++next;
    endB = E(next - 1);
    valueB = v - 1;
    mappedB = v != 0;
    return true;
  }
  bool seenAllRanges() const { return next > last; }
};

// The probed number of range a: its first, middle or last number.
inline uint32_t PointIn(const DataStructureTestServices& services, uint32_t a) {
  switch (services.Below(3)) {
    case 0:
      return B(a);
    case 1:
      return B(a) + (E(a) - B(a)) / 2;
    default:
      return E(a);
  }
}

template <class Map>
void MapCheck(const DataStructureTestServices& services, const EmulatedRangeMap<Map>& erm, uint32_t a) {
  uint32_t x = PointIn(services, a);
  uint32_t valueA = 0;
  bool resultA = erm.map.Map(x, valueA);
  bool resultB = erm.emulatedMap[a] != 0;
  uint32_t valueB = erm.emulatedMap[a] - 1;
  RANGE_MAP_TEST_CHECK(resultA == resultB && (!resultA || valueA == valueB),
                       "resultA == resultB && (!resultA || valueA==valueB)");
}

template <class Map>
void RunRangeMapEmulation(const DataStructureTestServices& services) {
  EmulatedRangeMap<Map> maps[4];
  for (uint32_t counter = kIterations; counter >= 1; --counter) {
    uint32_t w = services.Below(4);
    uint32_t a = services.Below(nEmulatedRanges), b = services.Below(nEmulatedRanges);
    if (a > b) std::swap(a, b);
    if (a == 0 && b == 7) b = 6;
    EmulatedRangeMap<Map>& erm = maps[w];
    uint32_t k = services.Below(35);
    if (k <= 7) {
      uint32_t value = services.Below(4);
      bool resultA = erm.map.AddRange(B(a), E(b) - B(a) + 1, value);
      bool resultB = erm.AnyMapped(a, b);
      erm.Set(a, b, value + 1);
      RANGE_MAP_TEST_CHECK(resultA == resultB, "resultA == resultB");
    } else if (k <= 10) {
      bool resultA = erm.map.RemoveRange(B(a), E(b) - B(a) + 1);
      bool resultB = erm.AnyMapped(a, b);
      erm.Set(a, b, 0);
      RANGE_MAP_TEST_CHECK(resultA == resultB, "resultA == resultB");
    } else if (k <= 13) {
      MapCheck(services, erm, a);
    } else if (k <= 15) {
      bool resultA = erm.map.TestRange(B(a), E(b) - B(a) + 1);
      bool resultB = erm.AnyMapped(a, b);
      RANGE_MAP_TEST_CHECK(resultA == resultB, "resultA == resultB");
    } else if (k <= 19) {
      uint32_t x = PointIn(services, a);
      uint32_t beginA = 0, endA = 0, valueA = 0;
      bool resultA = erm.map.EnclosingRange(x, beginA, endA, valueA);
      uint32_t v = erm.emulatedMap[a];
      bool resultB = v != 0;
      uint32_t lo = a, hi = a;
      while (lo > 0 && erm.emulatedMap[lo - 1] == v) --lo;
      while (hi < nEmulatedRanges - 1 && erm.emulatedMap[hi + 1] == v) ++hi;
      uint32_t beginB = B(lo), endB = E(hi), valueB = v - 1;
      RANGE_MAP_TEST_CHECK(resultA == resultB && beginA == beginB && endA == endB && (!resultA || valueA == valueB),
                           "resultA == resultB && beginA == beginB && endA == endB && (!resultA || valueA==valueB)");
    } else if (k <= 21) {
      bool resultA = erm.map.empty();
      bool resultB = !erm.AnyMapped(0, nEmulatedRanges - 1);
      RANGE_MAP_TEST_CHECK(resultA == resultB, "resultA == resultB");
    } else if (k == 22) {
      erm.map.clear();
      erm.Set(0, nEmulatedRanges - 1, 0);
    } else if (k <= 24) {
      EmulatedRangeMap<Map>& other = maps[services.Below(4)];
      erm.map.Merge(other.map);
      for (uint32_t i = 0; i < nEmulatedRanges; ++i)
        if (other.emulatedMap[i] != 0) erm.emulatedMap[i] = other.emulatedMap[i];
    } else if (k <= 30) {
      EmulatedRangeMap<Map>& other = maps[services.Below(4)];
      for (uint32_t i = 0; i < nEmulatedRanges; ++i) erm.emulatedMap[i] = other.emulatedMap[i];
      erm.map = other.map;
      MapCheck(services, erm, a);
      MapCheck(services, other, b);
    } else if (k <= 34) {
      SeenRangesEmulator<Map> sre{&erm, a, b};
      bool resultA = erm.map.EachRangeIn(
          B(a), E(b),
          [](uint32_t begin, uint32_t end, uint32_t value, void* p) -> uint8_t {
            uint32_t beginB = 0, endB = 0, valueB = 0;
            bool mappedB = false;
            bool resultB = static_cast<SeenRangesEmulator<Map>*>(p)->NextRun(beginB, endB, valueB, mappedB);
            RANGE_MAP_TEST_CHECK(resultB && mappedB && begin == beginB && end == endB && value == valueB,
                                 "resultB && mappedB && begin==beginB && end==endB && value==valueB");
            return 1;
          },
          &sre,
          [](uint32_t begin, uint32_t end, void* p) -> uint8_t {
            uint32_t beginB = 0, endB = 0, valueB = 0;
            bool mappedB = false;
            bool resultB = static_cast<SeenRangesEmulator<Map>*>(p)->NextRun(beginB, endB, valueB, mappedB);
            RANGE_MAP_TEST_CHECK(resultB && !mappedB && begin == beginB && end == endB,
                                 "resultB && !mappedB && begin==beginB && end==endB");
            return 1;
          },
          &sre);
      RANGE_MAP_TEST_CHECK(resultA && sre.seenAllRanges(), "resultA && sre.seenAllRanges()");
    } else {
      RANGE_MAP_TEST_CHECK(false, "false");
    }
    for (const EmulatedRangeMap<Map>& m : maps) m.Validate();
    if (counter % 256 == 0) services.Busy();
  }
}

}  // namespace range_map_tests
