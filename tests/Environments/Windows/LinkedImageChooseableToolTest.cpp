// The chooseable tools' own answers on the linked image: a tool with a line
// style of its own answers it, every other tool has none; a tool is drawn
// with its image, or the touch tool's when it has none of its own.
#include <gtest/gtest.h>

#include "Environments/Windows/SimulatedDevice.h"
#include "Input/TouchInput.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Drawing/DrawTool.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"

namespace {

class LinkedImageChooseableToolTest : public ::testing::Test {
 protected:
  LinkedImageChooseableToolTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageChooseableToolTest() override { PowerOffSimulatedDevice(); }

  static RAMReference Ask(RAMReference object, OperationNumber operation, const ArgumentWords& a = Arguments()) {
    return RAMReference(uint32_t(ObjectMethod(object.Value(), operation, a)));
  }
  static bool Same(RAMReference a, RAMReference b) { return Object_DirectID(a) == Object_DirectID(b); }

  SimulatorWorld world_;
};

TEST_F(LinkedImageChooseableToolTest, OnlyAToolWithALineStyleOfItsOwnAnswersOne) {
  const RAMReference pen = Object_NewTransient(ClassNumber(DrawTool_), 0);
  const RAMReference style = Object_NewTransient(kLineStyleObjectClass, 0);
  Ask(pen, operation_SetLineStyle, Arguments(style.Value()));
  ASSERT_FALSE(HasLineStyleAttribute_LineStyle(pen).IsNil());
  EXPECT_TRUE(Same(Ask(pen, operation_LineStyle), HasLineStyleAttribute_LineStyle(pen)));
  for (ClassNumber k : {ClassNumber(TouchTool_), ClassNumber(TextFieldTool_)})
    EXPECT_TRUE(Ask(Object_NewTransient(k, 0), operation_LineStyle).IsNil()) << k.Value();
}

}  // namespace
