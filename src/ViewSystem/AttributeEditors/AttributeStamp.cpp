/*
 * Holds the behaviour that Boolean and integer attribute stamps share. A stamp's container and
 * apply mode give a target, and the target's attribute is set when the stamp arrives and set again
 * when it leaves. Field access goes through accessors that check the object's class and fixed
 * size, and the container, conflict and matching functions build on those accessors. A drop or a
 * press leads to CheckForConflict, which puts two differing stamps into iStampConflictWindow;
 * RemoveConflicts later settles the matter in favour of one. The tables at the end bind operation
 * numbers to code words and wrap the functions for callers that pass argument words.
 */
#include "ViewSystem/AttributeEditors/AttributeStamp.h"

#include "SystemNumbers.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "ViewSystem/AttributeEditors/AttributeEditorsCodeWords.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "AttributeStamp.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "AttributeStamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BooleanAttributeStamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "IntegerAttributeStamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Ties the class number written by hand in the header to the generated one, so that a change to
// one without the other stops the build.
static_assert(kAttributeStampClass == AttributeStamp_);
static_assert(kBooleanAttributeStampClass == ClassNumber(716) && kIntegerAttributeStampClass == ClassNumber(715));

// Entered by name in kIndexicals below. While no such window exists, CheckForConflict returns
// early and RemoveConflicts leaves out the hiding but still settles the stamps.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStampConflictWindow;

namespace {

using namespace windows_asking;

// Where a class's own fields end, counted from the start of the object's fixed part. An object
// must be at least this long before those fields are read or written.
constexpr uint32_t kStampFieldsEnd = _AttributeStamp_fixedOffset_ + _AttributeStamp_leafSize_;
constexpr uint32_t kBooleanFieldsEnd = _BooleanAttributeStamp_fixedOffset_ + _BooleanAttributeStamp_leafSize_;
constexpr uint32_t kIntegerFieldsEnd = _IntegerAttributeStamp_fixedOffset_ + _IntegerAttributeStamp_leafSize_;
// The Boolean stamp's byte of values: comingValue its most significant
// bit, goingValue the next.
// (The bit accessors count from the least significant end, the header from
// the most significant.)
constexpr uint32_t kBooleanValues[] = {TAVEL_FIELD_BYTE(_BooleanAttributeStamp_comingValue_fixedOffset_)};
// Turns the header's bit number round for the bit accessors: bit 0 from the top becomes 7 - 0 = 7,
// and bit 1 becomes 7 - 1 = 6.
constexpr uint32_t kComingBit = 7 - TAVEL_FIELD_BIT(_BooleanAttributeStamp_comingValue_fixedOffset_);
constexpr uint32_t kGoingBit = 7 - TAVEL_FIELD_BIT(_BooleanAttributeStamp_goingValue_fixedOffset_);
// Both values must lie in the same byte, because the readers and the writer below use
// kBooleanValues[0] for the coming and the going bit alike. A layout that parted them would stop
// the build here.
static_assert(kComingBit == 7 && kGoingBit == 6 &&
              TAVEL_FIELD_BYTE(_BooleanAttributeStamp_goingValue_fixedOffset_) == kBooleanValues[0]);
// No more like stamps than this are sent away in one settling.
constexpr uint32_t kMostConflictsRemoved = 1000;

uint32_t FieldsEnd(RAMReference stamp) { return Object_FixedSize(Object_DirectID(stamp)); }
// The class is tested first, so the size is asked just of an object that passed as a stamp. The
// size test then keeps a stamp with a shorter fixed part from being read past its end.
bool HasFields(RAMReference stamp) { return Is(stamp, kAttributeStampClass) && FieldsEnd(stamp) >= kStampFieldsEnd; }
bool IsBoolean(RAMReference stamp) {
  return Is(stamp, kBooleanAttributeStampClass) && FieldsEnd(stamp) >= kBooleanFieldsEnd;
}
bool IsInteger(RAMReference stamp) {
  return Is(stamp, kIntegerAttributeStampClass) && FieldsEnd(stamp) >= kIntegerFieldsEnd;
}
// The kind a like stamp must be of.
ClassNumber KindOf(RAMReference stamp) {
  // Whatever is not a Boolean stamp answers as the integer kind, a plain AttributeStamp included.
  // Such a stamp has 0 for both values, and SetAttribute does nothing with it.
  return IsBoolean(stamp) ? kBooleanAttributeStampClass : kIntegerAttributeStampClass;
}

// Sets the attribute on the target in the form the stamp's kind calls for. Callers first ask
// CanApplyAttributeStamp, since nothing here tests whether the target implements the target class.
void SetAttribute(RAMReference stamp, RAMReference target, int32_t value) {
  const uint32_t attribute = AttributeStamp_TargetAttribute(stamp);
  // A Boolean attribute receives exactly 1 or 0, so a value of 5 goes out as 1. An integer keeps
  // its bit pattern through the cast: -1 goes out as 0xFFFFFFFF.
  if (IsBoolean(stamp))
    Object_SetBooleanAttribute(target, attribute, value != 0 ? 1 : 0);
  else if (IsInteger(stamp))
    Object_SetIntegerAttribute(target, attribute, uint32_t(value));
}

// What a like stamp must have in common with the one asking, read once before the walk over the
// subviews instead of again for each candidate. It lives on the stack of
// FindMatchingAttributeStamp and reaches MatchOne through an untyped pointer.
struct MatchParameters {
  RAMReference stamp;
  ClassNumber kind;
  uint32_t attribute, mode;
  int32_t coming;
  bool useValue;
};

// Tests one subview: 0 means it does not match, and a match answers its own reference word, which
// FindMatchingAttributeStamp turns back into a reference. The kind is tested first, so the stamp
// fields are compared just for stamps of that kind.
uint32_t MatchOne(RAMReference candidate, void* parameters) {
  const auto& p = *static_cast<const MatchParameters*>(parameters);
  if (!Is(candidate, p.kind)) return 0;
  if (AttributeStamp_TargetAttribute(candidate) != p.attribute) return 0;
  if (AttributeStamp_ApplyMode(candidate) != p.mode) return 0;
  // With useValue set, a stamp of the same coming value is no match. If the asking stamp brings 1,
  // a candidate bringing 1 is passed over and one bringing 0 is found. This also keeps the asking
  // stamp from finding itself, as its own value equals p.coming.
  if (p.useValue && AttributeStamp_ComingValue(candidate) == p.coming) return 0;
  return candidate.Value();
}

}  // namespace

