/*
 * Carries out the root class's operations in three layers: the Object_ functions do the work, the
 * lambdas of kRoutines unpack argument words for them, and kRoutineNames ties names to the code
 * words. InstallRootClassDefaultsRoutines hands both tables over. The functions that grow an
 * object first change its size by a dispatched operation, then open a modification, store byte by
 * byte and close it again. Lookups of a class's image or description share one search over a class
 * number list, whose position then selects from a parallel list or text.
 */
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

#include <algorithm>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/TextServices.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iClassesWithDescriptions;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSingularClassDescriptions;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPluralClassDescriptions;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iClassesWithSmallImages;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSmallImagesForClasses;
// Answered as it stands by each fallback of Object_TinyClassImage, so until it is bound those
// answer nil.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iGenericObjectIcon;
// CheckFixingHoles reads this only to decide whether to report; MakeActive and MakeValid do their
// work whatever it holds.
TAVEL_SYSTEM_GLOBAL constinit bool gFixingPackageHoles = false;

namespace {

// Sent to the lists below. Positions for the At operation count from 1, and a search that answers
// 0 has found nothing.
constexpr OperationNumber kListCountOperation{0xb};
constexpr OperationNumber kListAtOperation{0xe};
constexpr OperationNumber kListSearchOperation{0x1015};

// Answers a pointer into the caller's buffer, so the text lives only as long as that buffer. A
// note that names two objects needs two buffers, or the second name would overwrite the first
// before it is printed.
const char* NameOf(RAMReference object, DebugObjectNameText& buffer) {
  buffer = DebugObjectName(object);
  return buffer.text;
}

}  // namespace

uint32_t Object_Resize(RAMReference self, int32_t delta) {
  // Read before the dispatch, since afterwards the object no longer has this size.
  uint32_t oldSize = Object_ObjectSize(self);
  // The sum is taken unsigned, so a negative delta shrinks by wrapping: size 20 with delta -8
  // gives 20 + 0xFFFFFFF8 = 12.
  ObjectMethod(self.Value(), kSetObjectSizeOperation, Arguments(uint32_t(oldSize + uint32_t(delta))));
  return oldSize;
}

uint32_t Object_AppendBytesThroughResize(RAMReference self, const uint8_t* bytes, uint32_t count) {
  // The answer of Resize is used as the offset of the first new byte, so a subclass that overrides
  // Resize must also answer the size before the change.
  uint32_t oldSize = uint32_t(ObjectMethod(self.Value(), kResizeOperation, Arguments(count)));
  // With nothing to append, Resize has still been dispatched, but no modification is opened.
  if (count == 0) return oldSize;
  // Taken after Resize, because growing the object may move its block and leave an earlier address
  // stale.
  Address fields = BeginModifyFlavor(self);
  for (uint32_t i = 0; i < count; ++i) Board::Store8(fields + oldSize + i, bytes[i]);
  Object_EndModifyFields(self);
  return oldSize;
}

uint32_t Object_AppendLong(RAMReference self, uint32_t value) {
  // Shifting makes the order independent of the host's own: 0x12345678 becomes 12 34 56 78.
  const uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
  // The array lives on this stack frame and its host address travels in an argument word, so an
  // override of AppendBytes has to finish with it before returning. The answer is whatever
  // AppendBytes gives, by default the size before.
  return uint32_t(ObjectMethod(self.Value(), kAppendBytesOperation, Arguments(reinterpret_cast<uintptr_t>(bytes), 4)));
}

