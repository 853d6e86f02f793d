/*
 * Computes checksums over an object and the objects it owns, decides whether two objects are equal
 * in depth, and answers what an object's size is and whether destroying it frees memory. The
 * checksum walks the owned-objects list and replaces references by positions in that list.
 * Equality goes from Object_IsEqual to a dispatched match, whose reference fields come back
 * through Object_IsEqualSubObject; the two global lists carry the pairs in progress across those
 * dispatched calls. Installation enters the routines in the native code table.
 */
#include "Underpinnings/ObjectFramework/ObjectCRC.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectEnumeration.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Utilities/Checksums.h"

// The pairs whose equality is being decided, so that cyclic structures
// compare in finite time; nil outside a comparison.
TAVEL_SYSTEM_GLOBAL constinit RAMReference equalList1;
// Entry i here belongs with entry i of equalList1, so both lists must grow and shrink together.
TAVEL_SYSTEM_GLOBAL constinit RAMReference equalList2;

namespace {

using namespace list_calls;

// With dispatch the object's own method says how many extra bytes are in use; without it the size
// comes from Object_ExtraSize and that method does not run.
uint32_t ExtraUsed(RAMReference object, bool okayToDispatch) {
  return okayToDispatch ? uint32_t(ObjectMethod(object.Value(), kExtraSizeActuallyUsedOperation))
                        : Object_ExtraSize(object);
}

bool ExtraIsList(RAMReference object) { return CommonHeader::OfData(PeekFlavor(object)).ExtraIsListBlock(); }

// A word with the top bit set is a ROM reference and is converted on behalf of the object that
// holds it, so the holder must be passed along; 0x00000012 is taken as it stands, 0x80000012 is
// converted.
RAMReference UsableReference(RAMReference object, uint32_t word) {
  if ((word & 0x80000000u) == 0) return RAMReference(word);
  return Object_InternalMakeROMReferenceUsable(object, ROMReference(word));
}

// The state of one checksum walk: self changes with each object summed, while objects and crc last
// for the whole walk.
struct ComputeCRCParameters {
  RAMReference self;
  RAMReference objects;
  uint32_t crc = 0xFFFFFFFF;
  bool okayToDispatch = false;
  bool logging = false;  // the simulator build's CRC switch
};

// The trace of one summed word, by its format.
void LogWordSum(const ComputeCRCParameters& p, WordFormat format, uint32_t value) {
  const unsigned long crc = p.crc;
  switch (format) {
    case unstructuredWord: DebugWarning("did CRC of bytes, now %08lX", crc); break;
    case halfwordsWord: DebugWarning("did CRC of halfwords, now %08lX", crc); break;
    case halfwordTwoBytesWord:
    case twoBytesHalfwordWord: DebugWarning("did CRC of halfword two bytes, now %08lX", crc); break;
    case integerWord: DebugWarning("did CRC of word (%08X), now %08X", value, p.crc); break;
    case firstWordOfDoublewordWord: DebugWarning("did CRC of doubleword, now %08lX", crc); break;
    case strongObjectWord:
    case weakObjectWord: DebugWarning("did CRC of index %lu, now %08lX", (unsigned long)value, crc); break;
    default: break;
  }
}

// Feeds one word to the sum in the units its format names, so halfwords and integers enter as
// loaded values and unstructured bytes as bytes. The value kept for the trace is the raw word,
// except for references, where it becomes the list position.
void SumWord(ComputeCRCParameters& p, Address at, WordFormat format) {
  uint32_t value = Board::Load32(at);
  switch (format) {
    case unstructuredWord: AccumulateCRC32(at, 4, p.crc); break;
    case halfwordsWord:
      AccumulateHalfwordCRC32(Board::Load16(at), p.crc);
      AccumulateHalfwordCRC32(Board::Load16(at + 2), p.crc);
      break;
    case halfwordTwoBytesWord:
      AccumulateHalfwordCRC32(Board::Load16(at), p.crc);
      AccumulateCRC32(at + 2, 2, p.crc);
      break;
    case twoBytesHalfwordWord:
      AccumulateCRC32(at, 2, p.crc);
      AccumulateHalfwordCRC32(Board::Load16(at + 2), p.crc);
      break;
    case integerWord: AccumulateWordCRC32(Board::Load32(at), p.crc); break;
    // Called once for the pair, with the address of its first word; the second word has a format
    // of its own and falls to the default case, which adds nothing.
    case firstWordOfDoublewordWord: AccumulateDoublewordCRC32(at, p.crc); break;
    case strongObjectWord:
    case weakObjectWord: {
      uint32_t word = value;
      // Summing the position instead of the reference keeps the result independent of the object's
      // identity: a field naming the third owned object adds 3. Nil adds 0, as does a reference
      // that Search does not find in the list.
      value = word == 0 ? 0 : Search(p.objects, UsableReference(p.self, word));
      AccumulateWordCRC32(value, p.crc);
      break;
    }
    default:  // the second word of a doubleword, pointers and numbers
      if (p.logging && format > weakObjectWord) DebugWarning("Non-AbbreviatedClass format in AccumulateWordCRC.");
      break;
  }
  if (p.logging) LogWordSum(p, format, value);
}

// Sums the name's text, the fixed words, the extra list and then the remaining extra bytes. A CRC
// depends on order, so moving any of these steps changes the checksums.
void SumObject(ComputeCRCParameters& p, RAMReference object) {
  p.self = object;
  ObjectFixedFormat fixed;
  Object_FixedFormat(Object_ClassNumberOfObject(object), fixed);
  ObjectExtraListFormat list;
  Object_ExtraListFormat(object, list);
  RAMReference name = Object_FlatName(object);
  // The name's method receives the address of the running sum and continues it in place.
  if (!name.IsNil()) ObjectMethod(name.Value(), kAccumulateTextCRCOperation, Arguments(&p.crc));
  Address base = PeekFlavor(object);
  uint32_t fixedSize = 4 * uint32_t(fixed.numWords);
  for (int32_t i = 0; i < fixed.numWords; ++i) SumWord(p, base + 4 * uint32_t(i), fixed.wordFormats[i]);
  uint32_t consumed = 0;
  Address extra = base + fixedSize;
  if (ExtraIsList(object)) {
    // The word in front of the elements is summed here and stepped over; the used size below is
    // counted from after it.
    SumWord(p, extra, integerWord);
    extra += 4;
    WordFormat elements = WordFormat(list.wordsFormat);
    if (elements == halfwordsWord) {
      AccumulateHalfwordsCRC32(extra, list.numElements, p.crc);
      consumed = 2 * list.numElements;
    } else if (elements == integerWord || (elements >= strongPointerWord && elements <= weakObjectWord)) {
      for (uint32_t k = 0; k < list.numElements; ++k) SumWord(p, extra + 4 * k, elements);
      consumed = 4 * list.numElements;
    }
  }
  uint32_t used = ExtraUsed(object, p.okayToDispatch);
  // Whatever the list did not cover is summed as bytes: 5 halfwords consume 10, so a used size of
  // 12 leaves 2. The test also keeps the unsigned difference from wrapping when the list is longer
  // than the used size.
  if (used > consumed) AccumulateCRC32(extra + consumed, used - consumed, p.crc);
}

// Sums the owned objects in list order with one running CRC. The list is made here and must be
// destroyed on both the normal and the failing path.
uint32_t DeepCRC(RAMReference object, bool okayToDispatch) {
  object = Object_DirectID(object);
  if (!Object_HasObject(object.Value())) return 1;
  HostHeldList heldOff;
  ComputeCRCParameters p;
  p.okayToDispatch = okayToDispatch;
  p.logging = DebugSwitchOn(kLogCRCsSwitch);
  if (p.logging) DebugWarning("doing deep CRC of %s", DebugObjectName(object).text);
  p.objects = Object_OwnedObjects(object);
  try {
    uint32_t count = Count(p.objects);
    for (uint32_t i = 1; i <= count; ++i) SumObject(p, At(p.objects, i));
  } catch (...) {
    DestroyOwnedObjectsList(p.objects);
    throw;
  }
  DestroyOwnedObjectsList(p.objects);
  // Zero is never answered: a sum of 0 becomes 1, the same answer as for a reference without an
  // object.
  const uint32_t crc = p.crc == 0 ? 1 : p.crc;
  if (p.logging) DebugWarning("finished deep CRC of %s, returning %08X", DebugObjectName(object).text, crc);
  return crc;
}

// Relies on the order of the WordFormat values: everything up to weakPointerWord compares raw,
// then come the numbers up to intrinsicNumberWord, and the rest are object references.
bool WordsMatch(RAMReference self, RAMReference other, Address a, Address b, WordFormat format) {
  uint32_t x = Board::Load32(a), y = Board::Load32(b);
  if (format <= weakPointerWord) return x == y;
  if (format <= intrinsicNumberWord) {
    // The intrinsic is chosen by the format's distance from classNumberWord: that format gives
    // 0x100, the next 0x101. Only numbers with the top bit set are converted, each for its own
    // object, so differently stored numbers can still match.
    IntrinsicNumber usable(0x100 + (uint32_t(format) - classNumberWord));
    if ((x & 0x80000000u) != 0) x = uint32_t(Intrinsic(usable, self.Value(), Arguments(x)));
    if ((y & 0x80000000u) != 0) y = uint32_t(Intrinsic(usable, other.Value(), Arguments(y)));
    return x == y;
  }
  RAMReference first = UsableReference(self, x), second = UsableReference(other, y);
  if (first == second) return true;
  // Indexicals match only when identical, which the line above has already settled.
  if (Object_IsIndexical(first) || Object_IsIndexical(second)) return false;
  // The comparison is dispatched to the first argument, so a nil first reference swaps places and
  // the second object is asked about nil.
  if (!first.IsNil()) return Object_HasObject(first.Value()) && Object_IsEqualSubObject(self, other, first, second);
  return Object_HasObject(second.Value()) && Object_IsEqualSubObject(self, other, second, nilObject);
}

}  // namespace

