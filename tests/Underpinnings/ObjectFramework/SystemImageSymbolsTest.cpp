// What the boot is told of a linked image, from the image's own symbols:
// offsets become addresses of the window the image was placed in, and a
// boot indexical the image does not define stays nil.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {

// Besides the two locators it looks for, the map carries an indexical the boot has no slot for,
// which must not stop the image from being accepted.
TEST(SystemImageSymbolsTest, TheVolumeAndTheIndexicalLocatorsAreFoundByName) {
  const Address base(0x40000000);
  const std::map<std::string, uint32_t> symbols = {
      {"_MulticodeSegment_", 0},
      {"_systemROMLocators", 0x200},
      {"_locator_indexical_System_iSystem_", 0x260},
      {"_locator_indexical_System_iInstallationQueue_", 0x2A8},
      {"_locator_indexical_System_iUnknownToTheBoot_", 0x300},
  };
  std::optional<SystemImageSymbols> found = SystemImageSymbolsAt(base, symbols);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->multicodeSegment, base);
  // Walks every slot the boot has, so a locator filed under the wrong index fails here as surely
  // as a missing one.
  for (uint32_t i = 0; i < kBootIndexicalCount; ++i) {
    SCOPED_TRACE(kBootIndexicalNames[i]);
    // An offset is added to the base, so iSystem at 0x260 is expected at 0x40000260 and
    // iInstallationQueue at 0x400002A8. The map defines no other boot indexical, so the remaining
    // slots must be nil.
    Address expected = i == kSystemIndexical             ? base + 0x260
                       : i == kInstallationQueueIndexical ? base + 0x2A8
                                                          : Address(0);
    EXPECT_EQ(found->indexicalLocators[i], expected);
  }
}

TEST(SystemImageSymbolsTest, AnImageWithoutAVolumeIsRefused) {
  // The locators alone are not enough: without _MulticodeSegment_ the result is an empty optional,
  // not a record with a nil volume.
  EXPECT_FALSE(SystemImageSymbolsAt(Address(0x40000000), {{"_systemROMLocators", 0x200}}));
}

}  // namespace

namespace {

// Indexicals the boot does not bind itself are kept by name, for the
// layers above the core that register globals for them.
TEST(SystemImageSymbolsTest, OtherIndexicalsAreKeptByName) {
  const Address base(0x40000000);
  // Two symbols are malformed on purpose: one has nothing between the prefix and the closing
  // underscore, the other has no closing underscore.
  std::optional<SystemImageSymbols> found = SystemImageSymbolsAt(base, {
                                                                           {"_MulticodeSegment_", 0},
                                                                           {"_locator_indexical_System_iSystem_", 0x260},
                                                                           {"_locator_indexical_System_iUpperOne_", 0x300},
                                                                           {"_locator_indexical_System_iUpperTwo_", 0x308},
                                                                           {"_locator_indexical_System__", 0x310},
                                                                           {"_locator_indexical_System_iNoClose", 0x318},
                                                                       });
  ASSERT_TRUE(found);
  // Of the five indexical symbols only iUpperOne and iUpperTwo count: iSystem has a slot of its
  // own, and the two malformed ones are dropped without the image being refused.
  EXPECT_EQ(found->otherIndexicalCount, 2u) << "the boot's own and malformed symbols are not others";
  EXPECT_EQ(OtherIndexicalLocator(*found, "iUpperOne"), base + 0x300);
  EXPECT_EQ(OtherIndexicalLocator(*found, "iUpperTwo"), base + 0x308);
  // A boot indexical is found through indexicalLocators and not by this lookup, which answers nil
  // for it.
  EXPECT_TRUE(OtherIndexicalLocator(*found, "iSystem").IsNil());
  // iUpper is the start of both kept names, so a lookup that compared only a prefix would wrongly
  // find one.
  EXPECT_TRUE(OtherIndexicalLocator(*found, "iUpper").IsNil());
}

TEST(SystemImageSymbolsTest, MoreOrLongerOtherIndexicalsThanTheBootKeepsAreRefusedWithAReason) {
  std::map<std::string, uint32_t> many = {{"_MulticodeSegment_", 0}};
  // Numbering from 100 keeps the numbers at three digits, so the map's string order is also their
  // numeric order and the highest number comes last. Locators lie 8 bytes apart: iMany100 at
  // 0x300, iMany101 at 0x308.
  for (uint32_t i = 0; i < kMaxImageIndexicals; ++i)
    many["_locator_indexical_System_iMany" + std::to_string(100 + i) + "_"] = 0x300 + 8 * i;
  // As many as the boot keeps are kept, the last of them too.
  std::optional<SystemImageSymbols> full = SystemImageSymbolsAt(Address(0x40000000), many);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->otherIndexicalCount, kMaxImageIndexicals);
  EXPECT_EQ(OtherIndexicalLocator(*full, "iMany" + std::to_string(100 + kMaxImageIndexicals - 1)),
            Address(0x40000300 + 8 * (kMaxImageIndexicals - 1)));
  // Added only after the full table was checked, this entry makes the same map exactly one too
  // large.
  many["_locator_indexical_System_iMany" + std::to_string(100 + kMaxImageIndexicals) + "_"] =
      0x300 + 8 * kMaxImageIndexicals;
  // One character over the limit here and exactly at the limit in the next map, to pin the
  // boundary from both sides. The prefix and closing underscore do not count towards the length.
  std::map<std::string, uint32_t> longName = {
      {"_MulticodeSegment_", 0},
      {"_locator_indexical_System_" + std::string(kMaxImageIndexicalName + 1, 'x') + "_", 0x300}};
  std::map<std::string, uint32_t> longest = {
      {"_MulticodeSegment_", 0}, {"_locator_indexical_System_" + std::string(kMaxImageIndexicalName, 'x') + "_", 0x300}};
  std::string error;
  EXPECT_FALSE(SystemImageSymbolsAt(Address(0x40000000), many, &error));
  EXPECT_NE(error.find("one more than the boot keeps"), std::string::npos) << error;
  // Emptied so that the next search cannot be satisfied by text left from the refusal before.
  error.clear();
  EXPECT_FALSE(SystemImageSymbolsAt(Address(0x40000000), longName, &error));
  EXPECT_NE(error.find("too long a name"), std::string::npos) << error;
  std::optional<SystemImageSymbols> kept = SystemImageSymbolsAt(Address(0x40000000), longest);
  ASSERT_TRUE(kept);
  EXPECT_EQ(OtherIndexicalLocator(*kept, std::string(kMaxImageIndexicalName, 'x')), Address(0x40000300));
}