uint32_t Object_AppendExtra(RAMReference self, RAMReference source, uint32_t offset, uint32_t count) {
  // Kept from before the resize: it is both the answer and the place where the copied bytes begin.
  uint32_t oldExtra = Object_ExtraSize(self);
  uint32_t available = Object_ExtraSize(source);
  // Must come before the subtraction below, which would wrap to a huge number for an offset beyond
  // the end.
  if (available < offset) return oldExtra;
  // A source with 10 extra bytes, offset 6 and count 8 gives min(8, 4) = 4. An offset equal to the
  // extra size leaves 0, and nothing is resized.
  count = std::min(count, available - offset);
  if (count == 0) return oldExtra;
  ObjectMethod(self.Value(), kSetExtraSizeOperation, Arguments(oldExtra + count));
  // The extra part starts after a list header. Both addresses are taken after the resize, which may move either block
  // (the source may be self); the ranges never overlap, the copied bytes
  // lying below the old end.
  Address from = Object_PeekExtra(source) + offset;
  Address to = Object_BeginModifyExtra(self) + oldExtra;
  // When the source is self, with 10 extra bytes, offset 6 and count 4, bytes 6 to 9 go to 10 to
  // 13.
  for (uint32_t i = 0; i < count; ++i) Board::Store8(to + i, Board::Load8(from + i));
  Object_EndModifyExtra(self);
  return oldExtra;
}

void Object_ZeroExtra(RAMReference self) {
  // The size stays as it is; only the contents are cleared. With no extra part the loop does not
  // run, though the modification is still opened and closed.
  uint32_t size = Object_ExtraSize(self);
  Address extra = Object_BeginModifyExtra(self);
  for (uint32_t i = 0; i < size; ++i) Board::Store8(extra + i, 0);
  Object_EndModifyExtra(self);
}

// Validation -----------------------------------------------------------------------------------

void Object_Validate(RAMReference self) {
  if constexpr (!kSimulatorBuild) return;
  uint32_t value = self.Value();
  // An object ID has its top bit clear and leaves 4 when divided by 8: $1234 passes, $1230 and 0
  // do not. This is tested before anything reads a locator through the value.
  if ((value & 0x80000000u) != 0 || value % 8 != 4) {
    DebugNote("$%08X is not an object ID", value);
    Fail(iCannotFindObject);
  }
  // Only noted, so that the checks after it still run; the two failures around it end the
  // validation, as Fail does not return.
  if (!Locator::Of(self).CheckInvariants()) DebugNote("$%08X locator hitches are wrong", value);
  if (!Object_HasObject(value)) {
    DebugNote("$%08X is either a bad ID or something that has been destroyed", value);
    Fail(iCannotFindObject);
  }
  DebugObjectNameText selfName;
  // Taken only once the object is known to exist; the notes below share this text.
  NameOf(self, selfName);
  Address data = Locator::Of(Object_DirectID(self)).DereferenceIfIndirect();
  // Without data there is no block header to read a sharing state from, so that check is left out
  // and the size check still runs.
  if (!data.IsNil()) {
    SharedStateType sharing = MovableBlock::FromData(data).Header().SharingState();
    // Only a modifiable object may answer 0 to CanDelete. The sharing state is tested first, so a
    // modifiable object is not sent the operation at all.
    if (sharing != objectIsModifiable && ObjectMethod(value, kCanDeleteOperation) == 0)
      DebugNote("%s %s is illegally marked undeletable", sharing == objectIsShared ? "shared" : "owned-by-shared",
                selfName.text);
  }
  // Agreement of the observed flag with the observers' list is checked
  // once observing keeps that list.
  ClassNumber classNumber = Object_ClassNumberOfObject(self);
  uint32_t size = Object_ObjectSize(self);
  uint32_t fixedSize = Object_FixedSizeByClassNumber(classNumber);
  // Only an object smaller than its class's fixed part is reported: with a fixed size of 24, an
  // object of 20 bytes is noted and one of 32 passes.
  if (size < fixedSize) {
    DebugObjectNameText className;
    DebugNote("%s is too small (%d bytes, instances of %s are supposed to be %d bytes)", selfName.text, int(size),
              NameOf(Object_ClassFromNumber(classNumber), className), int(fixedSize));
  }
}

// Tests nothing itself: the caller has already found the value bad, and this words the report.
void Object_ValidateBad(RAMReference self, const char* what) {
  if constexpr (!kSimulatorBuild) return;
  DebugObjectNameText name;
  DebugNote("%s has a bad %s", NameOf(self, name), what);
}

void Object_ValidateBadObject(RAMReference self, const char* what, RAMReference object) {
  if constexpr (!kSimulatorBuild) return;
  DebugObjectNameText selfName, objectName;
  DebugNote("%s has a bad %s: %s", NameOf(self, selfName), what, NameOf(object, objectName));
}