uint32_t Object_ComputeCRC(RAMReference object) { return DeepCRC(object, true); }
uint32_t Object_ComputeFullCRC(RAMReference object) { return DeepCRC(object, false); }

// Lays the fixed format of self's class over both objects, so they must be of the same class;
// Object_IsEqual checks that before it dispatches the match. Two nils match, a nil and an object
// do not.
bool Object_MatchesInstance(RAMReference self, RAMReference other) {
  if (self.IsNil() || other.IsNil()) return self.IsNil() && other.IsNil();
  self = Object_DirectID(self);
  other = Object_DirectID(other);
  if (!Object_HasObject(self.Value()) || !Object_HasObject(other.Value())) return false;
  uint32_t used = ExtraUsed(self, true);
  if (used != ExtraUsed(other, true) || ExtraIsList(self) != ExtraIsList(other)) return false;
  ObjectExtraListFormat list, otherList;
  Object_ExtraListFormat(self, list);
  Object_ExtraListFormat(other, otherList);
  if (list.numElements != otherList.numElements || list.wordsFormat != otherList.wordsFormat) return false;
  if (!TextsIdentical(Object_FlatName(self), Object_FlatName(other))) return false;
  ObjectFixedFormat fixed;
  Object_FixedFormat(Object_ClassNumberOfObject(self), fixed);
  uint32_t fixedSize = 4 * uint32_t(fixed.numWords);
  // The addresses are looked up again for each word, since WordsMatch can run methods and none is
  // held across such a call.
  for (int32_t i = 0; i < fixed.numWords; ++i)
    if (!WordsMatch(self, other, PeekFlavor(self) + 4 * uint32_t(i), PeekFlavor(other) + 4 * uint32_t(i),
                    fixed.wordFormats[i]))
      return false;
  uint32_t compared = 0;
  uint32_t extraStart = fixedSize + (ExtraIsList(self) ? 4 : 0);
  WordFormat elements = WordFormat(list.wordsFormat);
  // Numbers and references need WordsMatch; pointers, integers and smaller units leave compared at
  // 0 and go to the byte loop. With 3 elements compared is 12, so a used size of 14 leaves 2 bytes
  // for that loop.
  if (ExtraIsList(self) && elements >= classNumberWord && elements <= weakObjectWord) {
    for (uint32_t k = 0; k < list.numElements; ++k) {
      uint32_t at = extraStart + 4 * k;
      if (!WordsMatch(self, other, PeekFlavor(self) + at, PeekFlavor(other) + at, elements)) return false;
    }
    compared = 4 * list.numElements;
  }
  if (compared > used) return false;  // a list longer than the extra part: not a match
  Address a = PeekFlavor(self) + extraStart + compared, b = PeekFlavor(other) + extraStart + compared;
  for (uint32_t i = 0; i < used - compared; ++i)
    if (Board::Load8(a + i) != Board::Load8(b + i)) return false;
  return true;
}

