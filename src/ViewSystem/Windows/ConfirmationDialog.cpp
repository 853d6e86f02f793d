#include "ViewSystem/Windows/ConfirmationDialog.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "ViewSystem/TextEditing/CardUnlockOffer.h"
#include "ViewSystem/ViewFramework/Coupon.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/Window.h"
#include "ViewSystem/Windows/WindowsAsking.h"
#include "ViewSystem/Windows/WindowsCodeWords.h"

#define TAVEL_GENERATED_HEADER "ConfirmationDialog.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ConfirmationDialogBoolean.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ConfirmationDialogObject.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kConfirmationDialogClass == ConfirmationDialog_);
static_assert(kConfirmationDialogBooleanClass == ConfirmationDialogBoolean_);
static_assert(kConfirmationDialogObjectClass == ConfirmationDialogObject_);
// The package activation asks by this number.
static_assert(kPerformWithConfirmationFancyOperation == operation_PerformWithConfirmationFancy);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iConfirmationWindowPassObject;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDeleteCancelChoices;
// iConfirmationWindow is the package activation's, iConfirmationWindowPassBoolean
// and iYesNoNames the coupons'.

namespace {

using namespace windows_asking;
using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;
using windows_code_words::ConfirmationDialogCode;

constexpr uint32_t kPromptOffset = _ConfirmationDialog_promptField_fixedOffset_;
constexpr uint32_t kTargetOffset = _ConfirmationDialog_target_fixedOffset_;
constexpr uint32_t kOperationOffset = _ConfirmationDialog_operationNumber_fixedOffset_;
constexpr uint32_t kSoundOffset = _ConfirmationDialog_sound_fixedOffset_;
constexpr uint32_t kImageViewOffset = _ConfirmationDialog_imageView_fixedOffset_;
constexpr uint32_t kYesOffset = _ConfirmationDialog_yesButton_fixedOffset_;
constexpr uint32_t kNoOffset = _ConfirmationDialog_noButton_fixedOffset_;
constexpr uint32_t kDialogEnd = _ConfirmationDialog_fixedOffset_ + _ConfirmationDialog_leafSize_;
constexpr uint32_t kObjectParameterOffset = _ConfirmationDialogObject_operationParameter_fixedOffset_;
constexpr uint32_t kObjectDialogEnd = _ConfirmationDialogObject_fixedOffset_ + _ConfirmationDialogObject_leafSize_;
constexpr uint32_t kBooleanDialogEnd = _ConfirmationDialogBoolean_fixedOffset_ + _ConfirmationDialogBoolean_leafSize_;

// Keys that answer the dialog.
constexpr uint16_t kEnterKey = 3, kBackspaceKey = 8, kReturnKey = 13, kEscapeKey = 27;

// A dialog too small for its fields (a damaged image) is read as idle and
// never written.
bool Fits(RAMReference dialog, ClassNumber classNumber, uint32_t end) {
  return Is(dialog, classNumber) && Object_FixedSize(Object_DirectID(dialog)) >= end;
}
bool IsDialog(RAMReference dialog) { return Fits(dialog, kConfirmationDialogClass, kDialogEnd); }

RAMReference ReadRef(RAMReference dialog, uint32_t offset) {
  return IsDialog(dialog) ? ReadReferenceField(dialog, offset) : nilObject;
}
void WriteRef(RAMReference dialog, uint32_t offset, RAMReference value) {
  if (IsDialog(dialog)) WriteReferenceField(dialog, offset, value);
}
// An object as a field keeps it: by its direct ID, so that a later check
// of identity still works once it is gone.
RAMReference Kept(RAMReference object) { return Exists(object) ? Object_DirectID(object) : object; }

// The Boolean variant's one bit.
uint32_t BooleanParameter(RAMReference dialog) {
  if (!Fits(dialog, kConfirmationDialogBooleanClass, kBooleanDialogEnd)) return 0;
  return ReadBitField(dialog, TAVEL_BIT_FIELD(_ConfirmationDialogBoolean_operationParameter_fixedOffset_));
}
void SetBooleanParameter(RAMReference dialog, uint32_t value) {
  if (Fits(dialog, kConfirmationDialogBooleanClass, kBooleanDialogEnd))
    WriteBitField(dialog, TAVEL_BIT_FIELD(_ConfirmationDialogBoolean_operationParameter_fixedOffset_),
                  (value & 0xFF) != 0 ? 1 : 0);
}
RAMReference ObjectParameter(RAMReference dialog) {
  return Fits(dialog, kConfirmationDialogObjectClass, kObjectDialogEnd)
             ? ReadReferenceField(dialog, kObjectParameterOffset)
             : nilObject;
}
void SetObjectParameter(RAMReference dialog, RAMReference value) {
  if (Fits(dialog, kConfirmationDialogObjectClass, kObjectDialogEnd))
    WriteReferenceField(dialog, kObjectParameterOffset, value);
}

bool HighConfirmMode() { return Exists(iSystem) && System_HighConfirmMode(iSystem); }
bool OptionKeyDown() { return (IntrinsicIfEntered(kOptionKeyIntrinsic) & 0xFF) != 0; }
bool OutOfMemory() { return Exists(iSystem) && Answers(iSystem, operation_OutOfMemory); }
void PermitIdle() { IntrinsicIfEntered(intrinsic_PermitIdle); }

bool OnScreen(RAMReference dialog) { return Window_IsOnScreen(dialog); }

bool SameQuestion(RAMReference dialog, RAMReference target, uint32_t operation) {
  return ConfirmationDialog_Number(dialog) == operation &&
         ConfirmationDialog_Target(dialog).Value() == Kept(target).Value();
}

void Observe(RAMReference dialog, RAMReference target, bool start) {
  if (!Exists(target) || Is(target, BlockCluster_)) return;
  Object_Observe(dialog, kConfirmationDialogClass, Object_DirectID(target), start);
}

// The sound plays, then the operation runs on a target that still exists.
void Perform(RAMReference dialog, RAMReference target, uint32_t operation, RAMReference sound, ClassNumber kind,
             uint32_t parameter) {
  Send(dialog, operation_Hide);
  PlaySound(sound);
  if (!Exists(target)) return;
  if (kind == kConfirmationDialogBooleanClass)
    Object_OperationByNumberPassBoolean(target, OperationNumber(operation), parameter);
  else if (kind == kConfirmationDialogObjectClass)
    Object_OperationByNumberPassObject(target, OperationNumber(operation), RAMReference(parameter));
  else
    Object_OperationByNumber(target, OperationNumber(operation));
}

void SetButtonName(RAMReference button, RAMReference names, uint32_t line) {
  const RAMReference name = Ask(names, operation_CopyLine, Arguments(line));
  Send(button, operation_SetName, Arguments(name.Value()));
}

Box BoundsOf(RAMReference view) {
  Box box{};
  Send(view, operation_BoundsBox, Arguments(HostWord(&box)));
  return box;
}
Box ContentOf(RAMReference view) {
  Box box{};
  Send(view, operation_ContentBox, Arguments(HostWord(&box)));
  return box;
}
uint32_t MoveSubviewBy(RAMReference subview, void* delta) {
  Send(subview, operation_MoveBy, Arguments(HostWord(delta)));
  return 0;
}
// The bottom moves, the subviews stay where they are on the screen.
void ExtendBottomShallowBy(RAMReference view, int32_t delta) {
  if (delta == 0) return;
  Dot before{}, after{};
  Send(view, operation_Origin, Arguments(HostWord(&before)));
  Box box = ContentOf(view);
  box.bottom += delta;
  Send(view, operation_SetContentBox, Arguments(HostWord(&box)));
  Send(view, operation_Origin, Arguments(HostWord(&after)));
  Dot back{before.h - after.h, before.v - after.v};
  if (back.h != 0 || back.v != 0) Viewable_ShallowEachSubview(view, MoveSubviewBy, &back);
}

struct MoveOneLowerSubviewDownByParameters {
  RAMReference container;
  RAMReference skipMe;
  int32_t upperLimit;
  Dot delta;
};

uint32_t MoveOneLowerSubviewDownBy(RAMReference subview, void* raw) {
  const auto& p = *static_cast<const MoveOneLowerSubviewDownByParameters*>(raw);
  if (Same(subview, p.skipMe)) return 0;
  const Box bounds = BoundsOf(subview);
  int32_t bottom = bounds.bottom;
  if (!NotEmptyBox(bounds)) {
    Dot origin{};
    Send(subview, operation_Origin, Arguments(HostWord(&origin)));
    bottom = origin.v;
  }
  if (bottom > p.upperLimit) Send(subview, operation_MoveBy, Arguments(HostWord(&p.delta)));
  return 0;
}

// The request passed on to a copy: the same operation of the same variant.
void AskThrough(RAMReference copy, const ConfirmationRequest& r, ClassNumber kind) {
  if (kind == kConfirmationDialogBooleanClass)
    Send(copy, operation_PerformWithConfirmationFancyPassBoolean,
         Arguments(r.text.Value(), r.target.Value(), r.operation, r.parameter, r.sound.Value(), r.image.Value(),
                   r.names.Value(), r.alwaysAsk ? 1u : 0u));
  else if (kind == kConfirmationDialogObjectClass)
    Send(copy, operation_PerformWithConfirmationFancyPassObject,
         Arguments(r.text.Value(), r.target.Value(), r.operation, r.parameter, r.sound.Value(), r.image.Value(),
                   r.names.Value(), r.alwaysAsk ? 1u : 0u));
  else
    Send(copy, operation_PerformWithConfirmationFancy,
         Arguments(r.text.Value(), r.target.Value(), r.operation, r.sound.Value(), r.image.Value(), r.names.Value(),
                   r.alwaysAsk ? 1u : 0u));
}

}  // namespace