void Object_ValidateImplements(RAMReference self, const char* fieldName, RAMReference value, ClassNumber classNumber) {
  if constexpr (!kSimulatorBuild) return;
  // A value that leads to no object passes silently, so an empty field is not an error. This test
  // comes first so that Object_Implements is asked only about an existing object.
  if (!Object_HasObject(value.Value()) || Object_Implements(value, classNumber)) return;
  DebugObjectNameText selfName, valueName, className;
  DebugNote("%s of %s is the wrong class -- it is %s but should implement %s", fieldName, NameOf(self, selfName),
            NameOf(value, valueName), NameOf(Object_ClassFromNumber(classNumber), className));
}

void Object_ValidateHaveSameElements(RAMReference list1, RAMReference list2) {
  if constexpr (!kSimulatorBuild) return;
  DebugObjectNameText name1, name2;
  uint32_t count = uint32_t(ObjectMethod(list1.Value(), kListCountOperation));
  // Different counts settle the question before any element is fetched.
  if (count != uint32_t(ObjectMethod(list2.Value(), kListCountOperation))) {
    DebugNote("%s and %s should have same elements, but they have different counts", NameOf(list1, name1),
              NameOf(list2, name2));
    return;
  }
  // Each element of list1 is looked up in list2, so order does not matter: 3 1 2 agrees with 1 2
  // 3. Two empty lists pass without a lookup.
  for (uint32_t i = 1; i <= count; ++i) {
    ArgumentWord element = ObjectMethod(list1.Value(), kListAtOperation, Arguments(i));
    if (ObjectMethod(list2.Value(), kListSearchOperation, Arguments(element)) == 0) {
      DebugNote("%s and %s should have same elements, but they do not.", NameOf(list1, name1), NameOf(list2, name2));
      // The first missing element ends the check, so one pair of lists yields at most one note.
      return;
    }
  }
}

void Object_ValidateReservedFlags(RAMReference self, const char* what, uint32_t flags, uint32_t mask) {
  if constexpr (!kSimulatorBuild) return;
  // Only bits inside the mask count: flags 0x13 with mask 0xF0 report 0x10, while flags 0x03
  // report nothing.
  if ((flags & mask) == 0) return;
  DebugObjectNameText name;
  DebugNote("reserved %s set in %s: 0x%08X", what, NameOf(self, name), flags & mask);
}

// Identity and sizes ---------------------------------------------------------------------------

void Object_SetClassNumber(RAMReference object, ClassNumber classNumber) {
  // Nil and what leads to no object have no locator to read.
  if (!Object_HasObject(object.Value())) Fail(iCannotFindObject);
  // The direct ID is resolved first, so the selector is read and changed in the locator of the
  // object itself and not in that of a reference leading to it.
  Locator locator = Locator::Of(Object_DirectID(object));
  uint32_t selector = classNumber.Value() & Locator::classSelectorMask;
  // Leaving here opens no modification, so setting the number an object already has succeeds even
  // when the object may not change.
  if ((locator.FlagsAndClass() & Locator::classSelectorMask) == selector) return;
  if constexpr (kSimulatorBuild) {
    // A missing class is only reported; the number is stored all the same.
    if (Object_ClassFromNumber(classNumber).IsNil()) {
      DebugObjectNameText name;
      DebugNote("Tried to set the class number of (%s) to a non-existent class", NameOf(object, name));
    }
  }
  // Opened before the locator is written, so an object that may not change fails here with its old
  // class number intact.
  BeginModifyFlavor(object);
  // Replaces only the selector bits; the flags sharing the word keep their values.
  locator.SetFlagsAndClass((locator.FlagsAndClass() & ~Locator::classSelectorMask) | selector);
  Object_EndModifyFields(object);
}