// Compares two referenced objects on behalf of the pair that holds them, and ends cycles by taking
// a pair already under comparison as equal.
bool Object_IsEqualSubObject(RAMReference self, RAMReference other, RAMReference sub1, RAMReference sub2) {
  sub1 = Object_DirectID(sub1);
  sub2 = Object_DirectID(sub2);
  if (sub1 == sub2) return true;
  if ((self == sub1 && other == sub2) || (self == sub2 && other == sub1)) return true;
  // Ordering the pair by value lets one lookup find it whichever way round it comes: (0x20, 0x10)
  // and (0x10, 0x20) are both entered as 0x10, 0x20.
  RAMReference low = self.Value() < other.Value() ? self : other;
  RAMReference high = self.Value() < other.Value() ? other : self;
  // The outermost call finds the list nil, makes both lists and is the one to destroy them; nested
  // calls share them.
  bool owner = equalList1.IsNil();
  if (owner) {
    equalList1 = ObjectList_NewNonOwningList();
    equalList2 = ObjectList_NewNonOwningList();
  } else {
    uint32_t count = Count(equalList1);
    // Answering true here is provisional: the comparison of that pair is still running further out
    // and reports any difference it finds itself.
    for (uint32_t i = 1; i <= count; ++i)
      if (At(equalList1, i) == low && At(equalList2, i) == high) return true;
  }
  AddLast(equalList1, low);
  AddLast(equalList2, high);
  // Nested calls have removed their own entries by now, so the last one is this call's. The owner
  // also sets the globals back to nil, without which the next comparison would use destroyed
  // lists.
  auto release = [&] {
    uint32_t last = Count(equalList1);
    RemoveAt(equalList1, last);
    RemoveAt(equalList2, last);
    if (owner) {
      DestroyOwnedObjectsList(equalList1);
      DestroyOwnedObjectsList(equalList2);
      equalList1 = equalList2 = nilObject;
    }
  };
  bool equal;
  try {
    equal = ObjectMethod(sub1.Value(), kIsEqualOperation, Arguments(sub2.Value())) != 0;
  } catch (...) {
    release();
    throw;
  }
  release();
  return equal;
}

