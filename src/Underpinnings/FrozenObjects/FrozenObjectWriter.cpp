#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "Platform/Board/SimulatedMemory.h"
#include "Boot/PlatformSpecification.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Underpinnings/FrozenObjects/Flattener.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/FrozenObjects/FrozenFormat.h"
#include "Underpinnings/FrozenObjects/ObjectRangeList.h"
#include "Underpinnings/FrozenObjects/StreamOutput.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/AbbreviatedClass.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectEnumeration.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/PackageImports.h"
#include "Underpinnings/Packages/PackageWalks.h"
#include "Underpinnings/FrozenObjects/FrozenObjectsCodeWords.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Utilities/Checksums.h"

namespace F = flattener_fields;
namespace H = frozen_heap_table_flags;

namespace {

// The writer's notes to the debug log, in the system's own words.
constexpr const char* kUnexpectedHeader = "Flattener encoding: unexpected frozen header was generated for %s";
constexpr const char* kUnexpectedLocatorKind = "Flattener: unexpected locator kind %d";
constexpr const char* kUnexpectedUnattachedKind = "Flattener encoding: trying to send unexpected unattached kind %d";
constexpr const char* kUnexpectedChunkFormat = "Flattener encoding: Unexpected chunk format.";
constexpr const char* kDataShorter = "Flattener encoding: object's data length was shorter than actual data";
constexpr const char* kDataTooLong =
    "Flattener encoding: object's data doesn't fit the expected length (too long)";
constexpr const char* kEmptyHeap = "Flattener encoding : Why having an empty heap?";
constexpr const char* kPackageClusterNotFirst =
    "Flattener encoding: expected the package cluster as the first object in the heap and found something else";
constexpr const char* kClassesHeapNotFirst =
    "Flattener encoding : didn't find the correct first two objects in a classes heap";
constexpr const char* kModifiedWhileImporting =
    "Flattener encoding: found an object %s that was modifed while the import information was written. The "
    "flattener should abort decoding soon";
constexpr const char* kNoImportInformation =
    "Note: Sendable components must be public. Can't find import information for %s %d referenced from object %s.";
constexpr const char* kNoImportInformationNamed =
    "Note: Sendable components must be public. Can't find import information for %s %s referenced from object %s.";
constexpr const char* kCountMismatch =
    "Flattener encoding: not all (or too many) objects in the heap were written to stream.  Objects in the heap: %d "
    "Written: %d";
constexpr const char* kNilInInputList = "Flattener encoding : nilObjects are not allowed in the input list";
constexpr const char* kNilInOutList = "Flattener encoding : nilObjects are not allowed in the out list";
constexpr const char* kEmptyList = "Flattener encoding: Why would anybody like to encode an empty list ?";
constexpr const char* kPackageAndList = "Flattener encoding : an attemp to encode both a package and an object list";
constexpr const char* kOutReferenceTwice =
    "Flattener encoding : 0x%X out reference has more than a singletranslation source. Possibly appeared in the "
    "inList as well";
constexpr const char* kPurgeable = "Flattener : An attempt to freeze PURGEABLE Object %s";
constexpr const char* kEphemeral = "Flattener : An attempt to freeze EPHEMERAL Object %s";
constexpr const char* kIncomplete = "Flattener : An attempt to freeze INCOMPLETE Object %s";

const char* KindName(DynamicInterchangeKind kind) {
  switch (kind) {
    case dkLocator: return "object";
    case dkClass: return "class";
    case dkOperation: return "operation";
    case dkClassOperation: return "class operation";
    case dkIntrinsic: return "intrinsic";
    default: return "component";
  }
}

constexpr uint32_t kChunkBytes = 256;

uint32_t HeapKindOfFlags(uint32_t flags) { return (flags >> 4) & 3; }
WhichVersionKind VersionOfFlags(uint32_t flags) { return WhichVersionKind((flags >> 1) & 3); }

bool Withheld(const ComponentRangeSet* noSend, uint32_t reference) {
  return noSend != nullptr && reference != 0 && noSend->TestRange(dkLocator, reference, 1);
}

bool IsAttachedKind(Locator::ObjectKind kind) {
  return kind == Locator::ObjectKind::kFastDispatchedRAM || kind == Locator::ObjectKind::kFastDispatchedROM ||
         kind == Locator::ObjectKind::kFastDispatchedROMSlow;
}

CommonHeader HeaderOf(RAMReference object) { return CommonHeader::OfData(PeekFlavor(object)); }

// How the notes name an object.
struct ReferenceText {
  explicit ReferenceText(RAMReference object) { std::snprintf(text, sizeof text, "0x%X", object.Value()); }
  char text[16];
};

// The roster of the ROM volume an object's block lies in; nil for an object
// in RAM, whose words are usable as they stand.
ROMVolumeRoster RosterOfROMObject(RAMReference object) {
  Locator::ObjectKind kind = Locator::Of(object).Kind();
  if (kind != Locator::ObjectKind::kFastDispatchedROM && kind != Locator::ObjectKind::kFastDispatchedROMSlow)
    return ROMVolumeRoster();
  return FindROMVolumeRosterByAddress(PeekFlavor(object));
}

// A ROM word goes out as the number the running system knows it by: a
// volume-relative identifier (top bit set) means nothing to a receiver.
uint32_t UsableValue(ROMVolumeRoster roster, DynamicInterchangeKind kind, uint32_t value) {
  if (roster.IsNil() || (value & 0x80000000) == 0) return value;
  return roster.MakeUsableComponentNumber(kind, value).Value();
}

// The name a written version carries: the object's own when it is the
// heap entry itself, else the entry's committed name in its cluster. The
// dictionaries answer a new text for every lookup; it is the write's alone
// and goes, block and locator, once `use` has had it, on every path (left
// behind, each named object would leave a text per write for the collector).
template <class Use>
void WithNameToWrite(RAMReference object, RAMReference latest, Use&& use) {
  RAMReference name = latest.IsNil() || latest == object
                          ? Object_FlatName(object)
                          : ObjectCluster_CommittedObjectName(Object_Cluster(latest), latest);
  RAMReference failed = Try([&] { use(name); });
  if (!name.IsNil() && Locator::Of(name).Kind() == Locator::kFastDispatchedRAM) DestroyFlattenerTransient(name);
  if (!failed.IsNil()) Fail(failed);
}

void WritePadding(FrozenOutput& output, uint32_t count) {
  static constexpr uint8_t kZeros[4] = {};
  if (count != 0) output.WriteBytes(kZeros, count);
}

void WriteCountedUnicode(FrozenOutput& output, RAMReference text) {
  uint32_t length = text.IsNil() ? 0 : TextLength(text);
  output.WriteHalfword(uint16_t(length));
  if (length != 0) output.WriteTextAsUnicode(text);
  WritePadding(output, CountedUnicodeSize(length) - 2 - 2 * length);
}

// The object's data bytes, a chunk at a time from its current address: the
// stream may move blocks between chunks.
void CopyData(FrozenOutput& output, RAMReference object, uint32_t size) {
  std::array<uint8_t, kChunkBytes> chunk;
  for (uint32_t at = 0; at < size; at += kChunkBytes) {
    uint32_t n = std::min(kChunkBytes, size - at);
    Address from = PeekFlavor(object) + at;
    for (uint32_t i = 0; i < n; ++i) chunk[i] = Board::Load8(from + i);
    output.WriteBytes(chunk.data(), n);
  }
}

// The data walked by its word formats, withheld references made 0 in the
// chunk (the object keeps its own words).
struct DataWalk {
  FrozenOutput* output;
  const ComponentRangeSet* noSend;
  uint32_t size;
  ROMVolumeRoster roster;
  uint32_t written = 0;
};

bool WriteChunk(uint8_t* bytes, uint32_t size, WordFormat format, void* p) {
  auto& walk = *static_cast<DataWalk*>(p);
  // A weak reference keeps its value even to a withheld object: the
  // receiver clears what it cannot resolve.
  // The formats past 14 hold a component in part of a halfword or word
  // (run elements of class objects and tables): only those bits are the
  // component's, and only they are converted.
  DynamicInterchangeKind kind = DynamicKindOfWordFormat(format);
  const ComponentBits bits = format > weakObjectWord ? ComponentBitsOf(format) : ComponentBits{32, 0, 0xFFFFFFFF};
  if (kind != dkNone && size == bits.width / 8) {
    uint32_t word = 0;
    for (uint32_t i = 0; i < size; ++i) word = word << 8 | bytes[i];
    uint32_t value = UsableValue(walk.roster, kind, (word >> bits.shift) & bits.mask);
    if (kind == dkLocator && format != weakObjectWord && Withheld(walk.noSend, value)) value = 0;
    word = PlaceComponent(bits, word, value);
    for (uint32_t i = 0; i < size; ++i) bytes[i] = uint8_t(word >> (8 * (size - 1 - i)));
  } else if (format != unspecifiedChunk) {
    // Only components and the bytes between them were asked for, each
    // component in its own width: anything else goes out as it stands.
    FlattenerNote(kUnexpectedChunkFormat);
  }
  uint32_t n = std::min(size, walk.size - std::min(walk.size, walk.written));
  if (n < size) FlattenerNote(kDataTooLong);
  if (n != 0) walk.output->WriteBytes(bytes, n);
  walk.written += n;
  return false;
}

void WriteDataByFormats(FrozenOutput& output, RAMReference object, uint32_t size, const ComponentRangeSet* noSend) {
  DataWalk walk{&output, noSend, size, RosterOfROMObject(object)};
  Intrinsic(kEachObjectChunkByDemandIntrinsic, object.Value(),
            Arguments(reinterpret_cast<ArgumentWord>(&kComponentsAndInbetweenChunksDemand[0]), 0,
                      reinterpret_cast<ArgumentWord>(&WriteChunk), reinterpret_cast<ArgumentWord>(&walk)));
  if (walk.written < size) {
    // Keep the stream whole: the receiver counts on the length word.
    FlattenerNote(kDataShorter);
    std::array<uint8_t, kChunkBytes> zeros{};
    for (uint32_t left = size - walk.written; left != 0;) {
      uint32_t n = std::min(left, kChunkBytes);
      output.WriteBytes(zeros.data(), n);
      left -= n;
    }
  }
}

// Debug notes on objects that should not be frozen as they are.
void NoteDoubtfulBlock(RAMReference object) {
  if constexpr (kSimulatorBuild) {
    CommonHeader header = HeaderOf(object);
    if (header.PurgeLevel() == kNotPurgeable && !header.Ephemeral() && !header.Incomplete()) return;
    ReferenceText name(object);
    if (header.PurgeLevel() != kNotPurgeable) FlattenerNote(kPurgeable, name.text);
    if (header.Ephemeral()) FlattenerNote(kEphemeral, name.text);
    if (header.Incomplete()) FlattenerNote(kIncomplete, name.text);
  }
}

// Visits each object of a list of owned objects made for the write, then
// gives the list back, block and locator, on every path: a removed list
// would keep its locator deleted until the collector ran.
template <class Visit>
void EachOwnedObjectOnce(RAMReference owned, Visit&& visit) {
  RAMReference failed = Try([&] {
    for (uint32_t i = 1, n = FixedList_Count(owned); i <= n; ++i) visit(ObjectList_At(owned, i));
  });
  DestroyFlattenerTransient(owned);
  if (!failed.IsNil()) Fail(failed);
}

}  // namespace

