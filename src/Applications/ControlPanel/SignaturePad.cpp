#include "Applications/ControlPanel/SignaturePad.h"

#include "SystemNumbers.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "ViewSystem/Drawing/Scribble.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/Tools/Tool.h"
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "SignaturePad.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SignaturePad.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iTwoByTwoBlackPenTool;

static_assert(kSignaturePadClass == SignaturePad_);

using namespace windows_asking;

namespace {

constexpr CodeWord SignaturePadCode(uint32_t slot) { return SystemCode(45200 + slot); }

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kSignaturePadClass, self, operation, arguments);
}

RAMReference Field(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }
void SetField(RAMReference self, uint32_t offset, RAMReference value) { WriteReferenceField(self, offset, value); }

RAMReference ExampleOf(RAMReference self) { return Field(self, _SignaturePad_exampleScribble_fixedOffset_); }

bool IsScribble(RAMReference view) { return Is(view, kScribbleClass); }

// The index of the pad's first scribble, 0 when it has none.
uint32_t FirstScribbleIndex(RAMReference self) {
  const uint32_t count = Viewable_Count(self);
  for (uint32_t i = 1; i <= count; ++i)
    if (IsScribble(Viewable_At(self, i))) return i;
  return 0;
}

void DestroyExisting(RAMReference object) {
  if (Exists(object)) Object_Destroy(object);
}

void DestroySubviews(RAMReference self) {
  for (uint32_t count = Viewable_Count(self); count > 0; count = Viewable_Count(self)) {
    const RAMReference subview = Viewable_At(self, count);
    if (!Exists(subview)) break;
    Object_Destroy(subview);
    if (Viewable_Count(self) >= count) Viewable_Unlink(subview);  // never loop on a view that stays
  }
}

}  // namespace

RAMReference SignaturePad_BrowserScribble(RAMReference self) {
  return Field(self, _SignaturePad_browserScribble_fixedOffset_);
}
RAMReference SignaturePad_ExampleScribble(RAMReference self) { return ExampleOf(self); }
RAMReference SignaturePad_ExampleView(RAMReference self) { return Field(self, _SignaturePad_exampleView_fixedOffset_); }
Dot SignaturePad_BrowserPos(RAMReference self) {
  return {int32_t(ReadWordField(self, _SignaturePad_browserPos_h_fixedOffset_)),
          int32_t(ReadWordField(self, _SignaturePad_browserPos_v_fixedOffset_))};
}

Box SignatureExampleBox(const Box& content) {
  const int32_t h = (content.right - content.left) / 4, v = (content.bottom - content.top) / 4;
  return {content.left + h, content.top + v, content.right - h, content.bottom - v};
}

void SignaturePad_RefreshExample(RAMReference self) {
  RAMReference copy;
  if (const uint32_t first = FirstScribbleIndex(self); first != 0) {
    const RAMReference scribble = Viewable_At(self, first);
    const Box content = BoxOf(scribble, operation_ContentBox);
    copy = Scribble_StretchedCopy(scribble, content, SignatureExampleBox(content));
  }
  DestroyExisting(ExampleOf(self));
  SetField(self, _SignaturePad_exampleScribble_fixedOffset_, copy);
  const RAMReference exampleView = Field(self, _SignaturePad_exampleView_fixedOffset_);
  if (!Exists(exampleView)) return;
  if (Exists(copy)) {
    Send(copy, operation_SwitchContainer, Arguments(exampleView.Value()));
    const Dot origin{0, 0};
    Send(copy, operation_SetRelativeOrigin, Arguments(HostWord(&origin)));
  }
  Send(exampleView, operation_DirtyContent);
}

void SignaturePad_AboutToShow(RAMReference self) {
  Inherited(self, operation_AboutToShow);
  if (Exists(iTwoByTwoBlackPenTool)) ChooseableTool_SetTool(iTwoByTwoBlackPenTool);
}

RAMReference SignaturePad_Touch(RAMReference self, RAMReference touchInput) {
  RAMReference tool = ChooseableTool_GetTool();
  if (!IsWritingTool(tool)) tool = iLastDrawingTool;
  if (Exists(tool)) {
    Send(tool, operation_TouchTarget, Arguments(self.Value(), touchInput.Value()));
    const RAMReference style = Is(tool, kHasLineStyleAttributeClass) ? Ask(tool, operation_LineStyle) : nilObject;
    if (Exists(style))
      if (const uint32_t first = FirstScribbleIndex(self); first != 0)
        for (uint32_t i = first; i <= Viewable_Count(self); ++i)
          if (const RAMReference subview = Viewable_At(self, i); IsScribble(subview))
            Send(subview, operation_SetLineStyle, Arguments(style.Value()));
    Send(self, operation_Stabilize);
  }
  SignaturePad_RefreshExample(self);
  return self;
}

void SignaturePad_EraseRecent(RAMReference self) {
  Inherited(self, operation_EraseRecent);
  SignaturePad_RefreshExample(self);
  PermitIdle();
}