// Only a nil first argument is settled here; an object compared with nil is left to that object's
// own method.
bool Object_IsEqualOrNil(RAMReference a, RAMReference b) {
  if (a == b) return true;
  if (a.IsNil()) return false;
  return ObjectMethod(a.Value(), kIsEqualOperation, Arguments(b.Value())) != 0;
}

bool Object_IsEqual(RAMReference self, RAMReference other) {
  other = Object_DirectID(other);
  if (other == self) return true;
  if (!Object_HasObject(other.Value()) || !Object_HasObject(self.Value())) return false;
  if (Object_ClassNumberOfObject(self) != Object_ClassNumberOfObject(other)) return false;
  if (Object_SharedState(self) == objectIsShared && Object_SharedState(other) == objectIsShared) {
    // Two distinct shared objects of one cluster are unequal without a look at their contents.
    if (Object_ShallowCluster(self) == Object_ShallowCluster(other)) return false;
    bool pristine = Locator::Of(self).Generation() == Locator::kGenerationPristine ||
                    Locator::Of(other).Generation() == Locator::kGenerationPristine;
    // For shared objects of different clusters the CRCs serve as a quick refusal: a difference
    // settles it, while equal CRCs still go on to the full match. If either object is pristine the
    // CRCs are not asked for.
    if (!pristine && ObjectMethod(Object_Cluster(self).Value(), kSharedObjectCRCOperation, Arguments(self.Value())) !=
                         ObjectMethod(Object_Cluster(other).Value(), kSharedObjectCRCOperation, Arguments(other.Value())))
      return false;
  }
  return ObjectMethod(self.Value(), kMatchesInstanceOperation, Arguments(other.Value())) != 0;
}

