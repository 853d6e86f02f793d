/*
 * Swaps a proxy stamp for a copy of the signature in its pad just before the proxy is shown, and
 * leads taps and drops to the scene where a signature is written. The pad is reached through the
 * proxy's own field, and its signature is read at an offset computed from the box layout. The
 * scene is a global registered by name and shared by the tap and drop routines; while it has no
 * object, that step does nothing.
 */
#include "ViewSystem/Controls/SignatureProxy.h"

#include "SystemNumbers.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "SignatureProxy.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SignatureProxy.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Box.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kSignatureProxyClass == SignatureProxy_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iSignatureScene;

namespace {

constexpr ClassNumber kSignaturePadClass{163};
// A pad is a box: the signature is the first field after the box's.
constexpr uint32_t kPadSignatureOffset = _Box_fixedOffset_ + _Box_leafSize_;

// Tests for nil first, so only a non-nil value is looked up; a reference whose object is gone
// counts as missing too.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kSignatureProxyClass, self.Value(), operation, arguments));
}

void GoToSignatureScene() {
  if (Exists(iSignatureScene)) ObjectMethod(iSignatureScene.Value(), operation_GoTo);
}

}  // namespace

RAMReference SignaturePadSignature(RAMReference pad) {
  // The class test comes before the field read because the offset only means something in an
  // object laid out as a pad.
  if (!Exists(pad) || !Object_Implements(pad, kSignaturePadClass)) return nilObject;
  const RAMReference signature = ReadReferenceField(pad, kPadSignatureOffset);
  return Exists(signature) ? signature : nilObject;
}

void SignatureProxy_AboutToShow(RAMReference self) {
  Inherited(self, operation_AboutToShow);
  const RAMReference signature = SignaturePadSignature(ReadReferenceField(self, _SignatureProxy_pad_fixedOffset_));
  // Only the low byte of the answer to Visible counts. Hiding the proxy below makes this test stop
  // a later pass, so no second copy is made while it stays hidden.
  if (signature.IsNil() || (ObjectMethod(self.Value(), operation_Visible) & 0xFF) == 0 || Object_Implements(signature, kSignatureProxyClass)) return;
  const RAMReference superview = Viewable_Superview(self);
  if (superview.IsNil()) return;
  // The pad keeps its own view; only the copy is moved into the proxy's container.
  const RAMReference copy = Object_CopyNear(signature, self);
  if (!Exists(copy)) return;
  Dot origin{};
  Viewable_Origin(self, &origin);
  ObjectMethod(self.Value(), operation_SetVisible, Arguments(0));
  Viewable_SwitchContainer(copy, superview);
  // Moving a view runs other code, so the copy is tested again before anything is sent to it.
  if (!Exists(copy)) return;
  // The origin travels as the address of a local, good only for the length of this call.
  ObjectMethod(copy.Value(), operation_SetOrigin, Arguments(HostWord(&origin)));
  ObjectMethod(copy.Value(), operation_DirtyBounds);
}

void SignatureProxy_Tap(RAMReference, RAMReference) { GoToSignatureScene(); }

// The inherited handling of the drop finishes before the scene changes.
void SignatureProxy_DroppedFromWindow(RAMReference self, RAMReference window) {
  Inherited(self, operation_DroppedFromWindow, Arguments(window.Value()));
  GoToSignatureScene();
}

namespace {

using namespace graphics_routines;

constexpr CodeWord SignatureProxyCode(uint32_t slot) { return SystemCode(43603 + slot); }

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_DroppedFromWindow.Value(), SignatureProxyCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The comma runs the void routine and then gives 0 as the operation's result.
       return SignatureProxy_DroppedFromWindow(Ref(s), Ref(a.words[0])), 0;
     }},
    {operation_Tap.Value(), SignatureProxyCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SignatureProxy_Tap(Ref(s), Ref(a.words[0])), 0; }},
    {operation_AboutToShow.Value(), SignatureProxyCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SignatureProxy_AboutToShow(Ref(s)), 0; }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"SignatureProxy_DroppedFromWindow", SignatureProxyCode(0)},
    {"SignatureProxy_Tap", SignatureProxyCode(1)},
    {"SignatureProxy_AboutToShow", SignatureProxyCode(2)},
};

const ImageIndexical kIndexicals[] = {{"iSignatureScene", &iSignatureScene}};

constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> SignatureProxyOperations() { return kOperationMethods; }

void EnterSignatureProxyRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
