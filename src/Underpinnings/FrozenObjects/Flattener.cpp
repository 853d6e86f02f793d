/*
 * Makes and destroys flattener objects, reads a single frozen object from an input, and registers
 * the class's routines with the system. Flattener_New creates the object bare and sends it init,
 * which gives it a heap table; Flattener_Destroy sends finalize, which takes that table down, and
 * then frees the object. Flattener_ReadFrozenObject uses no flattener state: it works from the
 * input and the object it is to create near. The routine table at the end unpacks argument words
 * and passes list and package reads on to their own functions.
 */
#include "Underpinnings/FrozenObjects/Flattener.h"

#include <string>

#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/FrozenObjects/FrozenDataReading.h"
#include "Underpinnings/FrozenObjects/FrozenFormat.h"
#include "Underpinnings/FrozenObjects/FrozenNames.h"
#include "Underpinnings/FrozenObjects/FrozenObjectReader.h"
#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"
#include "Underpinnings/FrozenObjects/ObjectRangeList.h"
#include "Underpinnings/FrozenObjects/StreamInput.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/AbbreviatedClass.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Underpinnings/FrozenObjects/FrozenObjectsCodeWords.h"

namespace F = flattener_fields;
namespace m = flattener_messages;

namespace {

// Where a read's own objects live: the transient cluster, or in a world
// that has none, the current one.
RAMReference FlattenerHome() { return transientCluster.IsNil() ? gCurrentCluster : transientCluster; }

// The field is cleared before anything is destroyed, so a second call finds nil and returns. The
// lists go before the table, because their references are read out of the table's fields.
void DestroyHeapTable(RAMReference self) {
  RAMReference table = ReadReferenceField(self, F::kHeapTable);
  if (table.IsNil()) return;
  WriteReferenceField(self, F::kHeapTable, nilObject);
  DestroyFlattenerTransient(ReadReferenceField(table, object_range_list_fields::kObjectList));
  DestroyFlattenerTransient(ReadReferenceField(table, object_range_list_fields::kRangeList));
  if (Object_ClassNumberOfObject(table) == kObjectRangeListWithFlagsClass)
    DestroyFlattenerTransient(ReadReferenceField(table, object_range_list_fields::kFlagList));
  DestroyFlattenerTransient(table);
}

}  // namespace

// The heap is looked up first, while the object still exists and its cluster can be asked for. The
// locator is released here only when destroying left it in use, so it is not released twice. Nil
// is ignored, which lets DestroyHeapTable pass on fields without looking.
void DestroyFlattenerTransient(RAMReference object) {
  if (object.IsNil()) return;
  RAMHeap heap = BlockCluster_TargetHeap(Object_Cluster(object));
  DestroyClusterObject(object);
  if (!heap.IsNil() && !LocatorPage::IsFreeLocator(Locator::Of(object)))
    DirectoryOf(heap).ReleaseLocator(Locator::Of(object));
}

// A non-zero isPackage is stored as 1. The heap table is created near the flattener, and its class
// follows the direction: plain ranges for decoding, ranges with flags for a write.
void Flattener_Init(RAMReference self, const NewFlattenerParameters& parameters) {
  WriteWordField(self, F::kIsPackage, parameters.isPackage != 0 ? 1 : 0);
  // A write keeps a flag word per range: which heap, which version.
  ClassNumber tableClass = parameters.decoding != 0 ? kObjectRangeListClass : kObjectRangeListWithFlagsClass;
  WriteReferenceField(self, F::kHeapTable, Object_NewNear(tableClass, self, 0));
  if (parameters.decoding != 0) WriteWordField(self, F::kFirstUnresolvedOutReference, 1);
}

void Flattener_Finalize(RAMReference self) { DestroyHeapTable(self); }

// The object is created without init and then sent it by dispatch, with the address of parameters
// in an argument word; the init routine in kRoutines casts it back. The call finishes before this
// returns, so the caller's parameters may be temporary.
RAMReference Flattener_New(const NewFlattenerParameters& parameters) {
  RAMReference flattener = Object_NewNear(kFlattenerClass, FlattenerHome(), kNoInitParameters);
  // Init by dispatch; when it fails, what it made goes with the flattener.
  RAMReference failed = Try([&] {
    ObjectMethod(flattener.Value(), kInitOperation, Arguments(reinterpret_cast<uintptr_t>(&parameters)));
  });
  // Destroying runs finalize on a possibly half-made flattener, which works since DestroyHeapTable
  // accepts a nil table. The caught failure is then raised again for the caller.
  if (!failed.IsNil()) {
    Flattener_Destroy(flattener);
    Fail(failed);
  }
  return flattener;
}