// The registration table: what the boot binds for the layers above it.
TEST(ImageIndexicalRegistrationTest, ABootNameAnEmptyOrOverlongNameOrNoGlobalRegistersNothingOfTheCall) {
  // Static because a registered entry holds the address of its global, and the table outlives the
  // test that filled it.
  static RAMReference first, second;
  const std::string tooLong(kMaxImageIndexicalName + 1, 'y');
  const struct {
    const char* name;
    RAMReference* global;
  } refused[] = {{"iSystem", &second}, {"", &second}, {tooLong.c_str(), &second}, {"iRegistrationNoGlobal", nullptr}};
  // Each call puts a good entry before the bad one. The unchanged size shows that the good one was
  // not left registered when the call was refused.
  for (const auto& row : refused) {
    SCOPED_TRACE(row.name);
    // The table is shared by the tests of this process, so sizes are compared with what was there
    // before and never with fixed numbers.
    const size_t before = RegisteredImageIndexicals().size();
    const ImageIndexical call[] = {{"iRegistrationFine", &first}, {row.name, row.global}};
    EXPECT_FALSE(RegisterImageIndexicals(call));
    EXPECT_EQ(RegisteredImageIndexicals().size(), before);
  }
}

// A registration past the table's end is refused whole, and loudly.
TEST(ImageIndexicalRegistrationTest, ARegistrationPastTheTablesEndRegistersNothingAndFailsACheck) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps no checks";
  static RAMReference global;
  const size_t before = RegisteredImageIndexicals().size();
  std::vector<std::string> names;
  // The upper bound is inclusive, which gives one name more than there is room for: with 3 of 8
  // places taken, i runs from 3 to 8 and makes 6 names for 5 places.
  for (size_t i = before; i <= kMaxImageIndexicals; ++i) names.push_back("iRegistrationPastTheEnd" + std::to_string(i));
  std::vector<ImageIndexical> call;
  // The pointers are taken only once names is complete, since a growing vector moves its strings
  // and could leave earlier pointers dangling.
  for (const std::string& name : names) call.push_back({name.c_str(), &global});
  const size_t checks = FailedChecksReported().size();
  EXPECT_FALSE(RegisterImageIndexicals(call));
  EXPECT_EQ(RegisteredImageIndexicals().size(), before);
  // Exactly one check fails for the whole call, not one for each entry.
  EXPECT_EQ(FailedChecksReported().size(), checks + 1);
}

TEST(ImageIndexicalRegistrationTest, ANameRegisteredAgainTakesTheNewerGlobal) {
  static RAMReference first, second;
  const ImageIndexical once[] = {{"iRegistrationTwice", &first}};
  const ImageIndexical again[] = {{"iRegistrationTwice", &second}};
  ASSERT_TRUE(RegisterImageIndexicals(once));
  // Taken after the first registration, so an equal size later means the entry was replaced and
  // not appended.
  const size_t count = RegisteredImageIndexicals().size();
  ASSERT_TRUE(RegisterImageIndexicals(again));
  EXPECT_EQ(RegisteredImageIndexicals().size(), count);
  size_t found = 0;
  // Compared as text, since equal names need not share one address.
  for (const ImageIndexical& entry : RegisteredImageIndexicals())
    if (std::string_view(entry.name) == "iRegistrationTwice") {
      ++found;
      EXPECT_EQ(entry.global, &second);
    }
  // Also guards the loop above, whose check of the global would pass unseen if no entry matched.
  EXPECT_EQ(found, 1u);
}

}  // namespace
