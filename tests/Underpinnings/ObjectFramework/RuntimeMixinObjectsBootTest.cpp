// A boot of the linked image binds the runtime mixins' indexicals to the
// image's objects: the reinitialise marker to its one empty list, and the
// filing indexicals, which name nothing until a filing designates its lists
// and the copy to go to. A boot of the written image, which has none of
// them, leaves them nil.
#include <gtest/gtest.h>

#include <string>

#include "BootWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/CanBeFiled.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/HasReinitialize.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

class RuntimeMixinObjectsBootTest : public ::testing::TestWithParam<BootImage> {
 protected:
  static uint32_t Count(RAMReference list) { return uint32_t(ObjectMethod(list.Value(), kCountOperation)); }

  BootWorld world{GetParam()};
};

TEST_P(RuntimeMixinObjectsBootTest, TheMarkerAndTheFilingIndexicalsAreTheImagesObjects) {
  RAMReference* const globals[] = {&iNoObjectsNeedReinitializeCalls, &iFiledOriginals, &iFiledCopiesToReinstall,
                                   &iFiledCopyOfCurrentCard};
  for (RAMReference* global : globals) *global = RAMReference(0x1234);  // whatever an earlier world left
  world.harness.PowerOn();
  if (GetParam() == BootImage::kWritten) {
    for (RAMReference* global : globals) EXPECT_TRUE(global->IsNil());
    return;
  }
  ASSERT_TRUE(Object_IsIndexical(iNoObjectsNeedReinitializeCalls));
  EXPECT_TRUE(Object_Implements(iNoObjectsNeedReinitializeCalls, kObjectListClass));
  EXPECT_EQ(Count(iNoObjectsNeedReinitializeCalls), 0u);

  RAMReference* const filing[] = {&iFiledOriginals, &iFiledCopiesToReinstall, &iFiledCopyOfCurrentCard};
  for (RAMReference* global : filing) {
    ASSERT_TRUE(Object_IsIndexical(*global));
    EXPECT_FALSE(Object_HasObject(global->Value()));
  }
  // A filing designates its lists; what the filing adds reaches them.
  const RAMReference originals = ObjectList_NewNonOwningList();
  Object_SetIndexical(iFiledOriginals, originals);
  ObjectMethod(iFiledOriginals.Value(), kAddLastOperation, Arguments(iNoObjectsNeedReinitializeCalls.Value()));
  EXPECT_EQ(Count(originals), 1u);
  EXPECT_EQ(Count(iNoObjectsNeedReinitializeCalls), 0u);
}

INSTANTIATE_TEST_SUITE_P(Images, RuntimeMixinObjectsBootTest,
                         ::testing::Values(BootImage::kWritten, BootImage::kLinked),
                         [](const auto& info) { return std::string(BootImageName(info.param)); });

}  // namespace