int32_t ConfirmationDialog_RoundUpToStepSize(int32_t growth) {
  if (growth > 0) return ((growth + kConfirmationStep - 1) / kConfirmationStep) * kConfirmationStep;
  return (growth / kConfirmationStep) * kConfirmationStep;
}

RAMReference ConfirmationDialog_Target(RAMReference dialog) { return ReadRef(dialog, kTargetOffset); }

uint32_t ConfirmationDialog_Number(RAMReference dialog) {
  return IsDialog(dialog) ? ReadWordField(dialog, kOperationOffset) : 0;
}

void ConfirmationDialog_MoveLowerSubviewsDownBy(RAMReference container, RAMReference skipMe, int32_t upperLimit,
                                                int32_t delta) {
  if (delta == 0) return;
  MoveOneLowerSubviewDownByParameters parameters{container, skipMe, upperLimit, {0, delta}};
  Viewable_ShallowEachSubview(container, MoveOneLowerSubviewDownBy, &parameters);
}

void ConfirmationDialog_SetUpViewables(RAMReference dialog, RAMReference image, RAMReference text,
                                       RAMReference names) {
  const RAMReference imageView = ReadRef(dialog, kImageViewOffset);
  if (Exists(imageView)) Send(imageView, operation_SetImage, Arguments(image.Value()));
  if (!Exists(names)) names = iYesNoNames;
  const RAMReference yes = ReadRef(dialog, kYesOffset);
  if (!Exists(yes)) return;
  if (Exists(names)) SetButtonName(yes, names, 1);
  const RAMReference no = ReadRef(dialog, kNoOffset);
  if (Exists(no) && Exists(names)) SetButtonName(no, names, 2);
  const RAMReference prompt = ReadRef(dialog, kPromptOffset);
  if (!Exists(prompt)) return;
  const Box before = BoundsOf(prompt);
  if (Exists(text)) {
    Send(prompt, operation_ReplaceText, Arguments(text.Value()));
  } else {
    // No prompt: the field is emptied.
    Send(prompt, operation_DeleteText);
  }
  Send(prompt, operation_AdjustSize);
  const int32_t growth = BoundsOf(prompt).bottom - before.bottom;
  const int32_t rounded = ConfirmationDialog_RoundUpToStepSize(growth);
  ExtendBottomShallowBy(prompt, rounded - growth);
  ConfirmationDialog_MoveLowerSubviewsDownBy(dialog, prompt, before.bottom, rounded);
  ExtendBottomShallowBy(dialog, rounded);
}

