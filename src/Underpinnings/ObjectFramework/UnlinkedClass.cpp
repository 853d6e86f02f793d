/*
 * Reads the superclass lists, method lists, scripts and fields format of an unlinked class object
 * into transfer records the caller supplies, and walks the code words of its native method
 * entries. Offset fields are read through a Reader, which notes the fields address and size once
 * so that a structure is checked against the object before it is used. The walk over a class looks
 * up each list's offset and dispatches a second operation on the object for that list, so control
 * passes through the dispatcher between the two. The tables at the end bind every routine to a
 * code word and a name; for a class without instances, several of them just answer an empty
 * result.
 */
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/UnlinkedClass.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/World.h"

namespace {

using F = UnlinkedClassFields;

// The unlinked class's fields and size, for reading structures checked
// against the object.
struct Reader {
  // The address and size are a snapshot that nothing refreshes, so a Reader serves one reading and
  // must not be kept across a call that may modify the object.
  explicit Reader(RAMReference unlinked) : object(unlinked), fields(PeekFlavor(unlinked)), size(Object_ObjectSize(unlinked)) {}

  // The sum is taken in 64 bits, so a large offset cannot wrap round to a small one. With a size
  // of 12, two bytes at 10 fit and two bytes at 12 do not.
  bool Holds(uint64_t offset, uint64_t length) const { return offset + length <= size; }
  // A field beyond the object's end answers 0, which the callers treat exactly like a stored 0: no
  // structure.
  uint32_t Field(uint32_t offset) const { return Holds(offset, 2) ? Board::Load16(fields + offset) : 0; }
  // The structure at the offset must lie inside the object, past the field
  // that names it, or the object is not one that can be read.
  void Require(bool sound) const {
    // Callers go on to use the checked offset straight away, so they depend on the failure leaving
    // the function and not returning.
    if (!sound) FailBadObjectFormat();
  }

  RAMReference object;
  Address fields;
  uint32_t size;
};

// The list is emptied first and its count is set last, so an absent structure or a failure part
// way leaves a list of no classes.
void ReadClassNumberList(const Reader& reader, uint32_t fieldOffset, ImmediateSuperclassList& list) {
  list.numClasses = 0;
  uint32_t offset = reader.Field(fieldOffset);
  if (offset == 0) return;
  // The count halfword must itself be inside the object before it is loaded, and an odd offset
  // cannot name an array of halfwords.
  reader.Require((offset & 1) == 0 && reader.Holds(offset, 2));
  uint32_t count = Board::Load16(reader.fields + offset);
  // The count is bounded by the transfer record before the copy loop writes to it. Two classes
  // take 2 + 4 = 6 bytes, so a list at offset 12 needs an object of at least 18.
  reader.Require(count <= maxImmediateSuperclasses && reader.Holds(offset, 2 + 2 * uint64_t(count)));
  for (uint32_t i = 0; i < count; ++i) list.classes[i] = ClassNumber(Board::Load16(reader.fields + offset + 2 + 2 * i));
  list.numClasses = count;
}

// The stored method list at the field's offset, nil for none.
MethodData StoredMethodList(const Reader& reader, uint32_t fieldOffset) {
  uint32_t offset = reader.Field(fieldOffset);
  if (offset == 0) return MethodData(kNilAddress);
  MethodData list(reader.fields + offset);
  // The four header bytes are tested first; only when they fit does the && go on to let
  // MethodListIsSound look into the list.
  reader.Require(reader.Holds(offset, 4) && MethodListIsSound(offset, reader.size, list));
  return list;
}

// Copies the entries by value, so the record stays usable after the object's fields are no longer
// at hand. As with class lists, the count goes in last.
void ReadMethodList(const Reader& reader, uint32_t fieldOffset, MethodList& list) {
  list.numMethods = 0;
  MethodData stored = StoredMethodList(reader, fieldOffset);
  if (stored.GetAddress().IsNil()) return;
  uint32_t count = stored.NumMethods();
  // A list can be sound within the object and still be longer than the record's array, hence this
  // separate limit.
  reader.Require(count <= maxTransferMethods);
  for (uint32_t i = 0; i < count; ++i) list.methods[i] = MethodEntry::Load(stored.Entry(i));
  list.numMethods = count;
}

bool HasInstancesFields(const Reader& reader) { return reader.size >= F::withInstancesSize; }

}  // namespace

void UnlinkedClassWithMethods_ImplementationSuperclasses(RAMReference unlinked, ImmediateSuperclassList& list) {
  ReadClassNumberList(Reader(unlinked), F::superclassesOffset, list);
}

