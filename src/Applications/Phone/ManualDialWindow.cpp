#include "Applications/Phone/ManualDialWindow.h"

#include "SystemNumbers.h"
#include "Applications/Phone/PhoneCodeWords.h"
#include "Applications/Phone/PhoneFields.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"

using namespace manual_dial_window;

TAVEL_SYSTEM_GLOBAL constinit RAMReference iManualDialWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iManualDialProgress;

namespace {

bool Live(RAMReference object) { return PhoneLive(object); }
ArgumentWord Send(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return PhoneSend(target, operation, arguments);
}

ArgumentWord Inherit(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return InheritedObjectMethod(kManualDialWindowClass, self.Value(), operation, arguments);
}

inline constexpr CodeWord kManualDialWindowFirst = SystemCode(47070);  // to 47079
inline constexpr CodeWord kPresentQuietCode = SystemCode(47080);

int32_t Bottom(RAMReference view) {
  Box bounds{};
  Viewable_BoundsBox(view, &bounds);
  return bounds.bottom;
}

}  // namespace

void ManualDialWindow_TakeSemaphore(RAMReference self) {
  int32_t free = 1;
  const RAMReference semaphore = Object_NewNear(kSemaphoreClass, self, HostWord(&free));
  WriteReferenceField(self, kDialingSemaphore, semaphore);
  Send(semaphore, operation_Access);
  WritePhoneFlag(self, kHoldsSemaphore, true);
}

void ManualDialWindow_AboutToShow(RAMReference self) {
  if (Live(ReadReferenceField(self, kDialingSemaphore))) WritePhoneFlag(self, kHoldsSemaphore, true);
  Inherit(self, operation_AboutToShow);
}

void ManualDialWindow_AboutToHide(RAMReference self) {
  if (ReadPhoneFlag(self, kHoldsSemaphore)) {
    // Cleared first: whatever the release wakes, this window lets go once.
    WritePhoneFlag(self, kHoldsSemaphore, false);
    Send(ReadReferenceField(self, kDialingSemaphore), operation_Release);
  }
  const RAMReference touchTool = IndexicalByName("iTouchTool");
  if (Live(touchTool) && IntrinsicEntered(intrinsic_SetTool)) Intrinsic(intrinsic_SetTool, touchTool.Value());
  Send(iManualDialProgress, operation_Retract);
  Inherit(self, operation_AboutToHide);
  Semaphore_RunSoon(true, TransitionVector{kPresentQuietCode, 0}, self.Value());
}

void ManualDialWindow_PresentQuietAnnouncement(RAMReference self) {
  if (!Live(self)) return;
  const RAMReference quiet = ReadReferenceField(self, kQuietAnnouncement);
  WriteReferenceField(self, kQuietAnnouncement, nilObject);
  Send(quiet, operation_Present);
}

void ManualDialWindow_ShowInfoTopic(RAMReference self, RAMReference topic) {
  const RAMReference view = ReadReferenceField(self, kInfoTopicView);
  const int32_t before = Live(view) ? Bottom(view) : 0;
  // The announcement window puts the topic's text into the fields (the
  // view may grow already as its text comes in).
  Inherit(self, operation_ShowInfoTopic, Arguments(topic.Value()));
  if (Live(view)) {
    Send(view, operation_AdjustSize);
    const int32_t growth = Bottom(view) - before;
    if (growth != 0) {
      // Every view after the info-topic view moves down with its bottom.
      bool after = false;
      for (uint32_t i = 1, count = uint32_t(Send(self, operation_Count)); i <= count; ++i) {
        const RAMReference other(uint32_t(Send(self, operation_At, Arguments(i))));
        if (after && Live(other)) Viewable_MoveBy(other, Dot{0, growth});
        if (other == view) after = true;
      }
    }
  }
  Send(self, operation_ExtendBottomToFitContent);
  Send(self, operation_Show);
  IntrinsicIfEntered(intrinsic_RedrawNow);
}

namespace {

using namespace native_routine_table;
using namespace phone_code_words;

constexpr ContactMethod kMethods[] = {
    {operation_ShowInfoTopic.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ManualDialWindow_ShowInfoTopic(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "ManualDialWindow_ShowInfoTopic"},
    {operation_AboutToHide.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ManualDialWindow_AboutToHide(Ref(s));
       return 0;
     },
     "ManualDialWindow_AboutToHide"},
    {operation_TouchTarget.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return Send(Ref(a.words[0]), operation_Touch, Arguments(a.words[1])); },
     "ManualDialWindow_TouchTarget"},
    {operation_Init.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ManualDialWindow_TakeSemaphore(Ref(s));
       return Inherit(Ref(s), operation_Init, a);
     },
     "ManualDialWindow_Init"},
    {operation_AboutToShow.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ManualDialWindow_AboutToShow(Ref(s));
       return 0;
     },
     "ManualDialWindow_AboutToShow"},
};
constexpr auto kEntries = MethodEntries(kMethods, kManualDialWindowFirst);

}  // namespace

std::span<const SystemMethod> ManualDialWindowOperations() { return kEntries; }
void InstallManualDialWindowRoutines() {
  InstallMethods(kMethods, kManualDialWindowFirst);
  NativeCodeTable::RegisterSystemRoutine(kPresentQuietCode, [](ArgumentWord window, A, uint32_t) -> ArgumentWord {
    ManualDialWindow_PresentQuietAnnouncement(Ref(window));
    return 0;
  });
}
