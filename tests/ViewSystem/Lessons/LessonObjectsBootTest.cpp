// The linked image holds the lesson tool with its four lesson windows, each
// with its step text and its Next and Done buttons and all but the boot
// lesson's window with Stop; the text mapping, the title template, the
// announcements and the Stop question's prompts, each bound to its
// indexical at the boot; the boot lesson, whose steps all use the boot
// lesson's window, and the classroom.
#include <gtest/gtest.h>

#include "SystemNumbers.h"

#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "ViewSystem/Lessons/ClassroomScene.h"
#include "ViewSystem/Lessons/LessonButton.h"
#include "ViewSystem/Lessons/LessonStep.h"
#include "ViewSystem/Lessons/LessonStepList.h"
#include "ViewSystem/Lessons/LessonTool.h"
#include "ViewSystem/Lessons/LessonWindow.h"
#include "ViewSystem/Lessons/LessonsRoutines.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "../../Underpinnings/ObjectFramework/BootWorld.h"

namespace {

constexpr ClassNumber kButtonClass{64}, kTextMappingClass{191}, kAnnouncementClass{314}, kTextClass{251};

bool Same(RAMReference a, RAMReference b) {
  return Object_HasObject(a.Value()) && Object_HasObject(b.Value()) && Object_DirectID(a) == Object_DirectID(b);
}

TEST(LessonObjectsBootTest, TheLessonToolItsWindowsAndTheLessonsTextsAreBound) {
  EnterViewableRoutines();
  EnterLessonsRoutines();
  BootWorld world{BootImage::kLinked};
  world.harness.PowerOn();

  ASSERT_TRUE(Object_HasObject(iLessonTool.Value()));
  EXPECT_TRUE(Object_Implements(iLessonTool, kLessonToolClass));
  EXPECT_TRUE(LessonTool_Lesson(iLessonTool).IsNil());
  for (uint32_t type = 0; type < 4; ++type) {
    SCOPED_TRACE(type);
    const RAMReference window = LessonTool_WindowOfType(iLessonTool, type);
    ASSERT_TRUE(Object_Implements(window, kLessonWindowClass));
    const bool boot = type == kBootLessonWindow;
    EXPECT_EQ(Viewable_Count(window), boot ? 3u : 4u);
    for (LessonWindowField f : {LessonWindowField::kNextButton, LessonWindowField::kDoneButton}) {
      const RAMReference button = LessonWindow_Field(window, f);
      EXPECT_TRUE(Object_Implements(button, kButtonClass));
      EXPECT_TRUE(Same(Viewable_Superview(button), window));
    }
    EXPECT_EQ(LessonWindow_Field(window, LessonWindowField::kStopButton).IsNil(), boot);
    EXPECT_EQ(ObjectMethod(window.Value(), operation_KeepFrontmost) & 0xFF, boot ? 1u : 0u);
    EXPECT_TRUE(Object_Implements(LessonWindow_LessonTitle(window), kTextClass));
    EXPECT_TRUE(Same(Viewable_Superview(LessonWindow_Field(window, LessonWindowField::kStepViewText)), window));
  }
  // The window code asks the tool for the boot window.
  EXPECT_TRUE(Same(RAMReference(uint32_t(ObjectMethod(iLessonTool.Value(), operation_BootWindow))),
                   LessonTool_WindowOfType(iLessonTool, kBootLessonWindow)));

  EXPECT_TRUE(Object_Implements(iLessonTextMapping, kTextMappingClass));
  EXPECT_TRUE(Object_Implements(iLessonTitleTemplate, kTextClass));
  for (RAMReference a : {iSetUpLessonError, iLessonStoppedBadTarget, iLessonStoppedImplicitly})
    EXPECT_TRUE(Object_Implements(a, kAnnouncementClass));
  for (RAMReference t : {iCancelLessonPrompt, iCancelLessonNoSceneChangePrompt, iStopLessonChoices})
    EXPECT_TRUE(Object_Implements(t, kTextClass));

  // The boot lesson: not yet run, three steps in the boot window, each
  // with its text and no target, taken on by Next or Done alone.
  ASSERT_TRUE(Object_Implements(iLessonBoot, kLessonStepListClass));
  const RAMReference boot = Object_DirectID(iLessonBoot);
  EXPECT_FALSE(LessonStepList_Completed(boot));
  ASSERT_EQ(list_calls::Count(boot), 3u);
  for (uint32_t i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const RAMReference step = list_calls::At(boot, i);
    ASSERT_TRUE(Object_Implements(step, kLessonStepClass));
    EXPECT_EQ(LessonStep_Flags(step), 0x3000u);
    EXPECT_EQ(LessonStep_WindowType(LessonStep_Flags(step)), kBootLessonWindow);
    EXPECT_TRUE(Object_Implements(LessonStep_StepText(step), kTextClass));
    EXPECT_TRUE(LessonStep_StepTarget(step).IsNil());
  }
  EXPECT_TRUE(Object_Implements(iClassroomScene, kClassroomSceneClass));
}

}  // namespace