void Flattener_WriteReferenceRangePairs(FrozenOutput& output, RAMReference first, uint32_t count) {
  for (uint32_t done = 0; done < count; done += kMaxReferenceRangeSize) {
    output.WriteWord(first.Value() + 8 * done);
    output.WriteWord(std::min(kMaxReferenceRangeSize, count - done));
  }
}

uint32_t Flattener_FreezeHeader(RAMReference object, const WriteFrozenObjectParameters& parameters) {
  Locator locator = Locator::Of(object);
  uint32_t generation = kFrozenNoGeneration;
  if (locator.Generation() != Locator::GenerationKind::kGenerationNone)
    generation = parameters.isPackage && locator.Generation() == Locator::GenerationKind::kGenerationPristine
                     ? kFrozenPackagePristineGeneration
                     : kFrozenLatestGeneration;
  FrozenObjectHeader::Fields f;
  f.generation = generation;
  if (Withheld(parameters.noSendTable, object.Value())) {
    f.kind = kFrozenUnattachedKind;
    f.classNumber = kFrozenDeletedUnattachedKind;
    return FrozenObjectHeader::Make(f).Word();
  }
  Locator::ObjectKind kind = locator.Kind();
  if (kind == Locator::ObjectKind::kUnattached) {
    f.kind = kFrozenUnattachedKind;
    f.classNumber = kFrozenDeletedUnattachedKind;
  } else if (kind == Locator::ObjectKind::kIndirect) {
    f.kind = kFrozenIndirectKind;
  } else if (IsAttachedKind(kind)) {
    CommonHeader header = HeaderOf(object);
    f.kind = kFrozenFastDispatchedRAMKind;
    f.classNumber = Object_ClassNumberOfObject(object).Value();
    f.prohibitWrites = header.ProhibitWrites();
    f.sharing = uint32_t(header.SharingState());
    f.extraIsList = header.ExtraIsListBlock();
    f.named = header.NamedBlock();
  } else {
    FlattenerNote(kUnexpectedLocatorKind, int(kind));
    return FrozenObjectHeader::Make({.kind = kFrozenUnattachedKind, .classNumber = kFrozenDeletedUnattachedKind})
        .Word();
  }
  return FrozenObjectHeader::Make(f).Word();
}