RAMReference ConfirmationDialog_PerformWithConfirmationCommon(RAMReference dialog, const ConfirmationRequest& r) {
  if (!IsDialog(dialog)) return nilObject;
  if (OutOfMemory() && Exists(iOutOfMemoryWindow) && Answers(iOutOfMemoryWindow, operation_OnScreen))
    return nilObject;
  if (OnScreen(dialog)) {
    if (SameQuestion(dialog, r.target, r.operation)) {
      Send(dialog, operation_Hide);
      return nilObject;
    }
    const RAMReference copy = Object_CopyNear(dialog, dialog);
    Window_SetFlag(copy, WindowFlag::kAutoCopyWindow, true);
    return copy;
  }
  if (!r.alwaysAsk && (!HighConfirmMode() || OptionKeyDown())) return dialog;
  Intrinsic(intrinsic_SetUpConfirmationDialogViewables, dialog.Value(),
            Arguments(r.image.Value(), r.text.Value(), r.names.Value()));
  WriteRef(dialog, kTargetOffset, Kept(r.target));
  WriteWordField(dialog, kOperationOffset, r.operation);
  WriteRef(dialog, kSoundOffset, r.sound);
  Observe(dialog, r.target, true);
  const bool autoCopy = Window_Flag(dialog, WindowFlag::kAutoCopyWindow);
  Window_SetFlag(dialog, WindowFlag::kAutoCopyWindow, false);
  Send(dialog, operation_Show);
  if (Exists(dialog)) Window_SetFlag(dialog, WindowFlag::kAutoCopyWindow, autoCopy);
  return dialog;
}