// Adds up the flat sizes of the owned objects that are not shared. The name table binds
// Object_DestroySize to this routine too, so both give the same number.
uint32_t Object_DeepSize(RAMReference object) {
  HostHeldList heldOff;
  RAMReference owned = Object_OwnedNonSharedObjects(object);
  uint32_t size = 0;
  uint32_t count = Count(owned);
  for (uint32_t i = 1; i <= count; ++i) size += Object_FlatSize(At(owned, i));
  DestroyOwnedObjectsList(owned);
  return size;
}

namespace {

struct FreeWalk {
  RAMReference container;
  RAMReference visited;
};

// Answers 1 at the first object found that is not pristine and lies in the wanted container, where
// a nil container accepts any. Other objects do not count themselves, but their strong references
// are followed with this same function.
uint32_t WillFree(RAMReference object, void* parameters) {
  auto& walk = *static_cast<FreeWalk*>(parameters);
  object = Object_DirectID(object);
  if (object.IsNil() || !Object_HasObject(object.Value()) || Search(walk.visited, object) != 0) return 0;
  // Entered before its references are followed, so a cycle leading back here answers 0 instead of
  // recursing forever.
  AddLast(walk.visited, object);
  if (Locator::Of(object).Generation() != Locator::kGenerationPristine &&
      (walk.container.IsNil() || Object_ObjectContainer(object) == walk.container))
    return 1;
  return Object_EachStrongReference(object, &WillFree, parameters);
}

}  // namespace

bool Object_DestroyWillFreeMemory(RAMReference object, RAMReference container) {
  HostHeldList heldOff;
  FreeWalk walk{container, ObjectList_NewNonOwningList()};
  uint32_t result = 0;
  try {
    result = WillFree(object, &walk);
  } catch (...) {
    DestroyOwnedObjectsList(walk.visited);
    throw;
  }
  DestroyOwnedObjectsList(walk.visited);
  return result != 0;
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

// Each entry unpacks the argument words: the first parameter is the receiver, and further
// references come from a.words in order.
const Routine kRoutines[] = {
    {kObject_ComputeCRC, [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_ComputeCRC(Ref(o)); }},
    {kObject_ComputeFullCRC, [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_ComputeFullCRC(Ref(o)); }},
    {kObject_MatchesInstance,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord { return Object_MatchesInstance(Ref(o), Ref(a.words[0])); }},
    {kObject_IsEqualSubObject,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       return Object_IsEqualSubObject(Ref(o), Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[2]));
     }},
    {kObject_IsEqualOrNil,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord { return Object_IsEqualOrNil(Ref(o), Ref(a.words[0])); }},
    {kObject_IsEqual,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord { return Object_IsEqual(Ref(o), Ref(a.words[0])); }},
    {kObject_DeepSize, [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_DeepSize(Ref(o)); }},
    {kObject_DestroyWillFreeMemory,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       return Object_DestroyWillFreeMemory(Ref(o), Ref(a.words[0]));
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Object_MatchesInstance", kObject_MatchesInstance},
    {"Object_DeepSize", kObject_DeepSize},
    {"Object_IsEqual", kObject_IsEqual},
    {"Object_DestroySize", kObject_DeepSize},
    {"Object_ComputeCRC", kObject_ComputeCRC},
    {"Object_IsEqualOrNil", kObject_IsEqualOrNil},
    {"Object_DestroyWillFreeMemory", kObject_DestroyWillFreeMemory},
    {"Object_IsEqualSubObject", kObject_IsEqualSubObject},
    {"Object_ComputeFullCRC", kObject_ComputeFullCRC},
};

}  // namespace

// Enters the eight routines by code word, then binds nine names to them, as kObject_DeepSize has
// two.
void InstallObjectCRCRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
