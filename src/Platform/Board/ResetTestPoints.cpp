/*
 * Holds the system's fixed table of reset points and links it into the shared list, at
 * InitResetPoints or when TheResetPoint finds its point unlisted. The points are static, so
 * emptying and refilling the list leaves their counts alone.
 */
#include "Platform/Board/ResetTestPoints.h"

#include <array>

namespace {

// Entry n - 1 names enum value n, so both orders must change together.
constexpr const char* kNames[kSystemResetPointCount] = {
    "writing volume import table entry",
    "renumbering pass 0, after",
    "renumbering pass 1, after",
    "renumbering pass 2, after",
    "renumbering pass 3, after",
    "renumbering pass 0",
    "renumbering pass 1",
    "renumbering pass 2",
    "renumbering pass 3",
    "compacting locator pages",
    "locator references marked",
    "locator reference renumbering",
    "locator reference renumbering",
    "compacting locator pages in clusters",
    "compacting locator pages",
    "marking locator references for compaction",
    "marking exceptions",
    "reseting volume import table entries",
    "locator compacting in clusters",
    "updating free locators",
    "rebuilding cluster lists",
    "backup initialization part 1",
    "backup initialization part 2",
    "backup initialization part 3",
    "backup heap",
    "backup finishing part 1",
    "backup finishing part 2",
    "backup finishing part 3",
    "restore initialization",
    "restore heap",
    "restore finished",
    "PC card integrated",
    "PC card packages activated",
    "adding cluster pages",
    "deleting cluster page",
    "allocating locator pages",
    "shrinking emergency buffer",
    "growing emergency buffer",
    "destroying cluster object",
    "removing cluster from cluster list",
};

std::array<ResetPoint, kSystemResetPointCount> gPoints;
// The list's version right after the table was last registered.
uint64_t gRegisteredAt = 0;

// Compares addresses, since two pairs of points share a name.
bool Listed(const ResetPoint& point) {
  for (ResetPoint* at = ResetPoint::First(); at != nullptr; at = at->Next())
    if (at == &point) return true;
  return false;
}

}  // namespace

const char* SystemResetPointName(SystemResetPoint which) {
  const uint32_t n = uint32_t(which);
  return n >= 1 && n <= kSystemResetPointCount ? kNames[n - 1] : nullptr;
}

ResetPoint& TheResetPoint(SystemResetPoint which) {
  ResetPoint& point = gPoints[uint32_t(which) - 1];
  // An unchanged version proves the whole table is still listed and saves the walk; gRegisteredAt
  // starts at 0 and the version at 1, so the first use always checks.
  if (ResetPoint::ListVersion() != gRegisteredAt && !Listed(point)) InitResetPoints();
  return point;
}

void InitResetPoints() {
  ResetPoint::EmptyList();
  // Of two equal names the later goes in front: a search for "compacting locator pages" answers
  // value 15, not 10.
  for (uint32_t i = 0; i < kSystemResetPointCount; ++i) gPoints[i].Register(kNames[i]);
  // Read last, because emptying and 40 registrations move the version by 41, from 1 to 42 on a
  // fresh list.
  gRegisteredAt = ResetPoint::ListVersion();
}
