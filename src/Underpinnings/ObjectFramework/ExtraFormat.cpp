/*
 * Derives a description of an object's data beyond its fixed fields, as runs that each give a
 * count, a start, a stride and a word format. Object_ExtraFormat gathers the object's class, sizes
 * and fields for GetExtraFormat, which describes the extra list if there is one and then the
 * structures special to class objects, shadow and pristine tables and export hash entries. A
 * Derivation adds the runs and refuses data that leaves the extra part, so a corrupt object ends
 * in false. Object_ExtraFormatChecked then tests the finished runs against the object size, and
 * lets certain ROM class objects through without runs.
 */
#include "Underpinnings/ObjectFramework/ExtraFormat.h"

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectExtraListFormat.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

// In these tables a position is the byte position, among the fixed fields, of a halfword that
// holds a structure's offset from the start of the fields. The second member tells how to read
// what lies there.
constexpr ClassObjectStructureField kClassWithMethodsStructures[] = {
    {0, ClassObjectStructure::kClassNumberList}, {2, ClassObjectStructure::kOperations}};
constexpr ClassObjectStructureField kClassWithFieldsStructures[] = {{0, ClassObjectStructure::kClassNumberList},
                                                                    {2, ClassObjectStructure::kOperations},
                                                                    {4, ClassObjectStructure::kClassOperations}};
constexpr ClassObjectStructureField kClassWithInstancesStructures[] = {
    {0, ClassObjectStructure::kClassNumberList}, {2, ClassObjectStructure::kOperations},
    {4, ClassObjectStructure::kClassOperations}, {8, ClassObjectStructure::kInterfaceList},
    {10, ClassObjectStructure::kMixinFieldStarts}};
constexpr ClassObjectStructureField kUnlinkedClassWithMethodsStructures[] = {
    {0, ClassObjectStructure::kClassNumberList}, {2, ClassObjectStructure::kOperations}};
// The positions differ from the linked tables: here 6 leads to intrinsics and 8 to class
// operations, where the linked tables have class operations at 4 and the interface list at 8. A
// class number put under the wrong table would have its structures misread.
constexpr ClassObjectStructureField kUnlinkedClassWithInstancesStructures[] = {
    {0, ClassObjectStructure::kClassNumberList}, {2, ClassObjectStructure::kOperations},
    {6, ClassObjectStructure::kIntrinsics},      {8, ClassObjectStructure::kClassOperations},
    {10, ClassObjectStructure::kClassNumberList}};

}  // namespace

// An empty answer means that the class is not laid out as a class object; GetExtraFormat then goes
// on to its other special classes.
std::span<const ClassObjectStructureField> ClassObjectStructuresOf(ClassNumber classNumber) {
  switch (classNumber.Value()) {
    case 1301: return kClassWithMethodsStructures;
    case 1302:
    case 350: return kClassWithFieldsStructures;
    case 1300: return kClassWithInstancesStructures;
    case 1305: return kUnlinkedClassWithMethodsStructures;
    case 1303:
    case 1304: return kUnlinkedClassWithInstancesStructures;
    default: return {};
  }
}

namespace {

// The simulator build records why a format was refused.
void Report(const char* text) {
  if constexpr (kSimulatorBuild) ReportComplaint(__FILE__, __LINE__, "%s", text);
}

// Decides who may use the fallback of Object_ExtraFormatChecked: for an object of another class, a
// failed derivation stays a failure.
bool IsLinkedClassObjectClass(ClassNumber classNumber) {
  return classNumber == kClassWithMethodsClass || classNumber == kClassWithFieldsClass ||
         classNumber == kClassWithInstancesClass || classNumber == kScriptClassClass;
}

// Appends runs to the format being derived. Every structure it is asked to
// describe must lie wholly inside the extra data proper, and every run must
// fit the record, or the derivation fails.
class Derivation {
 public:
  // The format is held by reference, not copied: GetExtraFormat moves extraOffset past a list
  // header after constructing this, and InExtraData and Append must see the new value.
  Derivation(Address fields, uint32_t objectSize, ObjectExtraFormat& format)
      : fields_(fields), size_(objectSize), format_(format) {}

  // Whether bytes [offset, offset + length) from the fields lie in the extra data.
  bool InExtraData(uint64_t offset, uint64_t length) const {
    // The sum is taken in 64 bits, so a huge count read from a damaged object cannot wrap round
    // and appear to fit.
    return offset >= uint64_t(format_.extraOffset) && offset + length <= size_;
  }
  // These three readers check no bounds. Establish the range, with InExtraData or a size test,
  // before calling them.
  uint8_t Byte(uint32_t offset) const { return Board::Load8(fields_ + offset); }
  uint16_t Halfword(uint32_t offset) const { return Board::Load16(fields_ + offset); }
  uint32_t Word(uint32_t offset) const { return Board::Load32(fields_ + offset); }