// An object without the stamp's fields answers 0 here, and the setter leaves it untouched; the
// other field accessors below follow the same rule.
uint32_t AttributeStamp_TargetAttribute(RAMReference stamp) {
  return HasFields(stamp) ? ReadWordField(stamp, _AttributeStamp_targetAttribute_fixedOffset_) : 0;
}
void AttributeStamp_SetTargetAttribute(RAMReference stamp, uint32_t attribute) {
  if (HasFields(stamp)) WriteWordField(stamp, _AttributeStamp_targetAttribute_fixedOffset_, attribute);
}
// An answer of 0, from the field itself or from an object that is no stamp, makes
// CanApplyAttributeStamp refuse whatever target it is given.
uint32_t AttributeStamp_TargetClass(RAMReference stamp) {
  return HasFields(stamp) ? ReadWordField(stamp, _AttributeStamp_targetClass_fixedOffset_) : 0;
}
void AttributeStamp_SetTargetClass(RAMReference stamp, uint32_t classNumber) {
  if (HasFields(stamp)) WriteWordField(stamp, _AttributeStamp_targetClass_fixedOffset_, classNumber);
}
uint32_t AttributeStamp_ApplyMode(RAMReference stamp) {
  // The fallback of 0 equals kApplyToNothing, so an object without the fields yields no target in
  // TargetFromContainer.
  return HasFields(stamp) ? ReadWordField(stamp, _AttributeStamp_applyMode_fixedOffset_) : 0;
}
void AttributeStamp_SetApplyMode(RAMReference stamp, uint32_t mode) {
  if (HasFields(stamp)) WriteWordField(stamp, _AttributeStamp_applyMode_fixedOffset_, mode);
}

