/*
 * Keeps a button's light in step with the view mode of its target. Showing the button starts
 * observing the target; each notice leads to ModeButton_Update, which compares the wanted light
 * with the present one and sends SetHighlighted if they differ. An action works the other way: it
 * brings up the target's scene, darkens the sibling buttons and sets the mode last.
 * ShouldBeHighlighted is the single condition behind all of this, and it is asked as an operation
 * so that subclasses can replace it.
 */
#include "ViewSystem/Controls/ModeButton.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "ViewSystem/Controls/ControlsCodeWords.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "ModeButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kModeButtonClass == ModeButton_);

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

constexpr uint32_t kTargetOffset = _ModeButton_target_fixedOffset_;
constexpr uint32_t kModeOffset = _ModeButton_modeValue_fixedOffset_;
// The first offset past this class's fields; an object must be at least this large before they may
// be read.
constexpr uint32_t kModeButtonEnd = _ModeButton_fixedOffset_ + _ModeButton_leafSize_;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Compares the objects behind the references, so an indexical and a direct reference to one object
// match. Two nil references do not count as the same.
bool Same(RAMReference a, RAMReference b) {
  return Exists(a) && Exists(b) && Object_DirectID(a) == Object_DirectID(b);
}
// A button too small for the fields (a damaged image) has no target.
bool IsModeButton(RAMReference view) {
  return Exists(view) && Object_Implements(view, kModeButtonClass) &&
         Object_FixedSize(Object_DirectID(view)) >= kModeButtonEnd;
}
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kModeButtonClass, self.Value(), operation, arguments));
}
// Asked of the button itself, so that a subclass's own condition holds.
bool ShouldBeLit(RAMReference self) { return ObjectMethod(self.Value(), operation_ShouldBeHighlighted) != 0; }
// Observes the object the target leads to at this moment. A missing target makes both starting and
// stopping do nothing.
void Observe(RAMReference self, bool start) {
  const RAMReference target = ModeButton_Target(self);
  if (Exists(target)) Object_Observe(self, kModeButtonClass, Object_DirectID(target), start);
}

}  // namespace

// Checks the class and size itself, so it can be asked of an arbitrary sibling view and answers
// nil for one that is not a mode button.
RAMReference ModeButton_Target(RAMReference self) {
  return IsModeButton(self) ? ReadReferenceField(self, kTargetOffset) : nilObject;
}

// The 0 for an unfit view can also be a real mode, so test the target before relying on it, as
// ModeButton_ShouldBeHighlighted does.
uint32_t ModeButton_ModeValue(RAMReference self) { return IsModeButton(self) ? ReadWordField(self, kModeOffset) : 0; }

bool ModeButton_ShouldBeHighlighted(RAMReference self) {
  const RAMReference target = ModeButton_Target(self);
  if (!Exists(target)) return false;
  // A scene in the background may well have the matching mode, but its button stays dark until
  // that scene is current.
  if (Object_Implements(target, Scene_) && !Same(target, iCurrentScene)) return false;
  return uint32_t(ObjectMethod(target.Value(), operation_ViewMode)) == ModeButton_ModeValue(self);
}

void ModeButton_Update(RAMReference self) {
  const bool should = ShouldBeLit(self);
  // Sending the operation just on a difference keeps repeated notices from setting the light again
  // and again.
  if (Viewable_Highlighted(self) != should)
    ObjectMethod(self.Value(), operation_SetHighlighted, Arguments(should ? 1u : 0u));
}

void ModeButton_SetHighlighted(RAMReference self, bool on) {
  // A request to go dark is turned round while the mode is still selected, for example when a
  // press ends on the active button.
  if (ShouldBeLit(self)) on = true;
  Inherited(self, operation_SetHighlighted, Arguments(on ? 1u : 0u));
}