void SignaturePad_Clear(RAMReference self) {
  const RAMReference example = ExampleOf(self);
  if (!Exists(example)) {
    Honk();
    return;
  }
  DestroySubviews(self);
  DestroyExisting(example);
  SetField(self, _SignaturePad_exampleScribble_fixedOffset_, nilObject);
  PermitIdle();
}

void SignaturePad_ConstrainToolTarget(RAMReference self, RAMReference touchInput, RAMReference* tool,
                                      RAMReference* target) {
  Inherited(self, operation_ConstrainToolTarget, Arguments(touchInput.Value(), HostWord(tool), HostWord(target)));
  if (Exists(touchInput) && Answers(touchInput, operation_AnyOptionKey)) return;
  if (Exists(*target) && Answers(*target, operation_CanMove) && !IsScribble(*target)) return;
  *target = self;
  if (IsWritingTool(*tool)) *tool = iTouchTool;
}

bool SignaturePad_CalcLabelBox(RAMReference self, Box* box) {
  const bool answer = (Inherited(self, operation_CalcLabelBox, Arguments(HostWord(box))) & 0xFF) != 0;
  const Box content = BoxOf(self, operation_ContentBox);
  const Dot to{content.left + kSignatureLabelInset.h, content.top + kSignatureLabelInset.v};
  const Dot by{to.h - box->left, to.v - box->top};
  *box = {box->left + by.h, box->top + by.v, box->right + by.h, box->bottom + by.v};
  return answer;
}

// The stamp made last time is taken out of the message scene's stamps
// before it goes, so that the list never holds a destroyed object; the
// image's own signature objects are never destroyed.
void SignaturePad_AboutToHide(RAMReference self) {
  const RAMReference example = ExampleOf(self);
  if (Exists(example)) {
    const RAMReference previous = Field(self, _SignaturePad_browserScribble_fixedOffset_);
    const bool scene = Exists(iMessageScene);
    RAMReference stamps = scene ? Ask(iMessageScene, operation_LocalStamps) : nilObject;
    if (scene && !Exists(stamps)) stamps = ObjectList_NewNonOwningList();
    if (Exists(previous)) {
      if (Exists(stamps)) ObjectList_Remove(stamps, previous);
      if (!Object_FromROM(previous)) Object_Destroy(previous);
    }
    const RAMReference copy = Object_CopyNear(example, self);
    Scribble_SetFlags(copy, Scribble_Flags(copy) | kScribbleStampLike);
    SetField(self, _SignaturePad_browserScribble_fixedOffset_, copy);
    if (Exists(stamps)) {
      Send(stamps, kAddLastOperation, Arguments(copy.Value()));
      Send(iMessageScene, operation_SetLocalStamps, Arguments(stamps.Value()));
    }
    const RAMReference whose = Field(self, _SignaturePad_whose_fixedOffset_);
    if (!whose.IsNil() && Object_IsIndexical(whose)) Object_SetIndexical(whose, copy);
    const Dot origin = SignaturePad_BrowserPos(self);
    Send(copy, operation_SetRelativeOrigin, Arguments(HostWord(&origin)));
  }
  Inherited(self, operation_AboutToHide);
}

namespace {

using namespace graphics_routines;

constexpr GraphicsRoutine kOperations[] = {
    {operation_AboutToHide.Value(), SignaturePadCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SignaturePad_AboutToHide(Ref(s));
       return 0;
     }},
    {operation_EraseRecent.Value(), SignaturePadCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SignaturePad_EraseRecent(Ref(s));
       return 0;
     }},
    {operation_CanDrawIn.Value(), SignaturePadCode(2), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_Touch.Value(), SignaturePadCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SignaturePad_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_Clear.Value(), SignaturePadCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SignaturePad_Clear(Ref(s));
       return 0;
     }},
    {operation_ConstrainToolTarget.Value(), SignaturePadCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SignaturePad_ConstrainToolTarget(Ref(s), Ref(a.words[0]), P<RAMReference>(a.words[1]),
                                        P<RAMReference>(a.words[2]));
       return 0;
     }},
    {operation_CalcLabelBox.Value(), SignaturePadCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SignaturePad_CalcLabelBox(Ref(s), P<Box>(a.words[0])) ? 1 : 0;
     }},
    {operation_AboutToShow.Value(), SignaturePadCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SignaturePad_AboutToShow(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"SignaturePad_AboutToHide", SignaturePadCode(0)},
    {"SignaturePad_EraseRecent", SignaturePadCode(1)},
    {"SignaturePad_CanDrawIn", SignaturePadCode(2)},
    {"SignaturePad_Touch", SignaturePadCode(3)},
    {"SignaturePad_Clear", SignaturePadCode(4)},
    {"SignaturePad_ConstrainToolTarget", SignaturePadCode(5)},
    {"SignaturePad_CalcLabelBox", SignaturePadCode(6)},
    {"SignaturePad_AboutToShow", SignaturePadCode(7)},
};

// The pads and their scene are objects of the system image
// (SignatureObjects.odef); the controls that read them bind their names.
const ImageIndexical kIndexicals[] = {
    {"iTwoByTwoBlackPenTool", &iTwoByTwoBlackPenTool},
};

}  // namespace

std::span<const SystemMethod> SignaturePadOperations() { return kMethods; }

void EnterSignaturePadRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