// The stored value widened to a signed word: 0 or 1 from the bit of a Boolean stamp, the whole
// word from an integer one. A word of 0xFFFFFFFE therefore reads as -2. Objects of neither kind
// answer 0.
int32_t AttributeStamp_ComingValue(RAMReference stamp) {
  if (IsBoolean(stamp)) return int32_t(ReadBitField(stamp, kBooleanValues[0], kComingBit));
  if (IsInteger(stamp)) return int32_t(ReadWordField(stamp, _IntegerAttributeStamp_comingValue_fixedOffset_));
  return 0;
}
int32_t AttributeStamp_GoingValue(RAMReference stamp) {
  if (IsBoolean(stamp)) return int32_t(ReadBitField(stamp, kBooleanValues[0], kGoingBit));
  if (IsInteger(stamp)) return int32_t(ReadWordField(stamp, _IntegerAttributeStamp_goingValue_fixedOffset_));
  return 0;
}
// Writes both values together, so a caller changing one must pass the other back as it was read.
// For a Boolean stamp a nonzero number sets the bit; an integer stamp stores the word unchanged.
void AttributeStamp_SetValues(RAMReference stamp, int32_t coming, int32_t going) {
  if (IsBoolean(stamp)) {
    WriteBitField(stamp, kBooleanValues[0], kComingBit, coming != 0 ? 1 : 0);
    WriteBitField(stamp, kBooleanValues[0], kGoingBit, going != 0 ? 1 : 0);
  } else if (IsInteger(stamp)) {
    WriteWordField(stamp, _IntegerAttributeStamp_comingValue_fixedOffset_, uint32_t(coming));
    WriteWordField(stamp, _IntegerAttributeStamp_goingValue_fixedOffset_, uint32_t(going));
  }
}

RAMReference AttributeStamp_TargetFromContainer(RAMReference stamp, RAMReference container) {
  if (!Exists(container)) return nilObject;
  // The enclosing card or scene is asked of the container and not of the stamp, so the answer can
  // be found for a container the stamp has already left. ChangedContainers relies on this for the
  // old one.
  switch (AttributeStamp_ApplyMode(stamp)) {
    case kApplyToContainer: return container;
    case kApplyToEnclosingCard: return Ask(container, operation_EnclosingCard);
    case kApplyToEnclosingScene: return Ask(container, operation_EnclosingScene);
    default: return nilObject;
  }
}

bool AttributeStamp_CanApplyAttributeStamp(RAMReference stamp, RAMReference target) {
  const uint32_t classNumber = AttributeStamp_TargetClass(stamp);
  // The order matters: Object_Implements is asked after the class number is known to be nonzero
  // and the target to exist.
  return classNumber != 0 && Exists(target) && Object_Implements(target, ClassNumber(classNumber));
}

// Looks among the target's subviews for a stamp of the same kind, attribute and apply mode. With
// useValue false the coming value is ignored, which serves to find a successor for a leaving
// stamp; with true it must differ, which makes the match a conflict. Callers test the answer with
// Exists.
RAMReference AttributeStamp_FindMatchingAttributeStamp(RAMReference stamp, RAMReference target, bool useValue) {
  if (!Exists(target)) return nilObject;
  MatchParameters p{stamp, KindOf(stamp), AttributeStamp_TargetAttribute(stamp), AttributeStamp_ApplyMode(stamp),
                    AttributeStamp_ComingValue(stamp), useValue};
  return RAMReference(Viewable_EachSubview(target, MatchOne, &p));
}