void UnlinkedClassWithMethods_ObjectMethods(RAMReference unlinked, MethodList& list) {
  ReadMethodList(Reader(unlinked), F::operationsOffset, list);
}

void UnlinkedClassWithMethods_MethodScripts(RAMReference unlinked, ScriptList& list) {
  list.numScripts = 0;
  Address elements = Object_PeekExtraList(unlinked);
  if (elements.IsNil()) return;
  // The word just before the first element carries the count in its low 24 bits; the top byte is
  // masked off.
  uint32_t count = Board::Load32(elements - 4) & 0x00FFFFFF;
  uint32_t extra = Object_ExtraSize(unlinked);
  // The count word and the elements must both fit in the extra part: three scripts need 4 + 12 =
  // 16 bytes.
  if (count > maxScripts || 4 + 4 * uint64_t(count) > extra) FailBadObjectFormat();
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t stored = Board::Load32(elements + 4 * i);
    // Bit 31 marks a reference stored relative to ROM. It is translated through the volume that
    // holds this object; other references are taken as they are.
    RAMReference script = (stored & 0x80000000u) != 0
                              ? Object_InternalMakeROMReferenceUsable(unlinked, ROMReference(stored))
                              : RAMReference(stored);
    list.scripts[i] = StorableReference(script.Value());
  }
  // Set only after every script is in place, since a failure above must not leave a count that
  // covers unwritten entries.
  list.numScripts = count;
}

void UnlinkedClassWithInstances_ClassMethods(RAMReference unlinked, MethodList& list) {
  ReadMethodList(Reader(unlinked), F::classOperationsOffset, list);
}

void UnlinkedClassWithInstances_ExtraInterfaceSuperclasses(RAMReference unlinked, ImmediateSuperclassList& list) {
  ReadClassNumberList(Reader(unlinked), F::extraInterfacesOffset, list);
}

// Traced inline: 0xA021 has bit 15 set and 2 in bits 12 to 14, so it yields two words, format 1
// from the lowest nibble and format 2 from the next.
void DecodeFieldsFormat(uint32_t formatWord, Address fields, uint32_t objectSize, ObjectFixedFormat& format) {
  // Clearing first makes a format word of 0 answer an empty format, and drops whatever the
  // caller's record held before.
  format = ObjectFixedFormat();
  if (formatWord == 0) return;
  if ((formatWord & F::inlineFormatBit) != 0) {
    uint32_t count = (formatWord >> F::inlineCountPos) & F::inlineCountMask;
    // The three count bits could say 0 to 7, but only three nibbles lie below them.
    if (count < 1 || count > 3) FailBadObjectFormat();
    for (uint32_t i = 0; i < count; ++i) format.wordFormats[i] = WordFormat((formatWord >> (4 * i)) & 0xF);
    format.numWords = int32_t(count);
    return;
  }
  uint64_t offset = formatWord;
  // The count byte is checked on its own before it is read; the formats it announces are checked
  // after.
  if (offset + 1 > objectSize) FailBadObjectFormat();
  uint32_t count = Board::Load8(fields + uint32_t(offset));
  // An odd count still fills a whole last byte, so the division rounds up: three formats take two
  // bytes, three with the count byte.
  if (count > kMaxFixedFormatWords || offset + 1 + (count + 1) / 2 > objectSize) FailBadObjectFormat();
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t pair = Board::Load8(fields + uint32_t(offset) + 1 + i / 2);
    // With a count of 3 and the bytes 0x12 0x30 the formats are 1, 2 and 3; the last low nibble is
    // not looked at.
    format.wordFormats[i] = WordFormat((i % 2 == 0) ? pair >> 4 : pair & 0xF);
  }
  format.numWords = int32_t(count);
}

void UnlinkedClassWithInstances_FieldsFormat(RAMReference unlinked, ObjectFixedFormat& format) {
  Reader reader(unlinked);
  DecodeFieldsFormat(reader.Field(F::fieldsFormatOffset), reader.fields, reader.size, format);
}

// Searches the stored list in place, without a transfer record, so the record's limit on entries
// does not apply. The first entry with the number wins, and 0 means none was found.
CodeWord UnlinkedClassWithInstances_ExtractIntrinsicAddress(RAMReference unlinked, IntrinsicNumber number) {
  Reader reader(unlinked);
  if (!HasInstancesFields(reader)) return 0;
  MethodData list = StoredMethodList(reader, F::intrinsicsOffset);
  if (list.GetAddress().IsNil()) return 0;
  for (uint32_t i = 0; i < list.NumMethods(); ++i) {
    MethodEntry entry = MethodEntry::Load(list.Entry(i));
    if (entry.Number() == number.Value()) return entry.codeAddress;
  }
  return 0;
}