void Flattener_WriteFrozenObject(FrozenOutput& output, RAMReference object,
                                 const WriteFrozenObjectParameters* parameters) {
  WriteFrozenObjectParameters defaults;
  const WriteFrozenObjectParameters& p = parameters != nullptr ? *parameters : defaults;
  RAMReference latest = p.latestReference.IsNil() ? object : p.latestReference;
  FrozenObjectHeader header(Flattener_FreezeHeader(object, p));
  output.WriteWord(header.Word());
  switch (header.Kind()) {
    case kFrozenIndirectKind: {
      uint32_t target = Locator::Of(object).Data();
      output.WriteWord(Withheld(p.noSendTable, target) ? 0 : target);
      return;
    }
    case kFrozenUnattachedKind: {
      // A receiver takes deleted locators only; any other unattached
      // locator goes out as deleted, noted.
      Locator locator = Locator::Of(object);
      if (locator.Kind() == Locator::kUnattached && !Withheld(p.noSendTable, object.Value()))
        if (int unattached = int(locator.Data() & 7); unattached != Locator::kDeleted)
          FlattenerNote(kUnexpectedUnattachedKind, unattached);
      return;
    }
    case kFrozenFastDispatchedRAMKind: break;
    default: FlattenerNote(kUnexpectedHeader, ReferenceText(object).text); return;
  }
  NoteDoubtfulBlock(object);
  uint32_t size = Object_ObjectSize(object);
  output.WriteWord(size);
  if (header.CarriesName())
    WithNameToWrite(object, latest, [&](RAMReference name) { WriteCountedUnicode(output, name); });
  bool plainCopy = Locator::Of(object).Kind() == Locator::ObjectKind::kFastDispatchedRAM &&
                   (p.noSendTable == nullptr || p.noSendTable->empty());
  if (plainCopy)
    CopyData(output, object, size);
  else
    WriteDataByFormats(output, object, size, p.noSendTable);
  WritePadding(output, FrozenPadding(size));
}

namespace {

// One write of an object list: the flattener object and the tables of the
// encoding, which name numbers and references only (no block addresses),
// so they are host sets kept beside it for the call.
class FlattenerEncoding {
 public:
  FlattenerEncoding(RAMReference flattener, FrozenOutput& output) : flattener_(flattener), output_(output) {}

  void WriteObjectList(RAMReference list, RAMReference outList);
  void WritePackage(RAMReference package, bool includeChanges);
  // The two lists of the classes heap are the write's own transient objects.
  void DestroyScriptClassLists();

 private:
  RAMReference HeapTable() const { return ReadReferenceField(flattener_, F::kHeapTable); }
  RAMReference OutList() const { return ReadReferenceField(flattener_, F::kOutReferencesList); }
  RAMReference ScriptClassNumbers() const { return ReadReferenceField(flattener_, F::kScriptClassNumbersList); }
  RAMReference ScriptClasses() const { return ReadReferenceField(flattener_, F::kScriptClassesList); }
  bool IsPackage() const { return ReadWordField(flattener_, F::kIsPackage) != 0; }

  void InitEncodingTables(RAMReference list);
  void AddScriptClassOf(RAMReference object);
  void InitPackageEncodingTables(RAMReference package);
  void Withhold(RAMReference object, bool withOwned);
  void AddRange(RAMReference first, uint32_t count, uint32_t flags);
  void WriteStreamHeader(uint32_t tag);
  void CheckOutList(RAMReference outList);

  // The writer's six operations, in their order.
  void WriteImportTableAttribute();
  void WriteAbbreviatedClassesAttribute();
  void WriteDefinedComponentsTableAttribute();
  void WriteHeapAttribute(uint32_t mask);
  void WriteObjectAddressingTableAttribute(uint32_t mask, AddressingInfoStructures structure);
  void WriteOutAddressingTableAttribute();