  // A run whose first element lies `offset` bytes from the fields.
  bool Append(uint64_t count, uint64_t offset, uint32_t stride, WordFormat wordFormat) {
    // Runs are stored relative to extraOffset: with extraOffset 24, an offset of 30 is kept as 6.
    // For an offset below extraOffset the subtraction wraps, which does no harm because the next
    // line refuses that case first. The other limits are those of the 16-bit offset and the 32-bit
    // count.
    uint64_t relative = offset - uint64_t(format_.extraOffset);
    if (offset < uint64_t(format_.extraOffset) || relative > 0xFFFF || count > 0xFFFFFFFF) return false;
    if (format_.numRuns >= kMaxExtraFormatRuns) {
      Report("elementsRemaining-- >= 1");
      return false;
    }
    format_.runs[format_.numRuns++] = {uint32_t(count), uint16_t(relative), uint8_t(stride), wordFormat};
    return true;
  }

  // Needs a run already appended, and the new element must lie exactly one stride after that run's
  // last one.
  void ExtendLastRun() { ++format_.runs[format_.numRuns - 1].count; }

  bool ClassNumberList(uint32_t offset);
  bool MethodList(uint32_t offset, WordFormat entryFormat);
  bool MixinFieldStarts(uint32_t offset);

 private:
  bool MixinAccessorRuns(uint32_t entries, uint32_t count);

