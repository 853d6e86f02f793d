/*
 * Enters runs of abbreviated classes in the class list under consecutive class numbers, then
 * checks the result code and what a lookup by number returns. The fixture makes the objects in its
 * own cluster world and hands over only the address of the first locator and a count.
 */
#include "Underpinnings/ObjectFramework/AbbreviatedClass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"

namespace {

// Abbreviations on consecutive locators, as a package's classes arrive: a
// count byte of fixed words, then their formats two to a byte.
class AbbreviatedClassListTest : public ::testing::Test {
 protected:
  // For example, {0x02, 0x4D} describes two fixed words whose formats are the two nibbles of 0x4D.
  std::vector<RAMReference> Abbreviations(const std::vector<uint8_t>& formatBytes, uint32_t n) {
    std::vector<RAMReference> made;
    for (uint32_t i = 0; i < n; ++i) {
      RAMReference a = world.classes.World().NewObject(kAbbreviatedClassClass, uint32_t(formatBytes.size()));
      for (uint32_t b = 0; b < formatBytes.size(); ++b) Board::Store8(Locator::Of(a).BlockPointer() + b, formatBytes[b]);
      made.push_back(a);
    }
    // The list steps from locator to locator by address, so the n locators must lie 8 bytes apart
    // with no gap.
    for (uint32_t i = 1; i < n; ++i) EXPECT_EQ(made[i].Value(), made[0].Value() + 8 * i);
    return made;
  }
  static AddAbbreviatedClassResult Add(uint32_t first, RAMReference at, uint32_t count) {
    return AddAbbreviatedClassesToAbbreviatedClassList(ClassNumber(first), LocatorAddressOf(at), count);
  }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
};

TEST_F(AbbreviatedClassListTest, EachResultCodeHasItsCase) {
  std::vector<RAMReference> two = Abbreviations({0x02, 0x4D}, 2);
  std::vector<RAMReference> same = Abbreviations({0x02, 0x4D}, 2);
  std::vector<RAMReference> other = Abbreviations({0x01, 0x40}, 1);
  struct Case {
    const char* name;
    uint32_t first;
    RAMReference at;
    uint32_t count;
    AddAbbreviatedClassResult result;
  };
  // The rows share one list and must run in this order: "two new ones" fills 1390 and 1391, and
  // the three rows after it are judged against those entries. Starting at 65535 with a count of 2
  // would need class number 65536.
  const Case cases[] = {
      {"no first class", 0, two[0], 2, kClassesAdded},
      {"no classes", 1390, two[0], 0, kClassesAdded},
      {"beyond the last class number", 65535, two[0], 2, kUnexpectedClassNumber},
      {"too many", 1, two[0], 65536, kUnexpectedClassNumber},
      {"two new ones", 1390, two[0], 2, kClassesAdded},
      {"the same again", 1390, two[0], 2, kClassesExist},
      {"equal ones on other locators", 1390, same[0], 2, kClassesExist},
      {"a different one for a class that has one", 1391, other[0], 1, kClassesExistButDontMatch},
  };
  for (const Case& c : cases) EXPECT_EQ(Add(c.first, c.at, c.count), c.result) << c.name;
  // The first entries stay in place: neither the equal classes on other locators nor the
  // mismatching one replaced them.
  EXPECT_EQ(Object_AbbreviatedClassFromNumber(ClassNumber(1390)), two[0]);
  EXPECT_EQ(Object_AbbreviatedClassFromNumber(ClassNumber(1391)), two[1]);
}

TEST_F(AbbreviatedClassListTest, AnUnattachedLocatorIsSkippedAndTheListGrows) {
  std::vector<RAMReference> three = Abbreviations({0x01, 0xD0}, 3);
  // Deleting the middle locator leaves a hole, not a shift: 1501 stays nil and the third
  // abbreviation still goes to 1502, because the class number follows the position in the run.
  Locator::Of(three[1]).MakeDeleted();
  EXPECT_EQ(Add(1500, three[0], 3), kClassesAdded);
  EXPECT_EQ(Object_AbbreviatedClassFromNumber(ClassNumber(1500)), three[0]);
  EXPECT_TRUE(Object_AbbreviatedClassFromNumber(ClassNumber(1501)).IsNil());
  EXPECT_EQ(Object_AbbreviatedClassFromNumber(ClassNumber(1502)), three[2]);
}

}  // namespace