  void CheckHeapOrder(uint32_t mask, uint32_t position, RAMReference entry, uint32_t flags);
  void CheckObjectForImports(RAMReference entry, RAMReference version);
  void CheckValue(uint32_t value, DynamicInterchangeKind kind, WordFormat format, RAMReference holder);
  static uint32_t CheckComponent(WordFormat format, DynamicInterchangeKind kind, uint32_t* component, void* p);
  RAMReference VersionOf(RAMReference entry, uint32_t flags) const;
  uint32_t Checksum();
  void ChecksumObject(RAMReference version, RAMReference entry, uint32_t& crc);
  void FailIfUncommitted(RAMReference entry, bool importing);

  // Every heap table element matching the mask, with its flags.
  template <class Visit>
  void EachEntry(uint32_t mask, Visit&& visit) {
    ObjectRangeListWithFlags_EachWithFlags(
        HeapTable(), mask,
        [](RAMReference element, uint32_t flags, void* p) -> uint32_t {
          (*static_cast<Visit*>(p))(element, flags);
          return 0;
        },
        &visit);
  }

  RAMReference flattener_;
  FrozenOutput& output_;
  ComponentRangeSet translated_;
  ComponentRangeSet noSend_;
  ComponentRangeSet defined_;
  std::set<uint32_t> classes_;
  std::vector<uint32_t> masks_;
  RAMReference checkedHolder_ = nilObject;
  ROMVolumeRoster checkedRoster_;
};

void FlattenerEncoding::CheckOutList(RAMReference outList) {
  if (outList.IsNil()) return;
  for (uint32_t i = 1, n = FixedList_Count(outList); i <= n; ++i)
    if (ObjectList_At(outList, i).IsNil()) {
      FlattenerNote(kNilInOutList);
      Fail(iCannotUseParameters);
    }
}

// A listed object of a script class takes its class along, once however
// many of its instances the list holds: the class number and the unlinked
// class enter the two lists that open the classes heap, and the class's own
// objects follow them there.
void FlattenerEncoding::AddScriptClassOf(RAMReference object) {
  RAMReference unlinked = Object_UnlinkedScriptClassOf(object);
  if (unlinked.IsNil()) return;
  const ClassNumber number = Object_ClassNumberOfObject(object);
  classes_.insert(number.Value());
  if (defined_.TestRange(dkClass, number.Value(), 1)) return;
  if (ScriptClassNumbers().IsNil()) {
    WriteReferenceField(flattener_, F::kScriptClassNumbersList, Object_NewTransient(kScriptClassNumberListClass, 0));
    WriteReferenceField(flattener_, F::kScriptClassesList, Object_NewTransient(kObjectListClass, 0));
    ObjectRangeListWithFlags_AddOneWithFlagsLast(HeapTable(), ScriptClassNumbers(), H::kClassesHeap);
    ObjectRangeListWithFlags_AddOneWithFlagsLast(HeapTable(), ScriptClasses(), H::kClassesHeap);
  }
  defined_.AddRange(dkClass, number.Value(), 1);
  EachOwnedObjectOnce(Object_OwnedNonSharedObjects(unlinked), [&](RAMReference part) {
    if (translated_.TestRange(dkLocator, part.Value(), 1)) return;
    ObjectRangeListWithFlags_AddOneWithFlagsLast(HeapTable(), part, H::kClassesHeap);
    translated_.AddRange(dkLocator, part.Value(), 1);
  });
  ObjectMethod(ScriptClasses().Value(), kAddLastOperation, Arguments(unlinked.Value()));
  ObjectMethod(ScriptClassNumbers().Value(), kAddClassNumberLastOperation, Arguments(number.Value()));
}

void FlattenerEncoding::DestroyScriptClassLists() {
  for (uint32_t field : {F::kScriptClassNumbersList, F::kScriptClassesList}) {
    RAMReference list = ReadReferenceField(flattener_, field);
    WriteReferenceField(flattener_, field, nilObject);
    DestroyFlattenerTransient(list);
  }
}

void FlattenerEncoding::InitEncodingTables(RAMReference list) {
  // The tables of a list are built into a flattener that holds nothing yet.
  if (IsPackage() || ObjectRangeList_Count(HeapTable()) != 0) {
    FlattenerNote(kPackageAndList);
    Fail(iCannotUseParameters);
  }
  uint32_t count = FixedList_Count(list);
  if (count == 0) FlattenerNote(kEmptyList);
  for (uint32_t i = 1; i <= count; ++i) {
    RAMReference object = ObjectList_At(list, i);
    if (object.IsNil()) {
      FlattenerNote(kNilInInputList);
      Fail(iCannotUseParameters);
    }
    AddScriptClassOf(object);
    ObjectRangeListWithFlags_AddOneWithFlagsLast(HeapTable(), object, H::kOutputHeap);
    translated_.AddRange(dkLocator, object.Value(), 1);
  }
  masks_.clear();
  if (!ScriptClasses().IsNil()) masks_.push_back(H::kClassesHeap);
  masks_.push_back(H::kOutputHeap);
  // The classes the stream defines count as sent.
  defined_.EachRangeForEveryKind(
      [](DynamicInterchangeKind kind, uint32_t first, uint32_t last, void* p) -> uint8_t {
        static_cast<ComponentRangeSet*>(p)->AddRange(kind, first, (last - first) / FrozenComponentStep(kind) + 1);
        return 1;
      },
      &translated_, nullptr, nullptr);
}

RAMReference FlattenerEncoding::VersionOf(RAMReference entry, uint32_t flags) const {
  RAMReference cluster = ReadReferenceField(flattener_, F::kCluster);
  switch (VersionOfFlags(flags)) {
    case kTakePristineVersion: return PersistentCluster_GetPristineVersion(cluster, entry);
    case kTakeCommittedVersion: return PersistentCluster_GetCommittedVersion(cluster, entry);
    default: return entry;
  }
}

void FlattenerEncoding::FailIfUncommitted(RAMReference entry, bool importing) {
  if (Locator::Of(entry).Generation() != Locator::GenerationKind::kGenerationUncommitted) return;
  if (importing) FlattenerNote(kModifiedWhileImporting, ReferenceText(entry).text);
  Fail(iModifiedWhileEncodingError);
}

void FlattenerEncoding::CheckValue(uint32_t value, DynamicInterchangeKind kind, WordFormat format,
                                   RAMReference holder) {
  if (value == 0 || translated_.TestRange(kind, value, 1)) return;
  if (!mainDynamicInterchangeTable.IsNil()) {
    uint8_t name[256] = {};
    uint32_t quantity = 0, index = 0, first = 0;
    if (DynamicInterchangeTable_FindClique(mainDynamicInterchangeTable, uint8_t(kind), value, name, &quantity, &index,
                                           &first) != dsNone &&
        quantity != 0) {
      output_.WriteWord(uint32_t(kind));
      // The clique's name, then the name of the package that defines the
      // component, else the supplier a volume's import table stores for the
      // clique, else none.
      uint8_t package[256] = {};
      RAMReference definer = FindPackageByComponent(kind, value);
      if (!definer.IsNil()) PackageNameOf(definer, package);
      if (package[0] == 0) FindStoredPackageNameOfClique(name, package);
      output_.WriteByte(name[0]);
      output_.WriteBytes(name + 1, name[0]);
      output_.WriteByte(package[0]);
      output_.WriteBytes(package + 1, package[0]);
      WritePadding(output_, AlignedStringPairSize(name[0], package[0]) - 2 - name[0] - package[0]);
      output_.WriteWord(first);
      output_.WriteWord(index);
      output_.WriteWord(quantity);
      translated_.AddRange(kind, first, quantity);
      return;
    }
  }
  if (kind == dkLocator) {
    // A weak reference goes out as it is (the receiver clears it); a strong
    // one is withheld.
    if (format != weakObjectWord) noSend_.AddRange(dkLocator, value, 1);
    return;
  }
  // A class is named by its class object's name when it has one.
  std::u16string name;
  if (kind == dkClass) name = TextCharacters(Object_FlatName(Object_ClassFromNumber(ClassNumber(value))));
  if (name.empty()) {
    FlattenerNote(kNoImportInformation, KindName(kind), int(value), ReferenceText(holder).text);
    return;
  }
  std::string narrow;
  for (char16_t c : name) narrow.push_back(c < 0x80 ? char(c) : '?');
  FlattenerNote(kNoImportInformationNamed, KindName(kind), narrow.c_str(), ReferenceText(holder).text);
}

uint32_t FlattenerEncoding::CheckComponent(WordFormat format, DynamicInterchangeKind kind, uint32_t* component,
                                           void* p) {
  auto& self = *static_cast<FlattenerEncoding*>(p);
  self.CheckValue(UsableValue(self.checkedRoster_, kind, *component), kind, format, self.checkedHolder_);
  return 0;
}

void FlattenerEncoding::CheckObjectForImports(RAMReference entry, RAMReference version) {
  if (version.IsNil() || noSend_.TestRange(dkLocator, version.Value(), 1)) return;
  Locator::ObjectKind kind = Locator::Of(version).Kind();
  checkedHolder_ = version;
  checkedRoster_ = RosterOfROMObject(version);
  if (IsAttachedKind(kind)) {
    CheckValue(Object_ClassNumberOfObject(version).Value(), dkClass, classNumberWord, version);
    Intrinsic(kEachComponentIntrinsic, version.Value(),
              Arguments(0, reinterpret_cast<ArgumentWord>(&CheckComponent), reinterpret_cast<ArgumentWord>(this)));
  } else if (kind == Locator::ObjectKind::kIndirect) {
    CheckValue(Locator::Of(version).Data(), dkLocator, strongObjectWord, version);
  }
  FailIfUncommitted(entry, true);
}

void FlattenerEncoding::WriteImportTableAttribute() {
  output_.WriteWord(FrozenAttributeHeader::Make(kImportTableAttribute, 0, 0).Word());
  EachEntry(0, [&](RAMReference entry, uint32_t flags) { CheckObjectForImports(entry, VersionOf(entry, flags)); });
  output_.WriteWord(0);
}

void FlattenerEncoding::WriteAbbreviatedClassesAttribute() {
  if (classes_.empty()) return;
  output_.WriteWord(FrozenAttributeHeader::Make(kAbbreviatedClassesAttribute, 0, 0).Word());
  for (uint32_t number : classes_) {
    RAMReference abbreviation = Object_AbbreviatedClassFromNumber(ClassNumber(number));
    if (abbreviation.IsNil()) continue;
    Address at = Locator::Of(abbreviation).BlockPointer();
    uint32_t words = Board::Load8(at);
    uint32_t bytes = 1 + (words + 1) / 2;
    std::array<uint8_t, 1 + 128> piece{};
    for (uint32_t i = 0; i < bytes && i < piece.size(); ++i) piece[i] = Board::Load8(at + i);
    output_.WriteWord(number);
    output_.WriteBytes(piece.data(), bytes);
    WritePadding(output_, FrozenAbbreviationSize(words) - bytes);
  }
  output_.WriteWord(0);
}

void FlattenerEncoding::WriteDefinedComponentsTableAttribute() {
  if (defined_.empty()) return;
  output_.WriteWord(FrozenAttributeHeader::Make(kDefinedComponentTableAttribute, 0, 0).Word());
  defined_.EachRangeForEveryKind(
      [](DynamicInterchangeKind kind, uint32_t first, uint32_t last, void* p) -> uint8_t {
        auto& out = *static_cast<FrozenOutput*>(p);
        out.WriteWord(uint32_t(kind));
        out.WriteWord(first);
        out.WriteWord((last - first) / FrozenComponentStep(kind) + 1);
        return 1;
      },
      &output_, nullptr, nullptr);
  output_.WriteWord(0);
}

void FlattenerEncoding::WriteOutAddressingTableAttribute() {
  RAMReference outList = OutList();
  if (outList.IsNil() || FixedList_Count(outList) == 0) return;
  output_.WriteWord(FrozenAttributeHeader::Make(kOutAddressingTableAttribute, 0, 0).Word());
  for (uint32_t i = 1, n = FixedList_Count(outList); i <= n; ++i) {
    uint32_t reference = ObjectList_At(outList, i).Value();
    if (translated_.AddRange(dkLocator, reference, 1)) FlattenerNote(kOutReferenceTwice, reference);
    output_.WriteWord(reference);
  }
  output_.WriteWord(0);
}

void FlattenerEncoding::WriteObjectAddressingTableAttribute(uint32_t mask, AddressingInfoStructures structure) {
  uint32_t heapKind = HeapKindOfFlags(mask);
  output_.WriteWord(FrozenAttributeHeader::Make(kObjectAddressingTableAttribute, heapKind << 1 | structure, 0).Word());
  if (structure == kAddressingListKind) {
    EachEntry(mask, [&](RAMReference entry, uint32_t) { output_.WriteWord(entry.Value()); });
  } else {
    ObjectRangeListWithFlags_EachObjectRangeWithFlags(
        HeapTable(), mask,
        [](RAMReference first, uint32_t length, uint32_t, void* p) -> uint32_t {
          Flattener_WriteReferenceRangePairs(*static_cast<FrozenOutput*>(p), first, length);
          return 0;
        },
        &output_);
  }
  output_.WriteWord(0);
}

// A package heap opens with the package cluster, a classes heap with its
// class-number list and its classes list: the receiver counts on it.
void FlattenerEncoding::CheckHeapOrder(uint32_t mask, uint32_t position, RAMReference entry, uint32_t flags) {
  if (mask == H::kPackageHeapMask && position == 0 &&
      (entry != ReadReferenceField(flattener_, F::kCluster) || flags != H::kPackageCluster))
    FlattenerNote(kPackageClusterNotFirst);
  if (mask == H::kClassesHeap && position < 2 && entry != (position == 0 ? ScriptClassNumbers() : ScriptClasses()))
    FlattenerNote(kClassesHeapNotFirst);
}

void FlattenerEncoding::WriteHeapAttribute(uint32_t mask) {
  output_.WriteWord(FrozenAttributeHeader::Make(kHeapAttribute, 0, 0).Word());
  uint32_t written = 0;
  uint32_t expected = 0;
  WriteFrozenObjectParameters parameters{noSend_.empty() ? nullptr : &noSend_, IsPackage(), nilObject};
  EachEntry(mask, [&](RAMReference entry, uint32_t flags) {
    CheckHeapOrder(mask, expected, entry, flags);
    ++expected;
    parameters.latestReference = entry;
    RAMReference version = VersionOf(entry, flags);
    if (version.IsNil())  // no such version: the locator goes out deleted
      output_.WriteWord(FrozenObjectHeader::Make({.kind = kFrozenUnattachedKind, .classNumber = kFrozenDeletedUnattachedKind}).Word());
    else
      Flattener_WriteFrozenObject(output_, version, &parameters);
    ++written;
    FailIfUncommitted(entry, false);
  });
  if (expected == 0) FlattenerNote(kEmptyHeap);
  if (written != expected) FlattenerNote(kCountMismatch, int(expected), int(written));
  output_.WriteWord(0);
}

void FlattenerEncoding::ChecksumObject(RAMReference version, RAMReference entry, uint32_t& crc) {
  if (version.IsNil()) return;
  WriteFrozenObjectParameters parameters{noSend_.empty() ? nullptr : &noSend_, IsPackage(), entry};
  FrozenObjectHeader header(Flattener_FreezeHeader(version, parameters));
  AccumulateWordCRC32(header.Word(), crc);
  if (header.Kind() == kFrozenIndirectKind) {
    AccumulateWordCRC32(Locator::Of(version).Data(), crc);
    return;
  }
  if (header.Kind() != kFrozenFastDispatchedRAMKind) return;
  uint32_t size = Object_ObjectSize(version);
  AccumulateWordCRC32(size, crc);
  if (header.Named())
    WithNameToWrite(version, entry, [&](RAMReference name) {
      if (!name.IsNil())
        ObjectMethod(name.Value(), kAccumulateTextCRCOperation, Arguments(reinterpret_cast<ArgumentWord>(&crc)));
    });
  AccumulateCRC32(PeekFlavor(version), size, crc);
}

uint32_t FlattenerEncoding::Checksum() {
  uint32_t crc = 0xFFFFFFFF;
  EachEntry(0, [&](RAMReference entry, uint32_t flags) { ChecksumObject(VersionOf(entry, flags), entry, crc); });
  return crc;
}

void FlattenerEncoding::WriteObjectList(RAMReference list, RAMReference outList) {
  CheckOutList(outList);
  WriteReferenceField(flattener_, F::kObjectsList, list);
  WriteReferenceField(flattener_, F::kOutReferencesList, outList);
  if (!iSystem.IsNil()) System_CommitAllChanges(kSystemClass);
  InitEncodingTables(list);
  uint32_t checksum = Checksum();
  WriteWordField(flattener_, F::kChecksum, checksum);
  WriteStreamHeader(kFrozenObjectListTag);
  WriteOutAddressingTableAttribute();
  WriteDefinedComponentsTableAttribute();
  WriteImportTableAttribute();
  WriteAbbreviatedClassesAttribute();
  for (uint32_t mask : masks_) {
    WriteObjectAddressingTableAttribute(mask, kAddressingListKind);
    WriteHeapAttribute(mask);
  }
  output_.WriteWord(0);
  if (Checksum() != checksum) Fail(iModifiedWhileEncodingError);
}

void FlattenerEncoding::WriteStreamHeader(uint32_t tag) {
  output_.WriteWord(kFrozenStreamTag);
  output_.WriteWord(tag);
  output_.WriteWord(kFlattenerVersion);
}

void FlattenerEncoding::AddRange(RAMReference first, uint32_t count, uint32_t flags) {
  ObjectRangeListWithFlags_AddRangeWithFlagsLast(HeapTable(), first, count, flags);
  translated_.AddRange(dkLocator, first.Value(), count);
}

// A withheld object goes out deleted, and references to it as 0; it counts
// as sent, so no import is looked for.
void FlattenerEncoding::Withhold(RAMReference object, bool withOwned) {
  if (object.IsNil() || !Object_HasObject(object.Value())) return;
  noSend_.AddRange(dkLocator, object.Value(), 1);
  translated_.AddRange(dkLocator, object.Value(), 1);
  if (!withOwned) return;
  EachOwnedObjectOnce(Object_OwnedObjects(object), [&](RAMReference part) {
    noSend_.AddRange(dkLocator, part.Value(), 1);
    translated_.AddRange(dkLocator, part.Value(), 1);
  });
}

struct RangeAdding {
  FlattenerEncoding* encoding;
  RAMReference package;
  uint32_t flags;
};

void FlattenerEncoding::InitPackageEncodingTables(RAMReference package) {
  const bool hasPristine = ReadWordField(flattener_, F::kHasPristine) != 0;
  const bool includeChanges = ReadWordField(flattener_, F::kIncludeChanges) != 0;
  AddRange(package, 1, H::kPackageCluster);
  // The cluster's own bookkeeping stays behind: the receiver makes its own.
  ObjectClusterFields fields(package);
  for (RAMReference table : {fields.NameDictionary(), fields.SharedObjects(), fields.SharedObjectReferenceCounts(),
                             ReadReferenceField(package, PersistentClusterFields::committedTableOffset),
                             ReadReferenceField(package, PersistentClusterFields::pristineTableOffset)})
    Withhold(table, true);
  Withhold(ReadReferenceField(package, PersistentClusterFields::needReinitializeCallsListOffset), false);
  if (Object_Implements(package, kCodePackageClusterClass))
    Withhold(ReadReferenceField(package, CodePackageClusterFields::codeHandlerOffset), true);
  ObjectMethod(package.Value(), kGetDefinedComponentNumbersOperation, Arguments(&defined_, 0u, 0u));
  auto add = [](RAMReference first, uint32_t count, void* p) -> uint32_t {
    auto& r = *static_cast<RangeAdding*>(p);
    // The cluster is entered already, as the heap's first object.
    if (first == r.package && count == 1) return 0;
    if (first == r.package) {
      first = RAMReference(first.Value() + 8);
      --count;
    }
    r.encoding->AddRange(first, count, r.flags);
    return 0;
  };
  RangeAdding originals{this, package, H::kPackagePristine};
  RangeAdding changes{this, package, hasPristine ? H::kPackageCommittedAfterPristine : H::kPackageCommitted};
  const bool includeCommitted = !hasPristine || includeChanges;
  ObjectMethod(package.Value(), kEachObjectRangeInClusterOperation,
               Arguments(hasPristine ? reinterpret_cast<ArgumentWord>(+add) : 0, &originals,
                         includeCommitted ? reinterpret_cast<ArgumentWord>(+add) : 0, &changes));
  masks_ = {H::kPackageHeapMask};
  if (hasPristine && includeChanges) masks_.push_back(H::kLaterGenerationHeapMask);
  // Every class the attached objects use goes out abbreviated.
  EachEntry(0, [&](RAMReference entry, uint32_t flags) {
    RAMReference version = VersionOf(entry, flags);
    if (version.IsNil() || noSend_.TestRange(dkLocator, version.Value(), 1)) return;
    if (IsAttachedKind(Locator::Of(version).Kind())) classes_.insert(Object_ClassNumberOfObject(version).Value());
  });
}

void FlattenerEncoding::WritePackage(RAMReference package, bool includeChanges) {
  WriteReferenceField(flattener_, F::kCluster, package);
  WriteWordField(flattener_, F::kIncludeChanges, includeChanges ? 1 : 0);
  WriteWordField(flattener_, F::kHasPristine, PersistentCluster_ContainsPristineObjects(package) ? 1 : 0);
  if (!iSystem.IsNil()) System_CommitAllChanges(kSystemClass);
  const uint32_t commitCount = ReadWordField(package, PersistentClusterFields::commitCountOffset);
  WriteWordField(flattener_, F::kCommitCount, commitCount);
  InitPackageEncodingTables(package);
  WriteStreamHeader(kFrozenPackageTag);
  WriteDefinedComponentsTableAttribute();
  WriteImportTableAttribute();
  WriteAbbreviatedClassesAttribute();
  for (uint32_t mask : masks_) {
    WriteObjectAddressingTableAttribute(mask, kAddressingRangeKind);
    WriteHeapAttribute(mask);
  }
  output_.WriteWord(0);
  if (ReadWordField(package, PersistentClusterFields::commitCountOffset) != commitCount)
    Fail(iModifiedWhileEncodingError);
}

// A caught failure of a form with announcements: announced when there is
// an announcement, raised again when asked or when there is none.
void AnnounceFailure(RAMReference failed, RAMReference announcement, bool raiseAgain) {
  if (!announcement.IsNil()) ObjectMethod(announcement.Value(), kAnnounceOperation);
  if (raiseAgain || announcement.IsNil()) Fail(failed);
}

// Runs the body with a new encoding flattener and destroys it on every path.
template <class Body>
void WithEncodingFlattener(bool isPackage, Body&& body) {
  RAMReference flattener = Flattener_New({isPackage ? 1u : 0u, 0});
  RAMReference failed = Try([&] { body(flattener); });
  Flattener_Destroy(flattener);
  if (!failed.IsNil()) Fail(failed);
}

}  // namespace

