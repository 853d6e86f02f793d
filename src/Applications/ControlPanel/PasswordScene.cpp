#include "Applications/ControlPanel/PasswordScene.h"

#include "SystemNumbers.h"

#include "Applications/OrvikBeam/OrvikBeamStandIn.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Windows/GadgetWindow.h"

#define TAVEL_GENERATED_HEADER "PasswordScene.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PasswordScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPhoneLineConnectedRule;

static_assert(kPasswordSceneClass == PasswordScene_);

namespace {

constexpr CodeWord PasswordSceneCode(uint32_t slot) { return SystemCode(24700 + slot); }

bool There(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

void DisableControlBar(bool disabled) {
  if (There(iControlBar)) ObjectMethod(iControlBar.Value(), operation_SetDisabled, Arguments(disabled ? 1u : 0u));
}

bool RuleEnabled(RAMReference rule) { return (ObjectMethod(rule.Value(), operation_Enabled) & 0xFF) != 0; }

void SetRuleEnabled(RAMReference rule, bool enabled) {
  ObjectMethod(rule.Value(), operation_SetEnabled, Arguments(enabled ? 1u : 0u));
}

// The power manager's sleep when it exists, else the stand-in's.
void Sleep() {
  if (There(iPower))
    ObjectMethod(iPower.Value(), kTryToSleepOperation, Arguments(1u));
  else
    PowerStandIn::TryToSleep(true);
}

}  // namespace

void PasswordScene_OpenScene(RAMReference self) {
  uint32_t limit = ReadWordField(self, _PasswordScene_errorLimit_fixedOffset_) & ~kPasswordSceneRuleWasOn;
  const RAMReference rule = iPhoneLineConnectedRule;
  if (There(rule) && RuleEnabled(rule)) {
    limit |= kPasswordSceneRuleWasOn;
    SetRuleEnabled(rule, false);
  }
  WriteWordField(self, _PasswordScene_errorLimit_fixedOffset_, limit);
  DisableControlBar(true);
  WriteWordField(self, _PasswordScene_errorCount_fixedOffset_, 0);
  OrvikBeam_StopListener();
  InheritedObjectMethod(kPasswordSceneClass, self.Value(), operation_OpenScene);
}

void PasswordScene_CloseScene(RAMReference self) {
  DisableControlBar(false);
  const RAMReference rule = iPhoneLineConnectedRule;
  if (There(rule))
    SetRuleEnabled(rule, (ReadWordField(self, _PasswordScene_errorLimit_fixedOffset_) & kPasswordSceneRuleWasOn) != 0);
  if (OrvikBeam_Enabled()) OrvikBeam_StartListener();
  InheritedObjectMethod(kPasswordSceneClass, self.Value(), operation_CloseScene);
}

// The count is not raised past the limit: every wrong password from then
// on sleeps again.
void PasswordScene_BadPassword(RAMReference self) {
  const uint32_t count = ReadWordField(self, _PasswordScene_errorCount_fixedOffset_) + 1;
  const uint32_t limit = ReadWordField(self, _PasswordScene_errorLimit_fixedOffset_) & ~kPasswordSceneRuleWasOn;
  if (count > limit) {
    Sleep();
    return;
  }
  WriteWordField(self, _PasswordScene_errorCount_fixedOffset_, count);
}

namespace {

using namespace graphics_routines;

constexpr GraphicsRoutine kOperations[] = {
    {operation_BadPassword.Value(), PasswordSceneCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PasswordScene_BadPassword(Ref(s));
       return 0;
     }},
    {operation_CloseScene.Value(), PasswordSceneCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PasswordScene_CloseScene(Ref(s));
       return 0;
     }},
    {operation_OpenScene.Value(), PasswordSceneCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PasswordScene_OpenScene(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"PasswordScene_BadPassword", PasswordSceneCode(0)},
    {"PasswordScene_CloseScene", PasswordSceneCode(1)},
    {"PasswordScene_OpenScene", PasswordSceneCode(2)},
};

// The scene is an object of the system image (PasswordObjects.odef); the
// phone-line rule is not there yet and stays nil.
const ImageIndexical kIndexicals[] = {
    {"iPasswordScene", &iPasswordScene},
    {"iPhoneLineConnectedRule", &iPhoneLineConnectedRule},
};

}  // namespace

std::span<const SystemMethod> PasswordSceneOperations() { return kMethods; }

void EnterPasswordSceneRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
  EnterOrvikBeamRoutines();
}
