/*
 * Keeps a sorted list together with two side lists, the size and the content description of each
 * element at the same index, so that sorting and display need not compute them again. Every change
 * to the list must therefore be made to the side lists as well. An addition computes both values
 * once and holds them in globals for its duration; comparisons and the nested AddAt read them
 * there. CompareItemsBySortKey orders two items by the chosen key, and ObjectAttributeAt supplies
 * display texts even for elements whose class is not installed.
 */
#include "Applications/Storeroom/KeySortedList.h"

#include "Applications/Storeroom/LowMemoryCodeWords.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "SystemNumbers.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iLargeUnknownSize;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iItemDependsOnPackageText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iScriptClassInPackedDescription;
// This global and the two after it belong together and are shared by all lists. They mean
// something only while cachedListElement is not nil, that is, during an addition run by
// WithCachedValues, which also owns the description.
TAVEL_SYSTEM_GLOBAL constinit RAMReference cachedListElement;
TAVEL_SYSTEM_GLOBAL constinit uint32_t cachedDestroySize = 0;
TAVEL_SYSTEM_GLOBAL constinit RAMReference cachedDescription;

using namespace key_sorted_list_fields;
using namespace low_memory_code_words;

namespace {

#define kReverseOrderField _KeySortedList_reverseOrder_fixedOffset_

// The object runtime's question about an object of a missing class.
constexpr IntrinsicNumber kPackageNameOfFirstMissingComponentIntrinsic{0x2bd};

uint32_t Ask(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}
RAMReference AskObject(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return RAMReference(Ask(receiver, operation, arguments));
}
// Starts the lookup above this class. The overrides below use it to reach the behaviour they
// extend; Ask on self with the same operation would lead back to the override.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(InheritedObjectMethod(kKeySortedListClass, self.Value(), operation, arguments));
}
bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }

// The item's size computed: 0 when its class is not installed, 1 when the
// computation runs out of memory (the exception is destroyed).
uint32_t ComputedDestroySize(RAMReference item) {
  // Two catches are nested: the inner one takes only out-of-memory exceptions and turns them into
  // kUnknownSize, while a missing class passes through it to the outer one and gives 0.
  uint32_t size = 0;
  RAMReference failure = CatchException(iClassNotInstalled, [&] {
    RAMReference memory = CatchByClass(kOutOfMemoryExceptionClass, [&] { size = Ask(item, operation_DestroySize); });
    if (!memory.IsNil()) {
      // iCannotAllocateMemory is a standing object that must survive being caught; any other
      // exception object is destroyed here.
      if (memory != iCannotAllocateMemory && Exists(memory)) Object_Destroy(memory);
      size = kUnknownSize;
    }
  });
  return failure.IsNil() ? size : 0;
}

// The caller owns the description it gets and must destroy it. A missing class gives nil instead
// of an exception.
RAMReference ComputedContentDescription(RAMReference item) {
  RAMReference description;
  RAMReference failure =
      CatchException(iClassNotInstalled, [&] { description = AskObject(item, operation_ContentDescription); });
  return failure.IsNil() ? description : nilObject;
}