void Flattener_WriteFrozenObjectList(FrozenOutput& output, RAMReference list, RAMReference outList) {
  WithEncodingFlattener(false, [&](RAMReference flattener) {
    FlattenerEncoding encoding(flattener, output);
    RAMReference failed = Try([&] { encoding.WriteObjectList(list, outList); });
    encoding.DestroyScriptClassLists();
    if (!failed.IsNil()) Fail(failed);
  });
}

void Flattener_WriteFrozenObjectList(RAMReference stream, RAMReference list, RAMReference outList) {
  StreamOutput output(stream);
  Flattener_WriteFrozenObjectList(output, list, outList);
}

void Flattener_WriteFrozenObjectListWithFailAnnouncements(FrozenOutput& output, RAMReference list,
                                                          RAMReference outList, RAMReference announcement,
                                                          bool raiseAgain) {
  RAMReference failed = Try([&] { Flattener_WriteFrozenObjectList(output, list, outList); });
  if (failed.IsNil()) return;
  if (failed != iModifiedWhileEncodingError) Fail(failed);
  AnnounceFailure(failed, announcement, raiseAgain);
}

void Flattener_WriteFrozenObjectOwnedList(FrozenOutput& output, RAMReference object) {
  RAMReference owned = Object_OwnedObjects(object);
  RAMReference failed = Try([&] { Flattener_WriteFrozenObjectList(output, owned, nilObject); });
  DestroyFlattenerTransient(owned);
  if (!failed.IsNil()) Fail(failed);
}