  Address fields_;
  uint32_t size_;
  ObjectExtraFormat& format_;
};

// The list is a halfword count followed by that many halfwords. The count must itself be in range
// before it is read, hence two range tests. A count of 3 at offset 40 takes bytes 40 to 47 and
// gives a run of 3 from 42, stride 2. An empty list is valid and gives no run.
bool Derivation::ClassNumberList(uint32_t offset) {
  if ((offset & 1) != 0 || !InExtraData(offset, 2)) return false;
  uint32_t count = Halfword(offset);
  if (!InExtraData(offset, 2 + 2 * uint64_t(count))) return false;
  return count == 0 || Append(count, offset + 2, 2, classNumber16Bits);
}

// A method list is a count, a hint size, the hint, then entries of 8 bytes. With offset 40, hint
// size 8 and count 2, the entries start at 52 and the list ends before 68; the runs are 3
// halfwords from 44 and 2 words from 52, stride 8. Accessor code words may add further runs
// between the entry words.
bool Derivation::MethodList(uint32_t offset, WordFormat entryFormat) {
  if ((offset & 1) != 0 || !InExtraData(offset, 4)) return false;
  // The top bit is not part of the count: 0x8003 means 3 entries.
  uint32_t count = Halfword(offset) & 0x7FFF;
  uint32_t hintSize = Halfword(offset + 2);
  // A hint too short for its three numbers would be described past itself.
  if (hintSize != 0 && hintSize < 6) return false;
  uint32_t entries = offset + 4 + hintSize;
  // The entries are described as words, so they must start on a multiple of 4; an odd-sized hint
  // is refused here too.
  if ((entries & 3) != 0 || !InExtraData(offset, 4 + hintSize + 8 * uint64_t(count))) return false;
  if (hintSize != 0 && !Append(3, offset + 4, 2, objectOperationNumber16Bits)) return false;
  if (count != 0 && !Append(count, entries, 8, entryFormat)) return false;
  return MixinAccessorRuns(entries, count);
}

// The code word of an automatic accessor of a mixin's field holds the
// mixin's class number in bits 12-31.
bool Derivation::MixinAccessorRuns(uint32_t entries, uint32_t count) {
  uint32_t groupStart = 0, groupSize = 0;
  // The extra pass at i == count sees no accessor and so closes a group that reaches the last
  // entry. With 4 entries of which 1 and 2 are mixin accessors, the pass for entry 3 appends a run
  // of 2 starting at the code word of entry 1.
  for (uint32_t i = 0; i <= count; ++i) {
    bool mixinAccessor = false;
    if (i < count) {
      uint32_t entry = entries + MethodEntry::size * i;
      // Both tests matter: the code word of another kind of entry must not be taken for a class
      // number, and an accessor with zero in bits 12-31 names no mixin. MethodList has already
      // checked that the entries are in range.
      mixinAccessor = Board::Load8(fields_ + entry) < kFirstAccessorWithoutRoutineKind && (Word(entry + 4) >> 12) != 0;
    }
    if (mixinAccessor) {
      if (groupSize++ == 0) groupStart = i;
      continue;
    }
    if (groupSize != 0 && !Append(groupSize, entries + MethodEntry::size * groupStart + 4, 8, classNumber20Bits))
      return false;
    groupSize = 0;
  }
  return true;
}

// After the count and a halfword that is passed over come 4-byte elements, of which only the first
// halfword is a class number. A count of 2 at offset 60 describes the halfwords at 64 and 68.
bool Derivation::MixinFieldStarts(uint32_t offset) {
  if ((offset & 1) != 0 || !InExtraData(offset, 4)) return false;
  uint32_t count = Halfword(offset);
  if (!InExtraData(offset, 4 + 4 * uint64_t(count))) return false;
  return count == 0 || Append(count, offset + 4, 4, classNumber16Bits);
}

bool ClassObjectRuns(Derivation& derivation, std::span<const ClassObjectStructureField> table, uint32_t fixedSize,
                     uint32_t objectSize) {
  for (const ClassObjectStructureField& field : table) {
    if (uint32_t(field.position) + 2 > fixedSize || uint32_t(field.position) + 2 > objectSize) return false;
    uint32_t offset = derivation.Halfword(field.position);
    // Offset 0 stands for an absent structure, which is no error.
    if (offset == 0) continue;
    bool described = true;
    switch (field.structure) {
      case ClassObjectStructure::kInterfaceList:
        // An interface list that shares its offset with the implementation super field gets no run
        // here; the continue goes on to the next table entry.
        if (offset == derivation.Halfword(ClassObject::implementationSuperOffsetOffset)) continue;
        described = derivation.ClassNumberList(offset);
        break;
      case ClassObjectStructure::kClassNumberList: described = derivation.ClassNumberList(offset); break;
      case ClassObjectStructure::kOperations: described = derivation.MethodList(offset, objectOperationNumber20Bits); break;
      case ClassObjectStructure::kClassOperations: described = derivation.MethodList(offset, classOperationNumber20Bits); break;
      case ClassObjectStructure::kIntrinsics: described = derivation.MethodList(offset, intrinsicOperationNumber20Bits); break;
      case ClassObjectStructure::kMixinFieldStarts: described = derivation.MixinFieldStarts(offset); break;
    }
    if (!described) return false;
  }
  return true;
}

// (n - 1) pairs of weak references, n the first fixed word.
bool ShadowTableRuns(Derivation& derivation, const ObjectExtraFormat& format, uint32_t fixedSize,
                     uint32_t objectSize) {
  if (fixedSize < 4 || objectSize < 4) return false;
  // Read as signed, so a negative n, like 0 or 1, gives no pairs and still succeeds. With n = 5
  // there are 8 references, 32 bytes.
  int32_t n = int32_t(derivation.Word(0));
  if (n <= 1) return true;
  uint64_t count = 2 * (uint64_t(n) - 1);
  if (!derivation.InExtraData(uint32_t(format.extraOffset), 4 * count)) return false;
  return derivation.Append(count, uint32_t(format.extraOffset), 4, weakObjectWord);
}

// Consecutive entries whose components are of one format make one run.
bool ExportHashEntryRuns(Derivation& derivation, const ObjectExtraFormat& format, uint32_t numElements) {
  uint64_t extra = uint32_t(format.extraOffset);
  if (!derivation.InExtraData(extra, PackageExportHashEntryFields::size * uint64_t(numElements))) return false;
  // An unstructured component gets no run and breaks the current one, since a run has a fixed
  // stride. Formats A, A, unstructured, A give two runs, of 2 and 1. Starting from unstructured
  // makes the first described entry append, so ExtendLastRun always has a run to extend.
  WordFormat previous = unstructuredWord;
  for (uint32_t i = 0; i < numElements; ++i) {
    uint32_t entry = uint32_t(extra + PackageExportHashEntryFields::size * i);
    WordFormat wordFormat =
        WordFormatFromDynamicInterchangeKind(derivation.Byte(entry + PackageExportHashEntryFields::kindOffset), weakObjectWord);
    if (wordFormat != unstructuredWord && wordFormat == previous)
      derivation.ExtendLastRun();
    else if (wordFormat != unstructuredWord &&
             !derivation.Append(1, entry + PackageExportHashEntryFields::componentOffset, PackageExportHashEntryFields::size, wordFormat))
      return false;
    previous = wordFormat;
  }
  return true;
}

// The run of an extra list's elements, by the header's element format.
bool ListRun(Derivation& derivation, ObjectExtraListFormat header, uint32_t fixedSize) {
  if (header.wordsFormat == 0 || header.numElements == 0) return true;
  // Formats 2, 3, 6 and 15 have no element size: no list is made of them.
  uint32_t size = RunElementSize(header.wordsFormat);
  // The header word sits at the end of the fixed fields and the elements follow it: with 12 fixed
  // bytes they start at 16.
  uint64_t first = uint64_t(fixedSize) + 4;
  if (size == 0 || !derivation.InExtraData(first, uint64_t(size) * header.numElements)) return false;
  return derivation.Append(header.numElements, first, size, WordFormat(header.wordsFormat));
}

}  // namespace