void ConfirmationDialog_PerformWithConfirmationFancy(RAMReference dialog, const ConfirmationRequest& r,
                                                     ClassNumber kind) {
  const RAMReference answer = ConfirmationDialog_PerformWithConfirmationCommon(dialog, r);
  if (!Exists(answer)) return;
  if (Same(answer, dialog)) {
    if (OnScreen(dialog)) {
      if (kind == kConfirmationDialogBooleanClass) SetBooleanParameter(dialog, r.parameter);
      if (kind == kConfirmationDialogObjectClass) SetObjectParameter(dialog, Kept(RAMReference(r.parameter)));
      return;
    }
    Perform(dialog, r.target, r.operation, r.sound, kind, r.parameter);
    PermitIdle();
    return;
  }
  AskThrough(answer, r, kind);
  if (Exists(dialog)) Send(dialog, operation_BringToFront);
}

void ConfirmationDialog_Confirm(RAMReference dialog) {
  ClassNumber kind = kConfirmationDialogClass;
  uint32_t parameter = 0;
  if (Fits(dialog, kConfirmationDialogBooleanClass, kBooleanDialogEnd)) {
    kind = kConfirmationDialogBooleanClass;
    parameter = BooleanParameter(dialog);
  } else if (Fits(dialog, kConfirmationDialogObjectClass, kObjectDialogEnd)) {
    kind = kConfirmationDialogObjectClass;
    parameter = ObjectParameter(dialog).Value();
  }
  Perform(dialog, ConfirmationDialog_Target(dialog), ConfirmationDialog_Number(dialog), ReadRef(dialog, kSoundOffset),
          kind, parameter);
}