// Moves the stamp's effect from the old target to the new one. Either container may be nil, in
// which case that side has no target and its half is skipped.
void AttributeStamp_ChangedContainers(RAMReference stamp, RAMReference oldContainer, RAMReference newContainer) {
  // The inherited behaviour is looked up from the stamp's own kind, since this one routine is
  // entered for both the Boolean and the integer class. It runs before the attributes are touched.
  InheritedFrom(KindOf(stamp), stamp, operation_ChangedContainers,
                Arguments(oldContainer.Value(), newContainer.Value()));
  const RAMReference oldTarget = AttributeStamp_TargetFromContainer(stamp, oldContainer);
  const RAMReference newTarget = AttributeStamp_TargetFromContainer(stamp, newContainer);
  // A move that keeps the target changes nothing. With apply mode 2, a stamp moved between two
  // containers on one card has that card as target both times, and its attribute is left alone.
  // The comparison of values also covers two nil targets.
  if (oldTarget.Value() == newTarget.Value() || Same(oldTarget, newTarget)) return;
  if (Exists(oldTarget) && AttributeStamp_CanApplyAttributeStamp(stamp, oldTarget)) {
    const RAMReference like = AttributeStamp_FindMatchingAttributeStamp(stamp, oldTarget, false);
    // Take a Boolean stamp with coming 1 and going 0. If it leaves while a like stamp with coming
    // 1 stays behind, the attribute is set to 1 and so keeps its effect; with no like stamp there
    // it drops to 0.
    SetAttribute(stamp, oldTarget,
                 Exists(like) ? AttributeStamp_ComingValue(like) : AttributeStamp_GoingValue(stamp));
  }
  if (Exists(newTarget) && AttributeStamp_CanApplyAttributeStamp(stamp, newTarget))
    SetAttribute(stamp, newTarget, AttributeStamp_ComingValue(stamp));
}

// Compares the stamp with others on the target of its present superview, and returns without a
// sound or a window when there is nothing to settle.
void AttributeStamp_CheckForConflict(RAMReference stamp) {
  const RAMReference target = AttributeStamp_TargetFromContainer(stamp, Viewable_Superview(stamp));
  const RAMReference window = iStampConflictWindow;
  // A window already on screen is left as it is, so the pair it shows is not replaced while the
  // user is choosing.
  if (!Exists(target) || !Exists(window) || Viewable_OnScreen(window)) return;
  const RAMReference other = AttributeStamp_FindMatchingAttributeStamp(stamp, target, true);
  if (!Exists(other)) return;
  const RAMReference first = Viewable_At(window, 1), second = Viewable_At(window, 2);
  // Each view gets the stamp itself as target and that stamp's image to show, the stamp found on
  // the target first and the one just dropped or pressed second.
  Send(first, operation_SetTarget, Arguments(other.Value()));
  Send(first, operation_SetImage, Arguments(Ask(other, operation_Image).Value()));
  Send(second, operation_SetTarget, Arguments(stamp.Value()));
  Send(second, operation_SetImage, Arguments(Ask(stamp, operation_Image).Value()));
  Honk();
  if (Exists(iConstrainedTouchTool)) {
    // The constrained tool is given the window as its target before it becomes the current tool.
    // RemoveConflicts asks for the touch tool again when the choice is made.
    Send(iConstrainedTouchTool, operation_SetTarget, Arguments(window.Value()));
    Intrinsic(intrinsic_SetTool, iConstrainedTouchTool.Value());
  }
  // Shown last, when both views already hold their stamps and images.
  Send(window, operation_Show);
}

// Keeps this stamp and sends away the like ones whose coming value differs. The window is hidden
// and the tool put back before the target is tested, so these happen even when the stamp has no
// target.
void AttributeStamp_RemoveConflicts(RAMReference stamp) {
  const RAMReference target = AttributeStamp_TargetFromContainer(stamp, Viewable_Superview(stamp));
  if (Exists(iStampConflictWindow)) Send(iStampConflictWindow, operation_Hide);
  IntrinsicIfEntered(intrinsic_SetTouchTool);
  IntrinsicIfEntered(intrinsic_RedrawNow);
  if (!Exists(target)) return;
  // The search starts afresh in each round because it yields one stamp at a time and the removal
  // changes the subviews it walks. The count bounds the loop should stamps keep turning up.
  for (uint32_t n = 0; n < kMostConflictsRemoved; ++n) {
    const RAMReference other = AttributeStamp_FindMatchingAttributeStamp(stamp, target, true);
    if (!Exists(other)) break;
    Send(other, operation_HopToTrash);
    // A stamp the trash did not take is taken off here, so that the
    // settling ends.
    if (Exists(other) && Viewable_IsSubviewOf(other, target)) Viewable_SwitchContainer(other, nilObject);
  }
  // Set again at the end because a departing stamp may have changed the attribute through
  // ChangedContainers. If this stamp brings 3 and a removed one had put in 5, or its going value 0
  // on leaving, the target still ends with 3.
  if (AttributeStamp_CanApplyAttributeStamp(stamp, target)) SetAttribute(stamp, target, AttributeStamp_ComingValue(stamp));
}