// On false the format may hold the runs added before the failure, so the caller must not use it.
bool GetExtraFormat(ClassNumber classNumber, Address fields, uint32_t objectSize, uint32_t fixedSize,
                    bool extraIsList, ObjectExtraFormat& format) {
  format = ObjectExtraFormat();
  format.hasExtraList = extraIsList ? 1 : 0;
  format.extraOffset = int32_t(fixedSize);
  Derivation derivation(fields, objectSize, format);
  ObjectExtraListFormat header;
  if (extraIsList) {
    if (uint64_t(fixedSize) + 4 > objectSize) return false;
    header = ObjectExtraListFormat::Unpack(derivation.Word(fixedSize));
    // Must precede ListRun, which measures from extraOffset; the header word itself is not part of
    // the extra data proper.
    format.extraOffset = int32_t(fixedSize + 4);
    if (!ListRun(derivation, header, fixedSize)) return false;
  }
  if (auto table = ClassObjectStructuresOf(classNumber); !table.empty())
    return ClassObjectRuns(derivation, table, fixedSize, objectSize);
  if (classNumber == kShadowTableClass || classNumber == kPristineTableClass)
    return ShadowTableRuns(derivation, format, fixedSize, objectSize);
  if (classNumber == kPackageExportHashEntriesClass)
    return ExportHashEntryRuns(derivation, format, header.numElements);
  // For other classes the extra data beyond a list run stays undescribed, which counts as success.
  return true;
}

namespace {

// A class object whose data comes from a ROM volume: a ROM locator holding
// the pristine version. (The RAM copies of ROM objects are not recognised;
// they get no fallback format.)
bool ClassObjectFromROM(RAMReference object) {
  RAMReference direct = Object_DirectID(object);
  if (!Object_HasObject(direct.Value())) return false;
  Locator locator = Locator::Of(direct);
  Locator::ObjectKind kind = locator.Kind();
  return (kind == Locator::kFastDispatchedROM || kind == Locator::kFastDispatchedROMSlow) &&
         locator.Generation() == Locator::kGenerationPristine;
}

bool RunIsConsistent(const ExtraFormatRun& run, uint32_t extraOffset, uint32_t objectSize) {
  // Must come first: count - 1 below would wrap for an empty run.
  if (run.count == 0) {
    Report("run->count == 0 in ExtraFormatChecked");
    return false;
  }
  uint32_t size = RunElementSize(run.format);
  // Also keeps the remainders below from dividing by zero.
  if (size == 0) return false;
  uint64_t first = uint64_t(extraOffset) + run.offset;
  if (first % size != 0) return false;
  if (run.count >= 2 && run.stride % size != 0) return false;
  // Tests the end of the last element. With extraOffset 24, offset 4, count 3, stride 8 and size
  // 4, the last element starts at 44, so the object needs at least 48 bytes.
  return first + uint64_t(run.count - 1) * run.stride + size <= objectSize;
}

}  // namespace

bool ExtraFormatIsConsistent(const ObjectExtraFormat& format, uint32_t objectSize) {
  if (format.extraOffset < 0 || uint32_t(format.extraOffset) > objectSize) {
    Report("extraOffset > objectSize in ExtraFormatChecked");
    return false;
  }
  // The bound on numRuns must hold before the loop indexes the runs.
  if (format.numRuns < 0 || format.numRuns > kMaxExtraFormatRuns) {
    Report("numRuns > kMaxExtraFormatRuns in ExtraFormatChecked");
    return false;
  }
  for (int32_t i = 0; i < format.numRuns; ++i)
    if (!RunIsConsistent(format.runs[i], uint32_t(format.extraOffset), objectSize)) return false;
  return true;
}

bool Object_ExtraFormat(RAMReference object, ObjectExtraFormat& format) {
  format = ObjectExtraFormat();
  if (!Object_HasObject(object.Value())) return false;
  Address fields = PeekFlavor(object);
  bool extraIsList = CommonHeader::OfData(fields).ExtraIsListBlock();
  return GetExtraFormat(Object_ClassNumberOfObject(object), fields, Object_ObjectSize(object),
                        Object_FixedSize(object), extraIsList, format);
}

// The fallback serves only a derivation that failed; one that succeeded with inconsistent runs is
// refused outright.
bool Object_ExtraFormatChecked(RAMReference object, ObjectExtraFormat& format) {
  if (Object_ExtraFormat(object, format)) return ExtraFormatIsConsistent(format, Object_ObjectSize(object));
  if (!IsLinkedClassObjectClass(Object_ClassNumberOfObject(object)) || !ClassObjectFromROM(object)) return false;
  // Drops runs left by the failed derivation, so the fallback answers true with no runs and an
  // extraOffset at the end of the fixed fields.
  format = ObjectExtraFormat();
  format.extraOffset = int32_t(Object_FixedSize(object));
  return true;
}
