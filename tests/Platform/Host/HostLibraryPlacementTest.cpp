// Where the host loader puts a library: the ranges held while it loads
// (worked out from listings of mappings), and in this process a library
// loaded through the host lands in the program's span, answers its entry
// point, leaves nothing held, and still loads when nothing can be held.
#include "Platform/Host/HostLibraryPlacement.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Host/HostFile.h"

namespace {

namespace fs = std::filesystem;
using Host::HostMapping;
using Host::HostRange;

constexpr uint64_t kMiB = uint64_t(1) << 20;
// The start of a span, as a program's image might lie in it.
constexpr uint64_t S = 0x554000000000;
constexpr uint64_t kSpanEnd = S + 0x2000000000;

const HostMapping kLibraryA{0x7f0000000000, 0x7f0000100000};
const HostMapping kLibraryB{0x7f0000200000, 0x7f0000300000};
const HostMapping kStack{0x7ffd00000000, 0x7ffd00021000, true};
const HostMapping kVsyscall{0xffffffffff600000, 0xffffffffff601000};
// The free ranges of the mmap area those leave: the gap between the
// libraries; the one below the stack is never held.
const HostRange kBetweenLibraries{0x7f0000100000, 0x7f0000200000};

struct PlacementCase {
  const char* what;
  std::vector<HostMapping> mappings;
  uint64_t code, programBreak;
  std::vector<HostRange> holds;
};

TEST(HostLibraryPlacementTest, TheHeldRangesLeaveTheHighestFreeRangeInTheProgramsSpan) {
  const std::vector<HostMapping> image{{S + 0x10000000, S + 0x10400000}, {S + 0x10400000, S + 0x11000000},
                                       {S + 0x11000000, S + 0x11200000}};
  const HostMapping heap{S + 0x13000000, S + 0x13100000};
  auto with = [](std::vector<HostMapping> mappings, std::vector<HostMapping> more) {
    mappings.insert(mappings.end(), more.begin(), more.end());
    return mappings;
  };
  const std::vector<HostMapping> typical = with(image, {heap, kLibraryA, kLibraryB, kStack, kVsyscall});
  const PlacementCase cases[] = {
      {"the heap's room above the break, then every free range up to the one below the stack", typical,
       S + 0x10500000, S + 0x13100000, {{S + 0x113000000, kLibraryA.start}, kBetweenLibraries}},
      {"the break counts where nothing is mapped yet, and the point keeps to 2 MiB",
       with(image, {kLibraryA, kLibraryB, kStack}), S + 0x10500000, S + 0x12434567,
       {{S + 0x112400000, kLibraryA.start}, kBetweenLibraries}},
      {"a break below the image does not count", with(image, {kLibraryA, kLibraryB, kStack}), S + 0x10500000, 0x1000,
       {{S + 0x111200000, kLibraryA.start}, kBetweenLibraries}},
      {"a mapping across the point: the holds begin past it",
       with(image, {heap, {S + 0x112F00000, S + 0x113100000}, kLibraryA, kLibraryB, kStack}), S + 0x10500000,
       S + 0x13100000, {{S + 0x113100000, kLibraryA.start}, kBetweenLibraries}},
      {"the room is halved near the span's end",
       {{S + 0x1FB0000000, S + 0x1FB0200000}, {S + 0x1FBFF00000, S + 0x1FC0000000}, kLibraryA, kStack},
       S + 0x1FB0100000, S + 0x1FC0000000, {{S + 0x1FE0000000, kLibraryA.start}}},
      {"with less than the least room above the heap, the library goes below the image",
       {{S + 0x1FF0000000, S + 0x1FF0200000}, {S + 0x1FF9B00000, kSpanEnd - 100 * kMiB}, kLibraryA, kLibraryB, kStack},
       S + 0x1FF0100000, kSpanEnd - 100 * kMiB,
       {{S + 0x1FF0200000, S + 0x1FF9B00000}, {kSpanEnd - 100 * kMiB, kLibraryA.start}, kBetweenLibraries}},
      {"an image across the span's end: below it",
       {{S + 0x1FFFF00000, kSpanEnd + 0x100000}, kLibraryA, kStack}, S + 0x1FFFF80000, 0,
       {{kSpanEnd + 0x100000, kLibraryA.start}}},
      {"no room above the heap nor below the image: nothing held",
       {{S + 0x100000, S + 0x300000}, {S + 0x1FFA000000, kSpanEnd - 64 * kMiB}, kLibraryA, kStack}, S + 0x200000,
       kSpanEnd - 64 * kMiB, {}},
      {"no stack among the mappings: nothing held", with(image, {heap, kLibraryA, kLibraryB}), S + 0x10500000,
       S + 0x13100000, {}},
      {"code outside every mapping: nothing held", typical, S + 0x11200000, S + 0x13100000, {}},
      {"mappings out of order: nothing held", with(image, {heap, kLibraryB, kLibraryA, kStack}), S + 0x10500000,
       S + 0x13100000, {}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Host::NearCodeHolds(c.mappings, c.code, c.programBreak), c.holds);
  }
}

TEST(HostLibraryPlacementTest, MappingsAreReadFromTheKernelsListing) {
  const std::vector<HostMapping> mappings = Host::ReadHostMappings(
      "555555554000-555555556000 r--p 00000000 fe:00 1234                       a program with spaces\n"
      "555555556000-55555555a000 r-xp 00002000 fe:00 1234                       a program with spaces\n"
      "7f0000000000-7f0000021000 rw-p 00000000 00:00 0 \n"
      "7ffd00000000-7ffd00021000 rw-p 00000000 00:00 0                          [stack]\n"
      "ffffffffff600000-ffffffffff601000 --xp 00000000 00:00 0                  [vsyscall]\n");
  ASSERT_EQ(mappings.size(), 5u);
  const uint64_t expected[][2] = {{0x555555554000, 0x555555556000},
                                  {0x555555556000, 0x55555555a000},
                                  {0x7f0000000000, 0x7f0000021000},
                                  {0x7ffd00000000, 0x7ffd00021000},
                                  {0xffffffffff600000, 0xffffffffff601000}};
  for (size_t i = 0; i < mappings.size(); ++i) {
    EXPECT_EQ(mappings[i].start, expected[i][0]) << i;
    EXPECT_EQ(mappings[i].end, expected[i][1]) << i;
    EXPECT_EQ(mappings[i].stack, i == 3) << i;
  }
  for (const char* bad : {"55555555x000-555555556000 r--p 00000000 fe:00 1 a\n", "555555556000 r--p\n",
                          "555555556000-555555554000 r--p 00000000 fe:00 1 a\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(Host::ReadHostMappings(bad).empty());
  }
}

uint64_t ProgramCode() { return uint64_t(reinterpret_cast<uintptr_t>(&Host::LoadHostLibrary)); }

std::string ReadMaps() {
  std::ifstream in("/proc/self/maps");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the placement would hold in this process now.
std::vector<HostRange> HoldsNow() {
  return Host::NearCodeHolds(Host::ReadHostMappings(ReadMaps()), ProgramCode(), uint64_t(uintptr_t(sbrk(0))));
}

// The holds read before a load, less the lowest 2 MiB: the break may grow
// across a 2 MiB line between that reading and the load's own, and the load
// then holds from one step higher and puts the library in that step.
std::vector<HostRange> AboveThePointsNextStep(std::vector<HostRange> holds) {
  constexpr uint64_t kStep = 2 * kMiB;
  if (!holds.empty()) {
    holds.front().start += std::min(kStep, holds.front().end - holds.front().start);
    if (holds.front().start == holds.front().end) holds.erase(holds.begin());
  }
  return holds;
}

// The heap may grow into a range held above it (where the library has to
// go below the program, its room is held too), so its mapping is left out.
bool SomeMappingOverlaps(const std::vector<HostRange>& ranges) {
  const uint64_t programBreak = uint64_t(uintptr_t(sbrk(0)));
  for (const HostMapping& m : Host::ReadHostMappings(ReadMaps())) {
    if (m.start < programBreak && programBreak <= m.end) continue;
    for (const HostRange& r : ranges)
      if (m.start < r.end && r.start < m.end) return true;
  }
  return false;
}

// Loads a copy of the tests' library under its own name (a library loaded
// once stays where it was put) and calls its entry point.
class LoadedLibraryTest : public ::testing::Test {
 protected:
  LoadedLibraryTest() : folder_(fs::temp_directory_path() / ("hostplacement-" + std::to_string(getpid()))) {
    fs::create_directories(folder_);
  }
  ~LoadedLibraryTest() override {
    for (void* module : modules_) Host::FreeHostLibrary(module);
    fs::remove_all(folder_);
  }

  // The entry point of a fresh copy, null when it did not load.
  using Answer = int (*)(int);
  Answer LoadCopy(const char* name) {
    const fs::path copy = folder_ / name;
    fs::copy_file(TAVEL_HOST_LOADED_LIBRARY, copy);
    const Host::Result<void*> module = Host::LoadHostLibrary(copy.c_str());
    if (!module) return nullptr;
    modules_.push_back(module.value());
    const Host::Result<void*> entry = Host::HostProcAddress(module.value(), "HostLoadedLibraryAnswer");
    return entry ? reinterpret_cast<Answer>(entry.value()) : nullptr;
  }

  static bool InProgramsSpan(Answer entry) {
    return (uint64_t(reinterpret_cast<uintptr_t>(entry)) ^ ProgramCode()) < Host::kNearCodeSpan;
  }

 private:
  fs::path folder_;
  std::vector<void*> modules_;
};

TEST_F(LoadedLibraryTest, LibrariesLoadInTheProgramsSpanAndAnswer) {
  for (const char* name : {"first.so", "second.so"}) {
    SCOPED_TRACE(name);
    const std::vector<HostRange> holds = HoldsNow();
    const Answer answer = LoadCopy(name);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(35), 42);
    if (!Host::kPlacesLibrariesNearCode) continue;
    EXPECT_FALSE(holds.empty()) << "this process's layout leaves room near its code";
    EXPECT_TRUE(InProgramsSpan(answer)) << std::hex << reinterpret_cast<uintptr_t>(answer) << " from " << ProgramCode();
    EXPECT_FALSE(SomeMappingOverlaps(AboveThePointsNextStep(holds))) << "every held range is given back";
  }
}

// A limit on the address space that leaves the mappings of now and `more`.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(uint64_t more) {
    getrlimit(RLIMIT_AS, &old_);
    std::ifstream status("/proc/self/status");
    std::string word;
    uint64_t kib = 0;
    while (status >> word)
      if (word == "VmSize:" && status >> kib) break;
    const rlimit limit{rlim_t(kib * 1024 + more), old_.rlim_max};
    set_ = kib != 0 && setrlimit(RLIMIT_AS, &limit) == 0;
  }
  ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &old_); }
  bool Set() const { return set_; }

 private:
  rlimit old_{};
  bool set_ = false;
};