bool AttributeStamp_CanPlaceOnLockedCard(RAMReference stamp) {
  // The attribute is held as an operation number, so it can be compared directly with that of
  // DontPurge. Stamps for other attributes are refused on a locked card.
  return AttributeStamp_TargetAttribute(stamp) == operation_DontPurge.Value();
}

namespace {

using namespace graphics_routines;
using attribute_editors_code_words::AttributeStampCode;

// Unpacks the argument words for the shared function: the receiver comes in s, the old container
// in word 0 and the new one in word 1. Routines with nothing to answer return 0.
ArgumentWord ChangedContainersRoutine(ArgumentWord s, A a, uint32_t) {
  AttributeStamp_ChangedContainers(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
  return 0;
}
ArgumentWord RemoveConflictsRoutine(ArgumentWord s, A, uint32_t) {
  AttributeStamp_RemoveConflicts(Ref(s));
  return 0;
}
ArgumentWord FindMatchingRoutine(ArgumentWord s, A a, uint32_t) {
  // A Boolean argument counts by its low byte alone, so a word of 0x100 is false and 0x101 is
  // true.
  return AttributeStamp_FindMatchingAttributeStamp(Ref(s), Ref(a.words[0]), (a.words[1] & 0xFF) != 0).Value();
}

// In slot order.
constexpr GraphicsRoutine kStampRoutines[] = {
    {operation_DroppedFromWindow.Value(), AttributeStampCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AttributeStamp_CheckForConflict(Ref(s));
       return 0;
     }},
    {operation_TargetAttribute.Value(), AttributeStampCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AttributeStamp_TargetAttribute(Ref(s)); }},
    {operation_SetTargetAttribute.Value(), AttributeStampCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AttributeStamp_SetTargetAttribute(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_Pressed.Value(), AttributeStampCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The conflict is looked for before the press is handled, and the answer to the caller is
       // the inherited one, with the three argument words passed on unchanged.
       AttributeStamp_CheckForConflict(Ref(s));
       return InheritedFrom(kAttributeStampClass, Ref(s), operation_Pressed,
                            Arguments(a.words[0], a.words[1], a.words[2]));
     }},
    {operation_CanPlaceOnLockedCard.Value(), AttributeStampCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AttributeStamp_CanPlaceOnLockedCard(Ref(s)) ? 1 : 0; }},
    {operation_TargetFromContainer.Value(), AttributeStampCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return AttributeStamp_TargetFromContainer(Ref(s), Ref(a.words[0])).Value();
     }},
    {operation_TargetClass.Value(), AttributeStampCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AttributeStamp_TargetClass(Ref(s)); }},
    {operation_SetTargetClass.Value(), AttributeStampCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AttributeStamp_SetTargetClass(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_CanApplyAttributeStamp.Value(), AttributeStampCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return AttributeStamp_CanApplyAttributeStamp(Ref(s), Ref(a.words[0])) ? 1 : 0;
     }},
    {operation_RemoveConflicts.Value(), AttributeStampCode(9), RemoveConflictsRoutine},
    {operation_FindMatchingAttributeStamp.Value(), AttributeStampCode(10), FindMatchingRoutine},
};

// Codes 9 and 10 stand here with the same routines as in the stamp table, so the operations behave
// alike for the subclass. Code 11 is bound to ChangedContainers here and not in the stamp table.
constexpr GraphicsRoutine kBooleanRoutines[] = {
    {operation_ChangedContainers.Value(), AttributeStampCode(11), ChangedContainersRoutine},
    {operation_RemoveConflicts.Value(), AttributeStampCode(9), RemoveConflictsRoutine},
    {operation_FindMatchingAttributeStamp.Value(), AttributeStampCode(10), FindMatchingRoutine},
    {operation_ComingValue.Value(), AttributeStampCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AttributeStamp_ComingValue(Ref(s)) != 0 ? 1 : 0; }},
    {operation_SetComingValue.Value(), AttributeStampCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The going value is read back and written again, because SetValues writes both. The setter
       // for the going value does the same with the coming one.
       AttributeStamp_SetValues(Ref(s), (a.words[0] & 0xFF) != 0 ? 1 : 0, AttributeStamp_GoingValue(Ref(s)));
       return 0;
     }},
    {operation_GoingValue.Value(), AttributeStampCode(14),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AttributeStamp_GoingValue(Ref(s)) != 0 ? 1 : 0; }},
    {operation_SetGoingValue.Value(), AttributeStampCode(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AttributeStamp_SetValues(Ref(s), AttributeStamp_ComingValue(Ref(s)), (a.words[0] & 0xFF) != 0 ? 1 : 0);
       return 0;
     }},
};