// The function works on a local copy of the code word, which is written back when modifying. The
// size, count and offsets are read once before the loop, so the function must not change the shape
// of the list or the size of the object.
uint32_t UnlinkedClassWithMethods_EachCodeAddressInMethodList(RAMReference unlinked, uint32_t listOffset,
                                                              CodeAddressFunction function, void* parameters,
                                                              bool modify, bool modifyWithoutShadowing) {
  if (listOffset == 0) return 0;
  // Shadowing modification brackets the fields; the bracket is closed
  // around each call so that the function may itself reach the object.
  bool bracketed = modify && !modifyWithoutShadowing;
  auto open = [&] { return bracketed ? BeginModifyFlavor(unlinked) : PeekFlavor(unlinked); };
  uint32_t size = Object_ObjectSize(unlinked);
  Address fields = open();
  MethodData list(fields + listOffset);
  if (uint64_t(listOffset) + 4 > size || !MethodListIsSound(listOffset, size, list)) {
    // The bracket has to be closed before failing, because nothing after the failure would close
    // it.
    if (bracketed) Object_EndModifyFields(unlinked);
    FailBadObjectFormat();
  }
  uint32_t count = list.NumMethods();
  // Entries follow the 4-byte header and the hint data. This is kept as an offset, not an address,
  // because the fields address can differ each time they are opened.
  uint32_t entriesOffset = listOffset + 4 + list.SizeOfHintData();
  for (uint32_t i = 0; i < count; ++i) {
    Address entry = fields + entriesOffset + MethodEntry::size * i;
    // Kinds below the native one are passed over, so the function sees only entries of native kind
    // or above.
    if (Board::Load8(entry) < kNativeMethodKind) continue;
    uint32_t codeAddress = Board::Load32(entry + 4);
    if (bracketed) Object_EndModifyFields(unlinked);
    uint32_t answer = function(&codeAddress, parameters);
    // The function may have caused the fields to move, so both addresses are worked out again
    // before anything is stored.
    fields = open();
    entry = fields + entriesOffset + MethodEntry::size * i;
    // Stored before the answer is tested, so the change made by the call that ends the walk is
    // kept too.
    if (modify) Board::Store32(entry + 4, codeAddress);
    if (answer != 0) {
      if (bracketed) Object_EndModifyFields(unlinked);
      return answer;
    }
  }
  if (bracketed) Object_EndModifyFields(unlinked);
  return 0;
}

namespace {

// Goes through the dispatcher, so an override of the list operation takes part. The five arguments
// must keep the order in which the routine for UnlinkedClassCode(1) unpacks them. An offset of 0
// is passed on as well; the routine above answers 0 for it.
uint32_t EachInList(RAMReference unlinked, uint32_t fieldOffset, CodeAddressFunction function, void* parameters,
                    bool modify, bool modifyWithoutShadowing) {
  uint32_t offset = Reader(unlinked).Field(fieldOffset);
  return uint32_t(ObjectMethod(unlinked.Value(), kEachCodeAddressInMethodListOperation,
                               Arguments(offset, reinterpret_cast<ArgumentWord>(function),
                                         reinterpret_cast<ArgumentWord>(parameters), modify ? 1 : 0,
                                         modifyWithoutShadowing ? 1 : 0)));
}

}  // namespace

uint32_t UnlinkedClassWithMethods_EachCodeAddressInClass(RAMReference unlinked, CodeAddressFunction function,
                                                         void* parameters, bool modify, bool modifyWithoutShadowing) {
  return EachInList(unlinked, F::operationsOffset, function, parameters, modify, modifyWithoutShadowing);
}

uint32_t UnlinkedClassWithInstances_EachCodeAddressInClass(RAMReference unlinked, CodeAddressFunction function,
                                                           void* parameters, bool modify,
                                                           bool modifyWithoutShadowing) {
  // Object operations come first, then class operations, then intrinsics. The first non-zero
  // answer ends the walk, and the lists after it are not visited.
  for (uint32_t field : {F::operationsOffset, F::classOperationsOffset, F::intrinsicsOffset})
    if (uint32_t answer = EachInList(unlinked, field, function, parameters, modify, modifyWithoutShadowing))
      return answer;
  return 0;
}