void ModeButton_Action(RAMReference self) {
  Inherited(self, operation_Action);
  const RAMReference target = ModeButton_Target(self);
  if (!Exists(target)) return;
  // The scene is brought up before the mode changes, so a target that is itself in another scene
  // is on display when it switches.
  const RAMReference scene(uint32_t(ObjectMethod(target.Value(), operation_EnclosingScene)));
  if (Exists(scene) && !Same(scene, iCurrentScene)) ObjectMethod(scene.Value(), operation_GoTo);
  // The siblings of the same target let their light go, by the button's
  // own behaviour (theirs would keep it while their mode is still current).
  const RAMReference superview = Viewable_Superview(self);
  bool unlit = false;
  if (Exists(superview)) {
    // Positions count from 1, and the count is read anew on each pass.
    for (uint32_t i = 1; i <= Viewable_Count(superview); ++i) {
      const RAMReference sibling = Viewable_At(superview, i);
      if (Same(sibling, self) || !IsModeButton(sibling) || !Same(ModeButton_Target(sibling), target) ||
          !Viewable_Highlighted(sibling))
        continue;
      // Sent past ModeButton_SetHighlighted on purpose: the target still has its old mode here, so
      // that function would turn the light straight back on.
      Inherited(sibling, operation_SetHighlighted, Arguments(0u));
      unlit = true;
    }
  }
  // Shows the darkened siblings before the mode change begins, and is skipped when none was lit.
  if (unlit) IntrinsicIfEntered(system_services::kRedrawNowIntrinsic);
  // The target is tested again because the messages sent since the first test may have removed it.
  if (Exists(target)) ObjectMethod(target.Value(), operation_SetViewMode, Arguments(ModeButton_ModeValue(self)));
}

void ModeButton_AboutToShow(RAMReference self) {
  Inherited(self, operation_AboutToShow);
  if (!Exists(ModeButton_Target(self))) return;
  // Observing starts before the update, so a change of mode after the comparison still arrives as
  // a notice.
  Observe(self, true);
  ModeButton_Update(self);
}

void ModeButton_AboutToHide(RAMReference self) {
  Inherited(self, operation_AboutToHide);
  Observe(self, false);
}

// Neither argument matters for the light, which is worked out afresh from the target; both are
// passed on to the superclass.
void ModeButton_Notice(RAMReference self, RAMReference observed, bool flag) {
  ModeButton_Update(self);
  Inherited(self, operation_Notice, Arguments(observed.Value(), flag ? 1u : 0u));
}

namespace {

using controls_code_words::ModeButtonCode;

const GraphicsRoutine kOperations[] = {
    {operation_Notice.Value(), ModeButtonCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ModeButton_Notice(Ref(s), Ref(a.words[0]), (W(a.words[1]) & 0xFF) != 0);
       return 0;
     }},
    {operation_AboutToHide.Value(), ModeButtonCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ModeButton_AboutToHide(Ref(s));
       return 0;
     }},
    {operation_ShouldBeHighlighted.Value(), ModeButtonCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ModeButton_ShouldBeHighlighted(Ref(s)) ? 1 : 0; }},
    {operation_SetHighlighted.Value(), ModeButtonCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ModeButton_SetHighlighted(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_Action.Value(), ModeButtonCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ModeButton_Action(Ref(s));
       return 0;
     }},
    {operation_Target.Value(), ModeButtonCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ModeButton_Target(Ref(s)).Value(); }},
    {operation_AboutToShow.Value(), ModeButtonCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ModeButton_AboutToShow(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Names and routines meet through the code number, so a renumbered entry above must be changed
// here too.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ModeButton_Notice", ModeButtonCode(0)},         {"ModeButton_AboutToHide", ModeButtonCode(1)},
    {"ModeButton_ShouldBeHighlighted", ModeButtonCode(2)}, {"ModeButton_SetHighlighted", ModeButtonCode(3)},
    {"ModeButton_Action", ModeButtonCode(4)},         {"ModeButton_Target", ModeButtonCode(5)},
    {"ModeButton_AboutToShow", ModeButtonCode(6)},
};

}  // namespace

std::span<const SystemMethod> ModeButtonOperations() { return kMethods; }

// Registers the routines and their names; the methods reach the class separately through
// ModeButtonOperations.
void EnterModeButtonRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