uint32_t Object_FlatSize(RAMReference object) {
  if (!Object_HasObject(object.Value())) return 0;
  RAMReference direct = Object_DirectID(object);
  // The object's own bytes are counted here without its name, which the lines below add.
  uint32_t size = UnnamedFlatSizeWithoutDispatching(direct);
  uint32_t nameLength = TextLength(Object_FlatName(direct));
  // An unnamed object pays nothing, not even the fixed 10: a size of 40 stays 40, while a name of
  // 5 characters makes it 40 + 10 + 10 = 60.
  return nameLength > 0 ? size + 10 + 2 * nameLength : size;
}

// Describing classes ---------------------------------------------------------------------------

namespace {

// The first position (from 1) of a class number list whose class the class
// implements; 0 when none does (or there is no list).
uint32_t FirstImplementedPosition(RAMReference list, ClassNumber classNumber, uint32_t& count) {
  // The count is handed back even when nothing matches, because Object_ClassDescription derives
  // its fallback line from it.
  count = list.IsNil() ? 0 : uint32_t(ObjectMethod(list.Value(), kListCountOperation));
  for (uint32_t i = 1; i <= count; ++i) {
    ClassNumber listed(uint32_t(ObjectMethod(list.Value(), kClassNumberAtOperation, Arguments(i))));
    // The first match wins, so a list must place a specific class before the more general ones it
    // implements; otherwise the general entry would hide it.
    if (Object_ClassImplements(classNumber, listed)) return i;
  }
  return 0;
}

// The simulator build's check that an operation meant for fixing holes is
// sent only then.
void CheckFixingHoles(RAMReference self, const char* operation) {
  if constexpr (!kSimulatorBuild) return;
  // Outside the fixing of holes this only adds a note; the caller carries on either way.
  if (gFixingPackageHoles) return;
  DebugObjectNameText name;
  DebugNote("called %s on %s, but not from FixHoles - not allowed", operation, NameOf(self, name));
}

}  // namespace

RAMReference Object_TinyImage(RAMReference self) {
  ClassNumber classNumber = Object_ClassNumberOfObject(self);
  // Sent as a class operation to the object's class, so a class that overrides it decides the
  // image; by default it arrives at Object_TinyClassImage.
  return RAMReference(uint32_t(ClassMethod(classNumber, kTinyClassImageClassOperation)));
}

RAMReference Object_TinyClassImage(ClassNumber classNumber) {
  RAMReference classObject = Object_ClassFromNumber(classNumber);
  // The nil test guards the second one, which asks about the class object itself. A number without
  // a class, or a class object that is no class with instances, gets the generic icon.
  if (classObject.IsNil() || !Object_Implements(classObject, kClassWithInstancesClass)) return iGenericObjectIcon;
  uint32_t count = 0;
  uint32_t position = FirstImplementedPosition(iClassesWithSmallImages, classNumber, count);
  if (position == 0 || iSmallImagesForClasses.IsNil()) return iGenericObjectIcon;
  // The two lists run in parallel: a class matched at position 3 gets the third image, so an entry
  // added to one needs its partner at the same position in the other.
  return RAMReference(uint32_t(ObjectMethod(iSmallImagesForClasses.Value(), kListAtOperation, Arguments(position))));
}

RAMReference Object_ClassDescription(ClassNumber classNumber, bool plural) {
  uint32_t count = 0;
  uint32_t position = FirstImplementedPosition(iClassesWithDescriptions, classNumber, count);
  if (position == 0) position = count + 1;
  return CopyLineOfText(plural ? iPluralClassDescriptions : iSingularClassDescriptions, position);
}

void Object_MakeActive(RAMReference self) {
  CheckFixingHoles(self, "MakeActive");
  // Runs whether or not the check above reported anything.
  Intrinsic(kDriveBusyCursorIntrinsic);
}

void Object_MakeValid(RAMReference self) {
  CheckFixingHoles(self, "MakeValid");
  Intrinsic(kDriveBusyCursorIntrinsic);
}

void InternalFillSpaceWithDebugPattern(Address address, uint32_t length) {
  static constexpr uint8_t kPattern[4] = {0xDE, 0xAD, 0xBE, 0xEF};
  // Rounds down to a multiple of 4. A length of 10 gives 8, so the bytes are DE AD BE EF DE AD BE
  // EF EF EF; a length of 3 gives only EF EF EF.
  uint32_t whole = length & ~3u;
  // The pattern is counted from the start of the range, not from a word boundary in memory.
  for (uint32_t i = 0; i < whole; ++i) Board::Store8(address + i, kPattern[i & 3]);
  for (uint32_t i = whole; i < length; ++i) Board::Store8(address + i, 0xEF);
}