uint64_t TotalSize(const std::vector<HostRange>& ranges) {
  uint64_t total = 0;
  for (const HostRange& r : ranges) total += r.end - r.start;
  return total;
}

TEST_F(LoadedLibraryTest, ALibraryLoadsWhenNothingCanBeHeld) {
  if (!Host::kPlacesLibrariesNearCode) GTEST_SKIP() << "this build loads libraries where the loader puts them";
  const AddressSpaceLimit limit(128 * kMiB);
  ASSERT_TRUE(limit.Set());
  EXPECT_FALSE(Host::NearCodeReservation(ProgramCode()).Holds());
  const Answer answer = LoadCopy("unheld.so");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(1), 8);
}

TEST_F(LoadedLibraryTest, ALibraryThatCannotLoadBesideTheHoldsLoadsWithout) {
  if (!Host::kPlacesLibrariesNearCode) GTEST_SKIP() << "this build loads libraries where the loader puts them";
  // Room for the holds and a little more, less than the library's mapping:
  // the loader's mapping fails while they are held.
  const std::vector<HostRange> holds = HoldsNow();
  ASSERT_FALSE(holds.empty());
  const AddressSpaceLimit limit(TotalSize(holds) + 8 * kMiB);
  ASSERT_TRUE(limit.Set());
  {
    const Host::NearCodeReservation reservation(ProgramCode());
    ASSERT_TRUE(reservation.Holds());
  }
  const Answer answer = LoadCopy("retried.so");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(2), 9);
}