// Plain method entries, without routines of their own: codes 11, 9 and 10 are already bound to
// routines in the Boolean table. A code used here must be registered through one of the other
// tables.
constexpr SystemMethod kIntegerMethods[] = {
    {operation_ChangedContainers.Value(), kNativeMethodKind, AttributeStampCode(11)},
    {operation_RemoveConflicts.Value(), kNativeMethodKind, AttributeStampCode(9)},
    {operation_FindMatchingAttributeStamp.Value(), kNativeMethodKind, AttributeStampCode(10)},
};

constexpr auto kStampMethods = MethodsOf(kStampRoutines);
constexpr auto kBooleanMethods = MethodsOf(kBooleanRoutines);

// Names and codes are many to one: code 9 stands under three names, one for each class that enters
// it. A code changed in the tables above must be changed here too.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"AttributeStamp_DroppedFromWindow", AttributeStampCode(0)},
    {"AttributeStamp_TargetAttribute", AttributeStampCode(1)},
    {"AttributeStamp_SetTargetAttribute", AttributeStampCode(2)},
    {"AttributeStamp_Pressed", AttributeStampCode(3)},
    {"AttributeStamp_CanPlaceOnLockedCard", AttributeStampCode(4)},
    {"AttributeStamp_TargetFromContainer", AttributeStampCode(5)},
    {"AttributeStamp_TargetClass", AttributeStampCode(6)},
    {"AttributeStamp_SetTargetClass", AttributeStampCode(7)},
    {"AttributeStamp_CanApplyAttributeStamp", AttributeStampCode(8)},
    {"AttributeStamp_RemoveConflicts", AttributeStampCode(9)},
    {"AttributeStamp_FindMatchingAttributeStamp", AttributeStampCode(10)},
    {"BooleanAttributeStamp_ChangedContainers", AttributeStampCode(11)},
    {"BooleanAttributeStamp_RemoveConflicts", AttributeStampCode(9)},
    {"BooleanAttributeStamp_FindMatchingAttributeStamp", AttributeStampCode(10)},
    {"BooleanAttributeStamp_ComingValue", AttributeStampCode(12)},
    {"BooleanAttributeStamp_SetComingValue", AttributeStampCode(13)},
    {"BooleanAttributeStamp_GoingValue", AttributeStampCode(14)},
    {"BooleanAttributeStamp_SetGoingValue", AttributeStampCode(15)},
    {"IntegerAttributeStamp_ChangedContainers", AttributeStampCode(11)},
    {"IntegerAttributeStamp_RemoveConflicts", AttributeStampCode(9)},
    {"IntegerAttributeStamp_FindMatchingAttributeStamp", AttributeStampCode(10)},
};

// Holds the variable's address, not its present value, so the name refers to iStampConflictWindow
// itself.
const ImageIndexical kIndexicals[] = {
    {"iStampConflictWindow", &iStampConflictWindow},
};

}  // namespace

// The spans point into constant tables that last as long as the program, so a caller may keep
// them.
std::span<const SystemMethod> AttributeStampOperations() { return kStampMethods; }
std::span<const SystemMethod> BooleanAttributeStampOperations() { return kBooleanMethods; }
std::span<const SystemMethod> IntegerAttributeStampOperations() { return kIntegerMethods; }

// Registers routines from the stamp and Boolean tables, which between them cover the codes used by
// the integer methods, then the names and the window's variable.
void EnterAttributeStampRoutines() {
  RegisterGraphicsRoutines(kStampRoutines);
  RegisterGraphicsRoutines(kBooleanRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