void ConfirmationDialog_Hide(RAMReference dialog) {
  PermitIdle();
  const RAMReference target = ConfirmationDialog_Target(dialog);
  const uint32_t operation = ConfirmationDialog_Number(dialog);
  if (OnScreen(dialog)) {
    InheritedFrom(kConfirmationDialogClass, dialog, operation_Hide);
  } else if (Exists(iScreen)) {
    // The copies asking this dialog's question.
    for (uint32_t i = Viewable_Count(iScreen); i >= 1; --i) {
      if (i > Viewable_Count(iScreen)) continue;
      const RAMReference view = Viewable_At(iScreen, i);
      if (!Same(view, dialog) && IsDialog(view) && SameQuestion(view, target, operation)) Send(view, operation_Hide);
    }
  }
  if (Exists(dialog)) Observe(dialog, target, false);
}

void ConfirmationDialog_AboutToHide(RAMReference dialog) {
  InheritedFrom(kConfirmationDialogClass, dialog, operation_AboutToHide);
  Intrinsic(intrinsic_SetUpConfirmationDialogViewables, dialog.Value(), Arguments(0u, 0u, 0u));
  WriteRef(dialog, kTargetOffset, nilObject);
  if (IsDialog(dialog)) WriteWordField(dialog, kOperationOffset, 0);
  WriteRef(dialog, kSoundOffset, nilObject);
  SetBooleanParameter(dialog, 0);
  SetObjectParameter(dialog, nilObject);
}

void ConfirmationDialog_AboutToShow(RAMReference dialog) {
  IntrinsicIfEntered(intrinsic_FlushTouches);
  InheritedFrom(kConfirmationDialogClass, dialog, operation_AboutToShow);
}

void ConfirmationDialog_Notice(RAMReference dialog, RAMReference observed, bool flag) {
  const RAMReference target = ConfirmationDialog_Target(dialog);
  if (flag && !target.IsNil() && Kept(observed).Value() == target.Value()) Send(dialog, operation_Hide);
  if (Exists(dialog))
    InheritedFrom(kConfirmationDialogClass, dialog, operation_Notice, Arguments(observed.Value(), flag ? 1u : 0u));
}

uint32_t ConfirmationDialog_TypeKeys(RAMReference dialog, const uint16_t* keys, uint32_t count) {
  if (keys == nullptr || count == 0) return 0;
  uint32_t offset = 0;
  switch (keys[0]) {
    case kEnterKey:
    case kReturnKey:
      offset = kYesOffset;
      break;
    case kEscapeKey:
    case kBackspaceKey:
      offset = kNoOffset;
      break;
    default:
      return 0;
  }
  const RAMReference button = ReadRef(dialog, offset);
  if (Exists(button)) Send(button, operation_TapCenter);
  return 1;
}

uint32_t ConfirmationDialog_CanAccept(RAMReference dialog, RAMReference view, Dot* dot) {
  if (Exists(iCurrentTool) && Answers(iCurrentTool, operation_IsWritingOrTouchTool)) return 0;
  if (!OptionKeyDown()) return 0;
  return InheritedFrom(kConfirmationDialogClass, dialog, operation_CanAccept, Arguments(view.Value(), HostWord(dot)));
}