// The routines ---------------------------------------------------------------------------------

namespace {

using namespace native_routine_table;

using namespace SystemRoutineCode;

// Each entry pairs a code word with a captureless lambda, which can serve as a plain function
// pointer. The first parameter is the receiver's word, which for the class operations holds a
// class number; the argument words follow in the order of the called function's remaining
// parameters. Functions without a result answer 0.
const Routine kRoutines[] = {
    {kObject_AnswerTrue, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {kObject_AnswerZero, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {kObject_AnswerSelf, [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return self; }},
    {kObject_Resize,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord { return Object_Resize(Ref(self), int32_t(a.words[0])); }},
    {kObject_AppendLong,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return Object_AppendLong(Ref(self), uint32_t(a.words[0]));
     }},
    {kObject_AppendExtra,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return Object_AppendExtra(Ref(self), Ref(a.words[0]), uint32_t(a.words[1]), uint32_t(a.words[2]));
     }},
    {kObject_AppendBytes,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       // This word carries a host pointer, as Object_AppendLong passes it, so it is cast at full
       // width and not narrowed to 32 bits like the count.
       return Object_AppendBytesThroughResize(Ref(self), reinterpret_cast<const uint8_t*>(a.words[0]),
                                              uint32_t(a.words[1]));
     }},
    {kObject_ZeroExtra,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       Object_ZeroExtra(Ref(self));
       return 0;
     }},
    {kObject_ExtraSizeActuallyUsed,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return Object_ExtraSize(Ref(self)); }},
    {kObject_CanDeleteAtWill,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return ObjectMethod(self, kCanDeleteOperation); }},
    {kObject_Validate,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       Object_Validate(Ref(self));
       return 0;
     }},
    {kObject_ValidateBad,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       Object_ValidateBad(Ref(self), HostPointer<const char*>(a.words[0]));
       return 0;
     }},
    {kObject_ValidateBadObject,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       Object_ValidateBadObject(Ref(self), HostPointer<const char*>(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {kObject_ValidateImplements,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       Object_ValidateImplements(Ref(self), HostPointer<const char*>(a.words[0]), Ref(a.words[1]),
                                 ClassNumber(uint32_t(a.words[2])));
       return 0;
     }},
    {kObject_ValidateHaveSameElements,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       // The receiver is the list whose elements are walked, and the argument is the one searched.
       Object_ValidateHaveSameElements(Ref(self), Ref(a.words[0]));
       return 0;
     }},
    {kObject_ValidateReservedFlags,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       Object_ValidateReservedFlags(Ref(self), HostPointer<const char*>(a.words[0]), uint32_t(a.words[1]),
                                    uint32_t(a.words[2]));
       return 0;
     }},
    {kObject_SetClassNumber,
     [](ArgumentWord object, A a, uint32_t) -> ArgumentWord {
       Object_SetClassNumber(Ref(object), ClassNumber(uint32_t(a.words[0])));
       return 0;
     }},
    {kObject_FlatSize, [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_FlatSize(Ref(object)); }},
    {kObject_TinyImage, [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return Object_TinyImage(Ref(self)).Value(); }},
    {kObject_TinyClassImage,
     [](ArgumentWord k, A, uint32_t) -> ArgumentWord { return Object_TinyClassImage(ClassNumber(uint32_t(k))).Value(); }},
    {kObject_ClassDescription,
     [](ArgumentWord k, A, uint32_t) -> ArgumentWord {
       // The singular and plural operations share one function and differ only in this flag.
       return Object_ClassDescription(ClassNumber(uint32_t(k)), false).Value();
     }},
    {kObject_PluralClassDescription,
     [](ArgumentWord k, A, uint32_t) -> ArgumentWord {
       return Object_ClassDescription(ClassNumber(uint32_t(k)), true).Value();
     }},
    {kObject_MakeActive,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       Object_MakeActive(Ref(self));
       return 0;
     }},
    {kObject_MakeValid,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       Object_MakeValid(Ref(self));
       return 0;
     }},
    {kObject_InternalFillSpaceWithDebugPattern,
     [](ArgumentWord address, A a, uint32_t) -> ArgumentWord {
       // No object is involved here: the receiver's word is itself the start address, and the
       // length is the first argument.
       InternalFillSpaceWithDebugPattern(Address(uint32_t(address)), uint32_t(a.words[0]));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Object_Resize", kObject_Resize},
    {"Object_CanDelete", kObject_AnswerTrue},
    {"Object_ExtraSizeActuallyUsed", kObject_ExtraSizeActuallyUsed},
    {"Object_Validate", kObject_Validate},
    {"Object_ValidateHaveSameElements", kObject_ValidateHaveSameElements},
    {"Object_IsValid", kObject_AnswerTrue},
    {"Object_AppendLong", kObject_AppendLong},
    {"Object_AppendExtra", kObject_AppendExtra},
    {"Object_ValidateBad", kObject_ValidateBad},
    {"Object_ValidateBadObject", kObject_ValidateBadObject},
    {"Object_ValidateImplements", kObject_ValidateImplements},
    {"Object_AppendBytes", kObject_AppendBytes},
    {"Object_ZeroExtra", kObject_ZeroExtra},
    {"Object_InstalledReceiver", kObject_AnswerZero},
    {"Object_MakeActive", kObject_MakeActive},
    {"Object_MailOnTelecard", kObject_AnswerZero},
    {"Object_TinyImage", kObject_TinyImage},
    {"Object_ValidateReservedFlags", kObject_ValidateReservedFlags},
    {"Object_ShouldAddToNameCardLog", kObject_AnswerZero},
    {"Object_DateAsText", kObject_AnswerZero},
    {"Object_ExtraSizeUsedBySuperclasses", kObject_AnswerZero},
    {"Object_SharedSetOwner", kObject_AnswerZero},
    {"Object_CorrespondingOwnedObject", kObject_AnswerZero},
    {"Object_CanDeleteAtWill", kObject_CanDeleteAtWill},
    {"Object_Target", kObject_AnswerSelf},
    {"Object_MakeValid", kObject_MakeValid},
    {"Object_AuthoringMode", kObject_AnswerZero},
    {"Object_SetAuthoringMode", kObject_DoNothing},
    {"Object_CallTestMachine", kObject_AnswerZero},
    {"Object_TinyClassImage", kObject_TinyClassImage},
    {"Object_ClassDescription", kObject_ClassDescription},
    {"Object_PluralClassDescription", kObject_PluralClassDescription},
    {"Object_FlatSize", kObject_FlatSize},
    {"Object_SetClassNumber", kObject_SetClassNumber},
    {"Object_InternalFillSpaceWithDebugPattern", kObject_InternalFillSpaceWithDebugPattern},
    {"Object_InstallingInto", kObject_DoNothing},
    {"Object_SetCanDelete", kObject_DoNothing},
    {"Object_Compact", kObject_DoNothing},
    {"Object_Stabilize", kObject_DoNothing},
    {"Object_Arrived", kObject_DoNothing},
    {"Object_SetUpReinstallEntries", kObject_DoNothing},
    {"Object_InstallInto", kObject_DoNothing},
    {"Object_CurrentUserChanged", kObject_DoNothing},
    {"Object_Acclimatize", kObject_DoNothing},
    {"Object_Reinitialize", kObject_DoNothing},
    {"Object_Finalize", kObject_DoNothing},
    {"Object_Copying", kObject_DoNothing},
    {"Object_ReinitializeClass", kObject_DoNothing},
    {"Object_ResetClass", kObject_DoNothing},
    {"PrivateHandlesGenerationsItself_CommitChangesToObject", kObject_AnswerZero},
    {"CliqueTable_FastHashEntryAccess", kObject_AnswerZero},
};

}  // namespace

void InstallRootClassDefaultsRoutines() {
  // Routines are entered before names, so that when a listener hears of a name, a code word from
  // kRoutines already leads to its routine.
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