// Reduces a 64-bit difference to its sign before narrowing. A plain cast to 16 bits would turn a
// difference of 65,536 into 0, making unequal items look equal.
int16_t Sign(int64_t value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// A telecard, name card or note card sorts by that class, anything else by
// its own.
ClassNumber SortClass(RAMReference item) {
  for (ClassNumber k : {kKeySortedNameCardClass, kKeySortedNoteCardClass})
    if (Object_Implements(item, k)) return k;
  return Object_ClassNumberOfObject(item);
}

// Compares in three steps, each reached only on a tie in the one before: seen state when both are
// telecards, then sort class, then the identity of the tiny image. Unseen telecards come before
// seen ones.
int16_t CompareKinds(RAMReference a, RAMReference b) {
  if (Object_Implements(a, kKeySortedTelecardClass) && Object_Implements(b, kKeySortedTelecardClass)) {
    const bool seenA = (Ask(a, operation_WasSeen) & 0xFF) != 0, seenB = (Ask(b, operation_WasSeen) & 0xFF) != 0;
    if (seenA != seenB) return seenA ? 1 : -1;
  }
  // Class numbers are compared, not subtracted, because an unsigned difference can wrap.
  const uint32_t classA = SortClass(a).Value(), classB = SortClass(b).Value();
  if (classA != classB) return classA < classB ? -1 : 1;
  const uint32_t imageA = Object_DirectID(AskObject(a, operation_TinyImage)).Value();
  const uint32_t imageB = Object_DirectID(AskObject(b, operation_TinyImage)).Value();
  return imageA == imageB ? 0 : (imageA < imageB ? -1 : 1);
}

// Always answers a fresh copy, never one of the shared texts, so the mapping below can alter it
// freely. Without a package name, or without the text to put it in, the general description is
// used.
RAMReference MissingClassDescription(RAMReference element) {
  RAMReference name;
  if (IntrinsicEntered(kPackageNameOfFirstMissingComponentIntrinsic))
    name = RAMReference(uint32_t(Intrinsic(kPackageNameOfFirstMissingComponentIntrinsic, element.Value())));
  if (name.IsNil() || !Exists(iItemDependsOnPackageText)) return CopyOfText(iScriptClassInPackedDescription);
  RAMReference text = CopyOfText(iItemDependsOnPackageText);
  if (Exists(iPackageActivationErrorsMapping)) {
    TextMapping_ReplaceLine(iPackageActivationErrorsMapping, 1, name);
    TextMapping_MapText(iPackageActivationErrorsMapping, text, nilObject);
  }
  return text;
}

}  // namespace

RAMReference KeySortedList_CachedSizes(RAMReference self) { return ReadReferenceField(self, kCachedSizes); }
RAMReference KeySortedList_CachedDescriptions(RAMReference self) {
  return ReadReferenceField(self, kCachedDescriptions);
}

// Looks in three places, cheapest first: the globals for the item being added, the side list for
// an element with an index, and a fresh computation otherwise. Index 0 means the item has no place
// in the list.
uint32_t KeySortedList_FastDestroySize(RAMReference self, uint32_t index, RAMReference item) {
  if (!cachedListElement.IsNil() && item == cachedListElement) return cachedDestroySize;
  if (index != 0) return Ask(KeySortedList_CachedSizes(self), operation_IntegerAt, Arguments(index));
  return ComputedDestroySize(item);
}

// Looks in the same places as FastDestroySize, but ownership differs: when computed comes back
// true the caller must destroy the description, otherwise it belongs to the globals or the side
// list. Without a side list even an indexed element is computed.
RAMReference KeySortedList_FastContentDescription(RAMReference self, uint32_t index, RAMReference item,
                                                   bool* computed) {
  if (computed != nullptr) *computed = false;
  if (!cachedListElement.IsNil() && item == cachedListElement) return cachedDescription;
  const RAMReference descriptions = KeySortedList_CachedDescriptions(self);
  if (index != 0 && Exists(descriptions)) return AskObject(descriptions, operation_At, Arguments(index));
  if (computed != nullptr) *computed = true;
  return ComputedContentDescription(item);
}