namespace {


ConfirmationRequest Request(A a, bool withParameter) {
  ConfirmationRequest r;
  uint32_t i = 0;
  r.text = Ref(a.words[i++]);
  r.target = Ref(a.words[i++]);
  r.operation = W(a.words[i++]);
  if (withParameter) r.parameter = W(a.words[i++]);
  r.sound = Ref(a.words[i++]);
  r.image = Ref(a.words[i++]);
  r.names = Ref(a.words[i++]);
  r.alwaysAsk = (W(a.words[i]) & 0xFF) != 0;
  return r;
}

const GraphicsRoutine kDialogRoutines[] = {
    {operation_OperationToConfirm.Value(), ConfirmationDialogCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ConfirmationDialog_Number(Ref(s)); }},
    {operation_PerformWithConfirmation.Value(), ConfirmationDialogCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The five arguments of the fancy request but the names.
       ConfirmationRequest r;
       r.text = Ref(a.words[0]);
       r.target = Ref(a.words[1]);
       r.operation = W(a.words[2]);
       r.sound = Ref(a.words[3]);
       r.image = Ref(a.words[4]);
       r.names = iYesNoNames;
       r.alwaysAsk = (W(a.words[5]) & 0xFF) != 0;
       AskThrough(Ref(s), r, kConfirmationDialogClass);
       return 0;
     }},
    {operation_PerformWithConfirmationFancy.Value(), ConfirmationDialogCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ConfirmationDialog_PerformWithConfirmationFancy(Ref(s), Request(a, false), kConfirmationDialogClass);
       return 0;
     }},
    {operation_Notice.Value(), ConfirmationDialogCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ConfirmationDialog_Notice(Ref(s), Ref(a.words[0]), (W(a.words[1]) & 0xFF) != 0);
       return 0;
     }},
    {operation_AboutToHide.Value(), ConfirmationDialogCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ConfirmationDialog_AboutToHide(Ref(s));
       return 0;
     }},
    {operation_Confirm.Value(), ConfirmationDialogCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ConfirmationDialog_Confirm(Ref(s));
       return 0;
     }},
    {operation_CanExtendBottom.Value(), ConfirmationDialogCode(6),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_CanAccept.Value(), ConfirmationDialogCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ConfirmationDialog_CanAccept(Ref(s), Ref(a.words[0]), reinterpret_cast<Dot*>(a.words[1]));
     }},
    {operation_TypeKeys.Value(), ConfirmationDialogCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ConfirmationDialog_TypeKeys(Ref(s), reinterpret_cast<const uint16_t*>(a.words[0]), W(a.words[1]));
     }},
    {operation_Target.Value(), ConfirmationDialogCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ConfirmationDialog_Target(Ref(s)).Value(); }},
    {operation_Hide.Value(), ConfirmationDialogCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ConfirmationDialog_Hide(Ref(s));
       return 0;
     }},
    {operation_AboutToShow.Value(), ConfirmationDialogCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ConfirmationDialog_AboutToShow(Ref(s));
       return 0;
     }},
};

const GraphicsRoutine kBooleanRoutines[] = {
    {operation_PerformWithConfirmationFancyPassBoolean.Value(), ConfirmationDialogCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ConfirmationDialog_PerformWithConfirmationFancy(Ref(s), Request(a, true), kConfirmationDialogBooleanClass);
       return 0;
     }},
};

const GraphicsRoutine kObjectRoutines[] = {
    {operation_PerformWithConfirmationFancyPassObject.Value(), ConfirmationDialogCode(30),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ConfirmationDialog_PerformWithConfirmationFancy(Ref(s), Request(a, true), kConfirmationDialogObjectClass);
       return 0;
     }},
};

const GraphicsRoutine kIntrinsics[] = {
    {intrinsic_MoveLowerSubviewsDownBy.Value(), ConfirmationDialogCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ConfirmationDialog_MoveLowerSubviewsDownBy(Ref(s), Ref(a.words[0]), int32_t(W(a.words[1])),
                                                  int32_t(W(a.words[2])));
       return 0;
     }},
    {intrinsic_MoveOneLowerSubviewDownBy.Value(), ConfirmationDialogCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return MoveOneLowerSubviewDownBy(Ref(s), reinterpret_cast<void*>(a.words[0]));
     }},
    {intrinsic_SetUpConfirmationDialogViewables.Value(), ConfirmationDialogCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ConfirmationDialog_SetUpViewables(Ref(s), Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[2]));
       return 0;
     }},
};