namespace {

bool LivesInROM(RAMReference package) {
  Locator::ObjectKind kind = Locator::Of(package).Kind();
  return kind == Locator::kFastDispatchedROM || kind == Locator::kFastDispatchedROMSlow || Object_FromROM(package);
}

}  // namespace

void Flattener_WriteFrozenPackage(FrozenOutput& output, RAMReference package, bool includeChanges) {
  if (LivesInROM(package)) Fail(iSendingROMPackageError);
  WithEncodingFlattener(true, [&](RAMReference flattener) {
    FlattenerEncoding(flattener, output).WritePackage(package, includeChanges);
  });
}

void Flattener_WriteFrozenPackage(RAMReference stream, RAMReference package, bool includeChanges) {
  StreamOutput output(stream);
  Flattener_WriteFrozenPackage(output, package, includeChanges);
}

void Flattener_WriteFrozenPackageWithFailAnnouncements(FrozenOutput& output, RAMReference package,
                                                       bool includeChanges, RAMReference modifiedAnnouncement,
                                                       RAMReference otherAnnouncement, bool raiseAgain) {
  RAMReference failed = Try([&] { Flattener_WriteFrozenPackage(output, package, includeChanges); });
  if (failed.IsNil()) return;
  RAMReference announcement;
  if (failed == iModifiedWhileEncodingError)
    announcement = modifiedAnnouncement;
  else if (failed == iSendingROMPackageError)
    announcement = otherAnnouncement;
  else
    Fail(failed);
  AnnounceFailure(failed, announcement, raiseAgain);
}

