// A view's colours by part on the linked image: a new view is drawn black
// on white, the body and alternate colours are the view's own words, and
// the shadow part of a view without a shadow falls back to the body's.
#include <gtest/gtest.h>

#include "Environments/Windows/SimulatedDevice.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/ViewFramework/ViewColors.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

class LinkedImageViewColorTest : public ::testing::Test {
 protected:
  LinkedImageViewColorTest() {
    PowerOnSimulatedDevice();
    const NewViewableParameters parameters{0, {0, 0}};
    view = Object_NewTransient(kViewableClass, HostWord(&parameters));
  }
  ~LinkedImageViewColorTest() override { PowerOffSimulatedDevice(); }

  uint32_t PartColor(int32_t part) {
    return uint32_t(ObjectMethod(view.Value(), operation_PartColor, Arguments(uint32_t(part))));
  }
  static void StoreWord(RAMReference object, uint32_t offset, uint32_t word) {
    Board::Store32(BeginModifyFlavor(object) + offset, word);
    Object_EndModifyFields(object);
  }

  SimulatorWorld world_;
  RAMReference view;
};

TEST_F(LinkedImageViewColorTest, ANewViewIsBlackOnWhiteAndEachPartAnswersItsOwnWord) {
  EXPECT_EQ(PartColor(3), 0xFF000000u);
  EXPECT_EQ(PartColor(1), 0xFFFFFFFFu);
  StoreWord(view, _Viewable_color_fixedOffset_, 0xFF123456);
  StoreWord(view, _Viewable_altColor_fixedOffset_, 0x80654321);
  struct Row {
    int32_t part;
    uint32_t colour;
  } rows[] = {{1, 0xFF123456}, {3, 0x80654321}, {0, 0xFF123456}, {2, 0xFF123456},
              {-1, 0xFF123456}, {7, 0xFF123456}, {-3, 0xFF123456}};
  for (const Row& row : rows) EXPECT_EQ(PartColor(row.part), row.colour) << row.part;
  EXPECT_EQ(uint32_t(ObjectMethod(view.Value(), operation_BalloonColor)), 0xFF123456u);
}

}  // namespace
