// A boot of the linked image binds the indexicals the text and time layer
// registered, to objects of the image that work through their routines; a
// boot of the written image, which has none of them, leaves them nil.
#include <gtest/gtest.h>

#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "BuildingBlocks/Time/TextAndTimeLayer.h"
#include "Underpinnings/ObjectFramework/BootWorld.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

class TextAndTimeLayerBootTest : public ::testing::TestWithParam<BootImage> {
 protected:
  TextAndTimeLayerBootTest() {
    InstallTextAndTimeLayer();
    world.BindAgain();
  }
  ~TextAndTimeLayerBootTest() override { iDefaultCalendar = nilObject; }
  BootWorld world{GetParam()};
};

TEST_P(TextAndTimeLayerBootTest, TheCalendarIsBoundAndConvertsDates) {
  iDefaultCalendar = RAMReference(0x1234);  // whatever an earlier world left
  world.harness.PowerOn();
  if (GetParam() == BootImage::kWritten) {
    EXPECT_TRUE(iDefaultCalendar.IsNil());
    return;
  }
  ASSERT_FALSE(iDefaultCalendar.IsNil());
  EXPECT_TRUE(Object_IsIndexical(iDefaultCalendar));
  EXPECT_TRUE(Object_Implements(iDefaultCalendar, kGregorianCalendarClass));
  EXPECT_EQ(PackDate(DateIntegers{15, 12, 1993, 0}), 49336);
  DateIntegers day0;
  UnpackDate(0, day0);
  EXPECT_EQ(day0.day, 17u);
  EXPECT_EQ(day0.month, 11u);
  EXPECT_EQ(day0.year, 1858u);
  EXPECT_EQ(day0.dayOfWeek, 4u);
}

// The image's intrinsic table carries every text intrinsic, bound to the
// routine the text layer enters for it.
TEST_P(TextAndTimeLayerBootTest, TheImagesIntrinsicTableHasTheTextIntrinsicsBoundToTheirRoutines) {
  if (GetParam() == BootImage::kWritten) GTEST_SKIP() << "the written image declares no text intrinsics";
  world.harness.PowerOn();
  IntrinsicTable table = IntrinsicList();
  ASSERT_FALSE(table.IsNil());
  const auto names = TextIntrinsicNames();
  ASSERT_EQ(names.size(), 26u);
  std::vector<CodeWord> linked;
  for (const auto& [name, number] : names) {
    ASSERT_LE(number, table.Count()) << name;
    linked.push_back(table.Entry(number).code);
  }
  EnterTextIntrinsics(table);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_NE(linked[i], 0u) << names[i].first;
    EXPECT_EQ(linked[i], table.Entry(names[i].second).code) << names[i].first;
  }
}

INSTANTIATE_TEST_SUITE_P(Images, TextAndTimeLayerBootTest,
                         ::testing::Values(BootImage::kWritten, BootImage::kLinked),
                         [](const auto& info) { return std::string(BootImageName(info.param)); });

}  // namespace