void Flattener_WriteFrozenObjectOwnedList(RAMReference stream, RAMReference object) {
  StreamOutput output(stream);
  Flattener_WriteFrozenObjectOwnedList(output, object);
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {FlattenerWriterCode(kFlattenerWriteFrozenObjectListSlot),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       Flattener_WriteFrozenObjectList(Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[2]));
       return 0;
     }},
    {FlattenerWriterCode(kFlattenerWriteFrozenObjectListWithFailAnnouncementsSlot),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       StreamOutput output(Ref(a.words[0]));
       Flattener_WriteFrozenObjectListWithFailAnnouncements(output, Ref(a.words[1]), Ref(a.words[2]),
                                                            Ref(a.words[3]), W(a.words[4]) != 0);
       return 0;
     }},
    {FlattenerWriterCode(kFlattenerWriteFrozenObjectOwnedListSlot),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       Flattener_WriteFrozenObjectOwnedList(Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {FlattenerWriterCode(kFlattenerWriteFrozenPackageSlot),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       Flattener_WriteFrozenPackage(Ref(a.words[0]), Ref(a.words[1]), W(a.words[2]) != 0);
       return 0;
     }},
    {FlattenerWriterCode(kFlattenerWriteFrozenPackageWithFailAnnouncementsSlot),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       StreamOutput output(Ref(a.words[0]));
       Flattener_WriteFrozenPackageWithFailAnnouncements(output, Ref(a.words[1]), W(a.words[2]) != 0,
                                                         Ref(a.words[3]), Ref(a.words[4]), W(a.words[5]) != 0);
       return 0;
     }},
    {FlattenerWriterCode(kFlattenerWriteFrozenObjectSlot),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The withheld set is a table of a write in progress: a caller from
       // outside writes an object with the default parameters.
       if (a.words[2] != 0) Fail(iCannotUseParameters);
       StreamOutput output(Ref(a.words[0]));
       Flattener_WriteFrozenObject(output, Ref(a.words[1]));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Flattener_WriteFrozenObjectList", FlattenerWriterCode(kFlattenerWriteFrozenObjectListSlot)},
    {"Flattener_WriteFrozenObjectListWithFailAnnouncements", FlattenerWriterCode(kFlattenerWriteFrozenObjectListWithFailAnnouncementsSlot)},
    {"Flattener_WriteFrozenObjectOwnedList", FlattenerWriterCode(kFlattenerWriteFrozenObjectOwnedListSlot)},
    {"Flattener_WriteFrozenPackage", FlattenerWriterCode(kFlattenerWriteFrozenPackageSlot)},
    {"Flattener_WriteFrozenPackageWithFailAnnouncements", FlattenerWriterCode(kFlattenerWriteFrozenPackageWithFailAnnouncementsSlot)},
    {"Flattener_WriteFrozenObject", FlattenerWriterCode(kFlattenerWriteFrozenObjectSlot)},
};

}  // namespace

void InstallFrozenObjectWriterRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