void Flattener_Destroy(RAMReference flattener) {
  if (flattener.IsNil()) return;
  ObjectMethod(flattener.Value(), kFinalizeOperation);
  DestroyFlattenerTransient(flattener);
}

// Reads in input order: header word, length word, the name if the header carries one, then the
// object's bytes. A zero header word means nil, and nothing more is consumed. The checks on header
// and length come before the object is created, so an abort there leaves no object to clean up.
RAMReference Flattener_ReadFrozenObject(FrozenInput& input, RAMReference near) {
  FrozenObjectHeader header(input.ReadWord());
  if (header.Word() == 0) return nilObject;
  // Without parameters there is no locator to make deleted or indirect.
  if (header.Kind() != kFrozenFastDispatchedRAMKind) FlattenerDecodingAbort(m::kUnexpectedHeaderKind, header.Kind());
  ClassNumber classNumber(header.ClassNumber());
  uint32_t length = input.ReadWord();
  if (Object_AbbreviatedClassFromNumber(classNumber).IsNil())
    FlattenerDecodingAbort(m::kUnmappedClass, int(classNumber.Value()));
  if (length > kMaxFrozenObjectLength) FlattenerDecodingAbort(m::kObjectTooLarge, int(classNumber.Value()));
  // With a fixed size of 12, a length of 8 aborts here; a length of 20 passes, and the object
  // starts at 12 and grows to 20.
  if (length < Object_FixedSizeByClassNumber(classNumber))
    FlattenerDecodingAbort(m::kObjectTooSmall, int(classNumber.Value()), int(length));
  // Made at its fixed size; it grows only as its bytes arrive.
  RAMReference object = Object_NewNear(classNumber, near, kNoInitParameters);
  RAMHeap heap = BlockCluster_TargetHeap(Object_Cluster(object));
  std::u16string name;
  RAMReference failed = Try([&] {
    // The block's address is taken from the locator here and again after the read, because a
    // relocatable block can move when it grows.
    MovableBlock::FromData(Locator::Of(object).BlockPointer()).Header().SetExtraIsListBlock(header.ExtraIsList());
    if (header.CarriesName()) name = ReadCountedUnicode(input);
    ReadFrozenBytesGrowing(input, heap, object, 0, length);
    // Brings the block to exactly the stated length if the read left it at another size; a refusal
    // by the heap becomes an out-of-memory failure.
    if (Object_ObjectSize(object) != length && !heap.SetRelocatableBlockLength(object, length))
      FailCannotAllocateMemoryIn(heap);
  });
  // A failure midway destroys the partly filled object before it is passed on, so no caller
  // receives one.
  if (!failed.IsNil()) {
    DestroyFlattenerTransient(object);
    Fail(failed);
  }
  // Writing is prohibited only now, after the bytes have been written into the object.
  MovableBlock::FromData(Locator::Of(object).BlockPointer()).Header().SetProhibitWrites(header.ProhibitWrites());
  // A cluster that keeps no names drops it.
  if (!name.empty()) NameFrozenObject(object, name);
  return object;
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

// Takes three words in a row from first: two references and a flag. List reads keep them at words
// 4 to 6, package reads at 2 to 4.
FrozenFailAnnouncements Announcements(A a, uint32_t first) {
  return {Ref(a.words[first]), Ref(a.words[first + 1]), W(a.words[first + 2]) != 0};
}

// Serves both list routines, which differ in withHeader alone. Word 3 is a host pointer to a bool,
// not a reference, so it is converted differently from the others.
ArgumentWord ReadList(A a, bool withHeader) {
  return Flattener_ReadFrozenObjectList(Ref(a.words[0]), Ref(a.words[1]), {withHeader, Ref(a.words[2])},
                                        HostPointer<bool*>(a.words[3]))
      .Value();
}
ArgumentWord ReadListAnnouncing(A a, bool withHeader) {
  StreamInput input(Ref(a.words[0]));
  return Flattener_ReadFrozenObjectListWithFailAnnouncements(input, Ref(a.words[1]), {withHeader, Ref(a.words[2])},
                                                             HostPointer<bool*>(a.words[3]), Announcements(a, 4))
      .Value();
}

const Routine kRoutines[] = {
    {FlattenerCode(kFlattenerInitSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       static const NewFlattenerParameters kDecoding{0, 1};
       // An init sent without parameters, or with a zero word, falls back to kDecoding; other
       // words are taken as the address that Flattener_New passes.
       auto* parameters = IsNoInitParameters(a.words[0]) || a.words[0] == 0
                              ? &kDecoding
                              : reinterpret_cast<const NewFlattenerParameters*>(a.words[0]);
       Flattener_Init(Ref(s), *parameters);
       return 0;
     }},
    {FlattenerCode(kFlattenerFinalizeSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Flattener_Finalize(Ref(s));
       return 0;
     }},
    {FlattenerCode(kFlattenerReadFrozenObjectListSlot),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return ReadList(a, true); }},
    {FlattenerCode(kFlattenerReadFrozenObjectListWithoutHeaderSlot),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return ReadList(a, false); }},
    {FlattenerCode(kFlattenerReadFrozenObjectListWithFailAnnouncementsSlot),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return ReadListAnnouncing(a, true); }},
    {FlattenerCode(kFlattenerReadFrozenObjectListWithoutHeaderWithFailAnnouncementsSlot),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return ReadListAnnouncing(a, false); }},
    {FlattenerCode(kFlattenerReadFrozenPackageSlot),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return Flattener_ReadFrozenPackage(Ref(a.words[0]), Ref(a.words[1])).Value();
     }},
    {FlattenerCode(kFlattenerReadFrozenPackageWithoutHeaderSlot),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return Flattener_ReadFrozenPackageWithoutHeader(Ref(a.words[0]), Ref(a.words[1])).Value();
     }},
    {FlattenerCode(kFlattenerReadFrozenPackageWithFailAnnouncementsSlot),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return Flattener_ReadFrozenPackageWithFailAnnouncements(Ref(a.words[0]), Ref(a.words[1]), Announcements(a, 2))
           .Value();
     }},
    {FlattenerCode(kFlattenerReadFrozenPackageWithoutHeaderWithFailAnnouncementsSlot),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return Flattener_ReadFrozenPackageWithoutHeaderWithFailAnnouncements(Ref(a.words[0]), Ref(a.words[1]),
                                                                            Announcements(a, 2))
           .Value();
     }},
    {FlattenerCode(kFlattenerReadFrozenObjectSlot),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The decoding's own parameters are its host state: a caller from
       // outside reads an object without them.
       if (a.words[2] != 0) Fail(iCannotUseParameters);
       StreamInput input(Ref(a.words[0]));
       return Flattener_ReadFrozenObject(input, Ref(a.words[1])).Value();
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Flattener_Finalize", FlattenerCode(kFlattenerFinalizeSlot)},
    {"Flattener_Init", FlattenerCode(kFlattenerInitSlot)},
    {"Flattener_ReadFrozenPackage", FlattenerCode(kFlattenerReadFrozenPackageSlot)},
    {"Flattener_ReadFrozenObjectList", FlattenerCode(kFlattenerReadFrozenObjectListSlot)},
    {"Flattener_ReadFrozenObjectListWithoutHeader", FlattenerCode(kFlattenerReadFrozenObjectListWithoutHeaderSlot)},
    {"Flattener_ReadFrozenObjectListWithFailAnnouncements", FlattenerCode(kFlattenerReadFrozenObjectListWithFailAnnouncementsSlot)},
    {"Flattener_ReadFrozenObjectListWithoutHeaderWithFailAnnouncements", FlattenerCode(kFlattenerReadFrozenObjectListWithoutHeaderWithFailAnnouncementsSlot)},
    {"Flattener_ReadFrozenPackageWithoutHeader", FlattenerCode(kFlattenerReadFrozenPackageWithoutHeaderSlot)},
    {"Flattener_ReadFrozenPackageWithFailAnnouncements", FlattenerCode(kFlattenerReadFrozenPackageWithFailAnnouncementsSlot)},
    {"Flattener_ReadFrozenPackageWithoutHeaderWithFailAnnouncements", FlattenerCode(kFlattenerReadFrozenPackageWithoutHeaderWithFailAnnouncementsSlot)},
    {"Flattener_ReadFrozenObject", FlattenerCode(kFlattenerReadFrozenObjectSlot)},
};

}  // namespace

// Both tables are keyed by the same FlattenerCode slots, and each of the 11 routines has a row in
// both; a new routine needs one in each to be bound by name.
void InstallFlattenerRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
