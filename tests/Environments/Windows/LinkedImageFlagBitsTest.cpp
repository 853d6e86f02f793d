// The image's objects carry their one-bit flags as the object compiler
// packed them from the object definitions: each class's own accessors read
// every flag as it was written there.
#include <gtest/gtest.h>

#include <functional>

#include "BuildingBlocks/Text/IndexicalByName.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Windows/Window.h"

#include "SystemNumbers.h"

// Boots the simulated device and walks a table of cases, each pairing an object of the image with
// a reader and the value expected from it. The objects come by indexical name, or for the lesson
// window through a field of the lesson tool. The readers go through Window_Flag, and both lookup
// and reading happen inside the loop, under the case's own trace.
#define TAVEL_GENERATED_HEADER "LessonTool.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

class LinkedImageFlagBitsTest : public ::testing::Test {
 protected:
  // world_ is built before this body runs and destroyed after the destructor's body, so it exists
  // for the whole time the device is on.
  LinkedImageFlagBitsTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageFlagBitsTest() override { PowerOffSimulatedDevice(); }

  SimulatorWorld world_;
};

RAMReference Named(const char* indexical) { return IndexicalByName(indexical); }
RAMReference LessonWindow() { return ReadReferenceField(Named("iLessonTool"), _LessonTool_horzWindow_fixedOffset_); }

TEST_F(LinkedImageFlagBitsTest, EachFlagReadsAsItsObjectDefinitionWroteIt) {
  struct Case {
    const char* name;
    std::function<RAMReference()> object;
    std::function<bool(RAMReference)> read;
    bool written;
  };
  // Makes a reader for one flag. The flag is captured by value because the reader is called in the
  // loop, long after this call's parameter is gone.
  const auto window = [](WindowFlag flag) { return [flag](RAMReference w) { return Window_Flag(w, flag); }; };
  const Case cases[] = {
      {"the confirmation window has no close box", [] { return Named("iConfirmationWindow"); },
       window(WindowFlag::kNoCloseBox), true},
      {"the confirmation window does not zoom", [] { return Named("iConfirmationWindow"); },
       window(WindowFlag::kNoZoom), true},
      {"the confirmation window can coexist with its copies", [] { return Named("iConfirmationWindow"); },
       window(WindowFlag::kCanCoexist), true},
      {"the confirmation window is not positioned by itself", [] { return Named("iConfirmationWindow"); },
       window(WindowFlag::kAutoPosition), false},
      {"a lesson window can coexist", LessonWindow, window(WindowFlag::kCanCoexist), true},
      {"a lesson window has no close box", LessonWindow, window(WindowFlag::kNoCloseBox), true},
      {"a lesson window does not copy itself", LessonWindow, window(WindowFlag::kAutoCopyWindow), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference object = c.object();
    // A missing object ends the whole test here, before its flag is read.
    ASSERT_TRUE(Object_HasObject(object.Value()));
    EXPECT_EQ(c.read(object), c.written);
  }
}

}  // namespace