namespace {

using namespace native_routine_table;

using namespace SystemRoutineCode;

// Each lambda unpacks argument words into one typed call. Codes 2 to 5 answer empty results,
// because a class with methods alone has no fields for intrinsics, class operations, extra
// interfaces or a format. A code here must match its row in kRoutineNames.
const Routine kRoutines[] = {
    {UnlinkedClassCode(0),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return UnlinkedClassWithMethods_EachCodeAddressInClass(Ref(self), HostPointer<CodeAddressFunction>(a.words[0]),
                                                              HostPointer<void*>(a.words[1]), a.words[2] != 0,
                                                              a.words[3] != 0);
     }},
    {UnlinkedClassCode(1),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return UnlinkedClassWithMethods_EachCodeAddressInMethodList(
           Ref(self), uint32_t(a.words[0]), HostPointer<CodeAddressFunction>(a.words[1]),
           HostPointer<void*>(a.words[2]), a.words[3] != 0, a.words[4] != 0);
     }},
    {UnlinkedClassCode(2), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},  // ExtractIntrinsicAddress
    {UnlinkedClassCode(3),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // Clearing the count is enough: the entries beyond it are left as they were and must not be
       // read.
       Out<MethodList>(a.words[0]).numMethods = 0;
       return 0;
     }},
    {UnlinkedClassCode(4),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       Out<ImmediateSuperclassList>(a.words[0]).numClasses = 0;
       return 0;
     }},
    {UnlinkedClassCode(5),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       Out<ObjectFixedFormat>(a.words[0]) = ObjectFixedFormat();
       return 0;
     }},
    {UnlinkedClassCode(6),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       UnlinkedClassWithMethods_ImplementationSuperclasses(Ref(self), Out<ImmediateSuperclassList>(a.words[0]));
       return 0;
     }},
    {UnlinkedClassCode(7),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       UnlinkedClassWithMethods_MethodScripts(Ref(self), Out<ScriptList>(a.words[0]));
       return 0;
     }},
    {UnlinkedClassCode(8),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       UnlinkedClassWithMethods_ObjectMethods(Ref(self), Out<MethodList>(a.words[0]));
       return 0;
     }},
    {UnlinkedClassCode(10),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return UnlinkedClassWithInstances_EachCodeAddressInClass(Ref(self), HostPointer<CodeAddressFunction>(a.words[0]),
                                                                HostPointer<void*>(a.words[1]), a.words[2] != 0,
                                                                a.words[3] != 0);
     }},
    {UnlinkedClassCode(11),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return UnlinkedClassWithInstances_ExtractIntrinsicAddress(Ref(self), IntrinsicNumber(uint32_t(a.words[0])));
     }},
    {UnlinkedClassCode(12),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       UnlinkedClassWithInstances_ClassMethods(Ref(self), Out<MethodList>(a.words[0]));
       return 0;
     }},
    {UnlinkedClassCode(13),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       UnlinkedClassWithInstances_ExtraInterfaceSuperclasses(Ref(self), Out<ImmediateSuperclassList>(a.words[0]));
       return 0;
     }},
    {UnlinkedClassCode(14),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       UnlinkedClassWithInstances_FieldsFormat(Ref(self), Out<ObjectFixedFormat>(a.words[0]));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"UnlinkedClassWithMethods_EachCodeAddressInClass", UnlinkedClassCode(0)},
    {"UnlinkedClassWithMethods_EachCodeAddressInMethodList", UnlinkedClassCode(1)},
    {"UnlinkedClassWithMethods_ExtractIntrinsicAddress", UnlinkedClassCode(2)},
    {"UnlinkedClassWithMethods_ClassMethods", UnlinkedClassCode(3)},
    {"UnlinkedClassWithMethods_ExtraInterfaceSuperclasses", UnlinkedClassCode(4)},
    {"UnlinkedClassWithMethods_FieldsFormat", UnlinkedClassCode(5)},
    {"UnlinkedClassWithMethods_ImplementationSuperclasses", UnlinkedClassCode(6)},
    {"UnlinkedClassWithMethods_MethodScripts", UnlinkedClassCode(7)},
    {"UnlinkedClassWithMethods_ObjectMethods", UnlinkedClassCode(8)},
    {"UnlinkedClassWithInstances_EachCodeAddressInClass", UnlinkedClassCode(10)},
    {"UnlinkedClassWithInstances_ExtractIntrinsicAddress", UnlinkedClassCode(11)},
    {"UnlinkedClassWithInstances_ClassMethods", UnlinkedClassCode(12)},
    {"UnlinkedClassWithInstances_ExtraInterfaceSuperclasses", UnlinkedClassCode(13)},
    {"UnlinkedClassWithInstances_FieldsFormat", UnlinkedClassCode(14)},
};

}  // namespace

// Both tables are keyed by the same code words, so a routine added to one needs its row in the
// other.
void InstallUnlinkedClassRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
