#include "ViewSystem/ViewFramework/ViewIdle.h"

#include "Input/InputQueue.h"
#include "Platform/Board/ButtonEvents.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Ends the pass when it must stop: cut short, a power-button event waiting
// (the word is read afresh at every view, as a driver may set it at any
// time) or input waiting. The pass does not yield to other actors between
// views: the user actor's loop lets them run after the pass.
void CheckIdleStop() {
  const bool powerButtonWaiting = (Board::ButtonEvents() & kPowerButtonEvents) != 0;
  const bool inputWaiting = !iInputQueue.IsNil() && Object_HasObject(iInputQueue.Value()) &&
                            InputQueue_HasElements(iInputQueue);
  if (abortIdle || powerButtonWaiting || inputWaiting) {
    abortIdle = 0;
    Fail(iCannotContinueProcessing);
  }
}

// The simulator build checks that every override of Idle inherits, so that
// the subviews below it get their time: the walk's step marks the view it
// sends Idle to, and Viewable's Idle notes that the chain reached it.
// Scopes nest, as the walk recurses.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gViewBeingIdled;
TAVEL_SYSTEM_GLOBAL constinit bool gViewableIdleReached = false;

class IdleOneScope {
 public:
  explicit IdleOneScope(RAMReference subview) : previousView_(gViewBeingIdled), previousReached_(gViewableIdleReached) {
    gViewBeingIdled = subview;
    gViewableIdleReached = false;
  }
  ~IdleOneScope() {
    gViewBeingIdled = previousView_;
    gViewableIdleReached = previousReached_;
  }
  IdleOneScope(const IdleOneScope&) = delete;
  IdleOneScope& operator=(const IdleOneScope&) = delete;

 private:
  RAMReference previousView_;
  bool previousReached_;
};

void NoteIdleReached(RAMReference self) {
  if (!self.IsNil() && self == gViewBeingIdled) gViewableIdleReached = true;
}

uint32_t IdleOne(RAMReference subview, void* soonest) {
  CheckIdleStop();
  uint32_t& best = *static_cast<uint32_t*>(soonest);
  IdleOneScope scope(subview);
  best = SoonerIdle(best, uint32_t(ObjectMethod(subview.Value(), operation_Idle)));
  if (kSimulatorBuild && !gViewableIdleReached)
    DebugWarning("did not inherit to Idle from IdleOne on %s", DebugObjectName(subview).text);
  return 0;
}

}  // namespace

uint32_t SoonerIdle(uint32_t a, uint32_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  return a < b ? a : b;
}

uint32_t Viewable_Idle(RAMReference self) {
  if constexpr (kSimulatorBuild) NoteIdleReached(self);
  CheckIdleStop();
  uint32_t soonest = 0;
  Viewable_ShallowEachSubview(self, IdleOne, &soonest);
  return soonest;
}

namespace {

using namespace graphics_routines;

constexpr CodeWord IdleCode(uint32_t slot) { return SystemCode(9960 + slot); }

const GraphicsRoutine kOperations[] = {
    {operation_Idle.Value(), IdleCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_Idle(Ref(s)); }},
};

const GraphicsRoutine kIntrinsics[] = {
    {intrinsic_SoonerIdle.Value(), IdleCode(1),
     [](ArgumentWord a, A b, uint32_t) -> ArgumentWord { return SoonerIdle(W(a), W(b.words[0])); }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_Idle", IdleCode(0)},
    {"Viewable_SoonerIdle", IdleCode(1)},
};

}  // namespace

std::span<const GraphicsRoutine> ViewIdleOperations() { return kOperations; }
std::span<const GraphicsRoutine> ViewIdleIntrinsics() { return kIntrinsics; }

void EnterViewIdleRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