// A negative answer puts item1 first, a positive one item2. An index of 0 marks an item that is
// not in the list. A key not handled here answers 0, so such items count as equal.
int16_t KeySortedList_CompareItemsBySortKey(RAMReference self, uint32_t index1, uint32_t index2, RAMReference item1,
                                            RAMReference item2, uint32_t key) {
  if (key == operation_TinyImage.Value()) return CompareKinds(item1, item2);
  if (key == operation_ContentDescription.Value()) {
    bool computed1 = false, computed2 = false;
    RAMReference a = KeySortedList_FastContentDescription(self, index1, item1, &computed1);
    RAMReference b = KeySortedList_FastContentDescription(self, index2, item2, &computed2);
    // An item without a description comes before every described one.
    int16_t result = 0;
    if (!Exists(a) || !Exists(b)) {
      result = int16_t(Exists(a) ? 1 : (Exists(b) ? -1 : 0));
    } else {
      // The answer is cut to 16 bits before it is read as signed, so 0xFFFF becomes -1 and not
      // 65,535.
      result = int16_t(uint16_t(Intrinsic(kCompareTextCharactersIntrinsic, a.Value(), Arguments(b.Value()))));
    }
    // Only descriptions computed for this comparison are destroyed. Destroying a stored one would
    // leave the side list or the globals holding a dead reference.
    if (computed1 && Exists(a)) Object_Destroy(a);
    if (computed2 && Exists(b)) Object_Destroy(b);
    return result;
  }
  if (key == operation_SizeInKBytes.Value()) {
    // The same item and nil are settled before any size is looked up, so neither is ever measured.
    if (item1 == item2) return 0;
    if (item1.IsNil()) return -1;
    if (item2.IsNil()) return 1;
    const uint32_t size1 = KeySortedList_FastDestroySize(self, index1, item1);
    const uint32_t size2 = KeySortedList_FastDestroySize(self, index2, item2);
    // Larger items come first: with sizes 10 and 30 the difference is 20, the answer 1, and item1
    // goes after item2. Widening to 64 bits keeps the sign right over the full unsigned range. An
    // unknown size counts as 1 and so falls behind every size of 2 or more.
    return Sign(int64_t(size2) - int64_t(size1));
  }
  if (key == operation_DateAsText.Value()) {
    int32_t date1 = 0, date2 = 0;
    uint32_t time1 = 0, time2 = 0;
    GetDateAndTimeSent(item1, date1, time1);
    GetDateAndTimeSent(item2, date2, time2);
    return Sign(CompareDateTime(date1, time1, date2, time2));
  }
  return 0;
}

// Both results are set before any test, so an item that is missing, or is neither a telecard nor a
// task, comes out undated with time 0.
void GetDateAndTimeSent(RAMReference item, int32_t& date, uint32_t& time) {
  date = kUndatedDate;
  time = 0;
  if (!Exists(item)) return;
  if (Object_Implements(item, kKeySortedTelecardClass)) {
    // One call delivers both values: the date is the answer, and the time is written through the
    // pointer.
    date = int32_t(Ask(item, operation_DateSent, Arguments(&time)));
    return;
  }
  if (Object_Implements(item, ClassNumber(Task_))) {
    date = int32_t(Ask(item, operation_IndexedDate, Arguments(1)));
    // The time is asked for only when the task has a specific one; otherwise it stays 0 and tasks
    // of the same day tie with each other.
    if ((Ask(item, operation_HasSpecificTime) & 0xFF) != 0) time = Ask(item, operation_IndexedTime, Arguments(1));
  }
}

RAMReference KeySortedList_ObjectAttributeAt(RAMReference self, uint32_t index, uint32_t attribute) {
  const RAMReference element = AskObject(self, operation_At, Arguments(index));
  RAMReference value;
  // Either branch may touch an element whose class is not installed. The catch keeps one such
  // element from ending the display of the whole list.
  RAMReference failure = CatchException(iClassNotInstalled, [&] {
    if (attribute == operation_SizeInKBytes.Value()) {
      // Passing the index lets the stored size serve, so displaying a row does not measure the
      // item again.
      const uint32_t size = KeySortedList_FastDestroySize(self, index, element);
      value = size == kUnknownSize ? CopyOfText(iLargeUnknownSize)
                                   : RAMReference(uint32_t(Intrinsic(intrinsic_NumeralInKBytes, size)));
    } else {
      value = RAMReference(Inherited(self, operation_ObjectAttributeAt, Arguments(index, attribute)));
    }
  });
  if (failure.IsNil()) return value;
  // Only the description column explains the missing class; every other attribute answers nil.
  return attribute == operation_ContentDescription.Value() ? MissingClassDescription(element) : nilObject;
}