constexpr auto kDialogMethods = MethodsOf(kDialogRoutines);
// The variants' AboutToHide and Confirm are the dialog's own routines,
// which clear and pass the extra argument by the dialog's class.
constexpr SystemMethod kBooleanMethods[] = {
    {operation_AboutToHide.Value(), kNativeMethodKind, ConfirmationDialogCode(4)},
    {operation_Confirm.Value(), kNativeMethodKind, ConfirmationDialogCode(5)},
    {operation_PerformWithConfirmationFancyPassBoolean.Value(), kNativeMethodKind, ConfirmationDialogCode(20)},
};
constexpr SystemMethod kObjectMethods[] = {
    {operation_AboutToHide.Value(), kNativeMethodKind, ConfirmationDialogCode(4)},
    {operation_Confirm.Value(), kNativeMethodKind, ConfirmationDialogCode(5)},
    {operation_PerformWithConfirmationFancyPassObject.Value(), kNativeMethodKind, ConfirmationDialogCode(30)},
};
static_assert(operation_AboutToHide.Value() < operation_Confirm.Value() &&
              operation_Confirm.Value() < operation_PerformWithConfirmationFancyPassBoolean.Value() &&
              operation_Confirm.Value() < operation_PerformWithConfirmationFancyPassObject.Value());

const native_routine_table::RoutineName kRoutineNames[] = {
    {"ConfirmationDialog_OperationToConfirm", ConfirmationDialogCode(0)},
    {"ConfirmationDialog_PerformWithConfirmation", ConfirmationDialogCode(1)},
    {"ConfirmationDialog_PerformWithConfirmationFancy", ConfirmationDialogCode(2)},
    {"ConfirmationDialog_Notice", ConfirmationDialogCode(3)},
    {"ConfirmationDialog_AboutToHide", ConfirmationDialogCode(4)},
    {"ConfirmationDialog_Confirm", ConfirmationDialogCode(5)},
    {"ConfirmationDialog_CanExtendBottom", ConfirmationDialogCode(6)},
    {"ConfirmationDialog_CanAccept", ConfirmationDialogCode(7)},
    {"ConfirmationDialog_TypeKeys", ConfirmationDialogCode(8)},
    {"ConfirmationDialog_Target", ConfirmationDialogCode(9)},
    {"ConfirmationDialog_Hide", ConfirmationDialogCode(10)},
    {"ConfirmationDialog_AboutToShow", ConfirmationDialogCode(11)},
    {"ConfirmationDialog_MoveLowerSubviewsDownBy", ConfirmationDialogCode(12)},
    {"ConfirmationDialog_MoveOneLowerSubviewDownBy", ConfirmationDialogCode(13)},
    {"ConfirmationDialog_SetUpConfirmationDialogViewables", ConfirmationDialogCode(14)},
    {"ConfirmationDialogBoolean_AboutToHide", ConfirmationDialogCode(4)},
    {"ConfirmationDialogBoolean_Confirm", ConfirmationDialogCode(5)},
    {"ConfirmationDialogBoolean_PerformWithConfirmationFancyPassBoolean", ConfirmationDialogCode(20)},
    {"ConfirmationDialogObject_AboutToHide", ConfirmationDialogCode(4)},
    {"ConfirmationDialogObject_Confirm", ConfirmationDialogCode(5)},
    {"ConfirmationDialogObject_PerformWithConfirmationFancyPassObject", ConfirmationDialogCode(30)},
};

const ImageIndexical kIndexicals[] = {
    {"iConfirmationWindow", &iConfirmationWindow},
    {"iConfirmationWindowPassBoolean", &iConfirmationWindowPassBoolean},
    {"iConfirmationWindowPassObject", &iConfirmationWindowPassObject},
    {"iYesNoNames", &iYesNoNames},
    {"iDeleteCancelChoices", &iDeleteCancelChoices},
};

}  // namespace

std::span<const SystemMethod> ConfirmationDialogOperations() { return kDialogMethods; }
std::span<const SystemMethod> ConfirmationDialogBooleanOperations() { return kBooleanMethods; }
std::span<const SystemMethod> ConfirmationDialogObjectOperations() { return kObjectMethods; }

void EnterConfirmationDialogRoutines() {
  RegisterGraphicsRoutines(kDialogRoutines);
  RegisterGraphicsRoutines(kBooleanRoutines);
  RegisterGraphicsRoutines(kObjectRoutines);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