TEST_F(LoadedLibraryTest, AHoldThatFailsGivesBackTheHoldsTakenBeforeIt) {
  if (!Host::kPlacesLibrariesNearCode) GTEST_SKIP() << "this build loads libraries where the loader puts them";
  // A free range of 32 MiB between two mappings above the heap, and a limit
  // that leaves room for every range below it but not for it.
  char* const block =
      static_cast<char*>(mmap(nullptr, 96 * kMiB, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
  ASSERT_NE(block, MAP_FAILED);
  munmap(block + 32 * kMiB, 32 * kMiB);
  const HostRange hole{uint64_t(reinterpret_cast<uintptr_t>(block + 32 * kMiB)),
                       uint64_t(reinterpret_cast<uintptr_t>(block + 64 * kMiB))};
  const std::vector<HostRange> holds = HoldsNow();
  std::vector<HostRange> before;
  for (const HostRange& r : holds)
    if (r.start < hole.start) before.push_back(r);
  EXPECT_FALSE(before.empty());
  EXPECT_NE(std::find(holds.begin(), holds.end(), hole), holds.end());
  {
    const AddressSpaceLimit limit(TotalSize(before) + 16 * kMiB);
    ASSERT_TRUE(limit.Set());
    EXPECT_FALSE(Host::NearCodeReservation(ProgramCode()).Holds());
  }
  EXPECT_FALSE(SomeMappingOverlaps(before));
  munmap(block, 32 * kMiB);
  munmap(block + 64 * kMiB, 32 * kMiB);
}

}  // namespace