namespace {

using namespace native_routine_table;

// Both side lists exist before the inherited Init runs, so an operation it sends back to this
// object would find them. The elements are marked as not owned.
void KeySortedList_Init(RAMReference self) {
  WriteReferenceField(self, kCachedSizes, Object_NewNear(kIntegerListClass, self, 0));
  WriteReferenceField(self, kCachedDescriptions, Object_NewNear(kObjectListClass, self, 0));
  Ask(self, operation_SetOwnsElements, Arguments(0));
  Inherited(self, operation_Init, Arguments(0));
}

// Runs the addition with the item's size and description in the globals,
// computed once, unless an outer addition of the same item already put them
// there (a sorted addition places the item, then adds it at its place).
template <class Addition>
void WithCachedValues(RAMReference self, RAMReference item, Addition&& addition) {
  if (!cachedListElement.IsNil() && item == cachedListElement) {
    addition();
    return;
  }
  // Index 0 forces a computation, as the item has no side list entry yet. Both values are computed
  // before the first global is written, so an exception here leaves the globals unchanged.
  const uint32_t size = KeySortedList_FastDestroySize(self, 0, item);
  const RAMReference description = KeySortedList_FastContentDescription(self, 0, item);
  cachedListElement = item;
  cachedDestroySize = size;
  cachedDescription = description;
  // Runs on both the normal and the exception path. The size may stay behind, because it is not
  // read once cachedListElement is nil.
  auto forget = [&] {
    cachedListElement = nilObject;
    cachedDescription = nilObject;
    if (Exists(description)) Object_Destroy(description);
  };
  try {
    addition();
  } catch (...) {
    forget();
    throw;
  }
  forget();
}

// Inserts at the same index in all three lists. With elements A and B, adding C at 2 gives A, C,
// B, and C's size and description also land at 2, moving B's to 3.
void KeySortedList_AddAt(RAMReference self, uint32_t index, RAMReference item) {
  WithCachedValues(self, item, [&] {
    Inherited(self, operation_AddAt, Arguments(index, item.Value()));
    Ask(KeySortedList_CachedSizes(self), operation_AddIntegerAt, Arguments(index, cachedDestroySize));
    const RAMReference descriptions = KeySortedList_CachedDescriptions(self);
    if (Exists(descriptions)) {
      // The side list needs its own copy, since the cached description is destroyed when the
      // addition ends. An item without one still gets a nil entry; leaving it out would shift the
      // later descriptions against their elements.
      RAMReference copy = Exists(cachedDescription) ? Object_CopyNear(cachedDescription, descriptions) : nilObject;
      Ask(descriptions, operation_AddAt, Arguments(index, copy.Value()));
    }
  });
}

// Writes nothing to the side lists itself; that is AddAt's part. The wrapper is here so that the
// comparisons made while placing the item use the cached values.
uint32_t KeySortedList_AddSorted(RAMReference self, RAMReference item) {
  uint32_t index = 0;
  WithCachedValues(self, item, [&] { index = Inherited(self, operation_AddSorted, Arguments(item.Value())); });
  return index;
}

void KeySortedList_RemoveAt(RAMReference self, uint32_t index) {
  Ask(KeySortedList_CachedSizes(self), operation_RemoveAt, Arguments(index));
  const RAMReference descriptions = KeySortedList_CachedDescriptions(self);
  if (Exists(descriptions)) {
    const RAMReference description = AskObject(descriptions, operation_At, Arguments(index));
    // The side list holds the only copy of this description, so it is destroyed before its entry
    // goes.
    if (Exists(description)) Object_Destroy(description);
    Ask(descriptions, operation_RemoveAt, Arguments(index));
  }
  Inherited(self, operation_RemoveAt, Arguments(index));
}

// Reverse and SwapElements: the side lists first, with the same arguments.
void InStep(RAMReference self, OperationNumber operation, const ArgumentWords& arguments) {
  // SwapElements with 1 and 3, for example, exchanges those two entries in each list, so sizes and
  // descriptions still match their elements afterwards.
  Ask(KeySortedList_CachedSizes(self), operation, arguments);
  const RAMReference descriptions = KeySortedList_CachedDescriptions(self);
  if (Exists(descriptions)) Ask(descriptions, operation, arguments);
  Inherited(self, operation, arguments);
}

void KeySortedList_Clear(RAMReference self) {
  Ask(KeySortedList_CachedSizes(self), operation_Clear);
  const RAMReference descriptions = KeySortedList_CachedDescriptions(self);
  if (Exists(descriptions)) {
    // Clear alone is not relied on to free the stored copies, so they are destroyed first, while
    // the list still refers to them.
    ObjectList_DestroyContents(descriptions);
    Ask(descriptions, operation_Clear);
  }
  Inherited(self, operation_Clear);
}

// Appends the keys to the caller's list in a fixed order: kind, description, date, size. Each one
// is a key that CompareItemsBySortKey handles.
void KeySortedList_SecondarySortKeys(RAMReference list) {
  for (OperationNumber key :
       {operation_TinyImage, operation_ContentDescription, operation_DateAsText, operation_SizeInKBytes})
    Ask(list, operation_AddOperationNumberLast, Arguments(key.Value()));
}

ArgumentWord Done() { return 0; }
// Passes a negative result as its 16-bit pattern: -1 travels as 0xFFFF in the low half, with the
// upper half 0.
ArgumentWord Signed16(int16_t value) { return ArgumentWord(uint16_t(value)); }

const NamedMethod kMethods[] = {
    {operation_RemoveAt.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return KeySortedList_RemoveAt(Ref(s), W(a.words[0])), Done(); },
     "KeySortedList_RemoveAt"},
    {operation_Reverse.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return InStep(Ref(s), operation_Reverse, a), Done(); },
     "KeySortedList_Reverse"},
    {operation_AddAt.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return KeySortedList_AddAt(Ref(s), W(a.words[0]), Ref(a.words[1])), Done();
     },
     "KeySortedList_AddAt"},
    {operation_AddSorted.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return KeySortedList_AddSorted(Ref(s), Ref(a.words[0])); },
     "KeySortedList_AddSorted"},
    {operation_SortKey.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadOperationSelectorField(Ref(s), kSortKey).Value(); },
     nullptr},
    {operation_SetSortKey.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only stores the key; the elements keep their present order.
       return WriteOperationSelectorField(Ref(s), kSortKey, OperationNumber(W(a.words[0]))), Done();
     },
     nullptr},
    {operation_ReverseOrder.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadBitField(Ref(s), TAVEL_BIT_FIELD(kReverseOrderField));
     },
     nullptr},
    {operation_SetReverseOrder.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the argument decides, and any nonzero value is stored as 1.
       WriteBitField(Ref(s), TAVEL_BIT_FIELD(kReverseOrderField),
                     uint8_t(a.words[0]) != 0);
       return 0;
     },
     nullptr},
    {operation_CompareItemsBySortKey.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Signed16(KeySortedList_CompareItemsBySortKey(Ref(s), W(a.words[0]), W(a.words[1]), Ref(a.words[2]),
                                                           Ref(a.words[3]), W(a.words[4])));
     },
     "KeySortedList_CompareItemsBySortKey"},
    {operation_SecondarySortKeys.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return KeySortedList_SecondarySortKeys(Ref(a.words[0])), Done(); },
     "KeySortedList_SecondarySortKeys"},
    {operation_SwapElements.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return InStep(Ref(s), operation_SwapElements, a), Done(); },
     "KeySortedList_SwapElements"},
    {operation_ObjectAttributeAt.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return KeySortedList_ObjectAttributeAt(Ref(s), W(a.words[0]), W(a.words[1])).Value();
     },
     "KeySortedList_ObjectAttributeAt"},
    {operation_Clear.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return KeySortedList_Clear(Ref(s)), Done(); },
     "KeySortedList_Clear"},
    {operation_Init.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return KeySortedList_Init(Ref(s)), Done(); },
     "KeySortedList_Init"},
};
constexpr auto kEntries = MethodEntries(kMethods, kKeySortedListFirst);

const ImageIndexical kIndexicals[] = {
    {"iLargeUnknownSize", &iLargeUnknownSize},
    {"iItemDependsOnPackageText", &iItemDependsOnPackageText},
    {"iScriptClassInPackedDescription", &iScriptClassInPackedDescription},
};

}  // namespace

std::span<const SystemMethod> KeySortedListOperations() { return kEntries; }

void InstallKeySortedListRoutines() {
  InstallMethods(kMethods, kKeySortedListFirst);
  RegisterImageIndexicals(kIndexicals);
}
