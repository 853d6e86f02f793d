/*
 * Interprets a code package's data-initialization script, a byte-coded program that fills the
 * package's globals with data, relocated addresses and the numbers of imported components. An
 * Interpreter reads opcodes through a source object, moves a target address through the globals
 * and keeps relocation state from record to record. The same reader serves the import walk, which
 * stores nothing and shows each imported clique it looks up to a callback. Errors are thrown as
 * ScriptFailure, and RunDataInitializationScript turns them into a cause string. One source serves
 * packages in the running system, the other packages of a volume still being integrated.
 */
#include "Underpinnings/Packages/DataInitializationScript.h"

#include <algorithm>
#include <cstring>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/DataStructures/DataInitializationOperations.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ClassLinking.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/UnlinkedClass.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/DispatcherEntryPoints.h"
#include "Underpinnings/Packages/PackageExportTable.h"
#include "Underpinnings/Volumes/MainInterchangeCalls.h"
#include "Utilities/BNums.h"

// InterpretDataInitializationScript recognizes this cause by its address, not its text, so the
// pointer has to be passed on unchanged.
const char* const kImportWalkStopped = "the import walk was stopped";

namespace {

// Two words precede the opcodes: the size of the globals and the length of the script in bytes.
constexpr uint32_t kScriptStart = 8;
constexpr uint32_t kLongestName = 255;
// Indexed by the opcode's high nibble when that is not one of the explicit count codes: nibble 7
// means 8 and nibble 12 means 24. Entry 0 is not reached, as Step takes nibble 0 for a special
// directive.
constexpr uint32_t kTinyCountTable[13] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24};

// Record flags.
constexpr uint8_t kHasKind = 0x80, kHasName = 0x40, kHasIndex = 0x20, kHasQuantity = 0x10, kHasRange = 0x08,
                  kHasScale = 0x04, kHasAddend = 0x02, kHasAction = 0x01;
// The two top bits modify the kind in the low six: 0x88 is kClassInstanceSize (8) with
// kKindOptional, so a missing clique yields 0.
constexpr uint8_t kKindOptional = 0x80, kKindSizeMayBeMissing = 0x40, kBaseKindMask = 0x3F;

// The values are bytes in stored scripts, so the order is fixed. A new kind goes before
// kFirstUnknownKind, which is the limit ComponentOf tests against.
enum BaseKind : uint8_t {
  kNone = 0,
  kLocator,
  kClass,
  kOperation,
  kClassOperation,
  kIntrinsic,
  kTransitionVector,
  kIntrinsicGlobalPointer,
  kClassInstanceSize,
  kClassFieldsOffset,
  kGlobalOffset,
  kCodeOffset,
  kConstantOffset,
  kPatchedOperationTransitionVector,
  kPatchedClassOperationTransitionVector,
  kPatchedIntrinsicTransitionVector,
  kFirstUnknownKind,
};

// Script bytes as well. For the plain stores the value is the width in bytes, and 0x80 on top
// makes an add of it: 0x04 stores a word, 0x84 adds to one.
enum Action : uint8_t {
  kActionNone = 0x00,
  kStoreByte = 0x01,
  kStoreHalfword = 0x02,
  kStoreWord = 0x04,
  kStoreTransitionVector = 0x11,
  kCheck = 0x12,
  kStoreHighLow = 0x20,
  kStoreHighLowWithOperand = 0x21,
  kStoreHighAdjustedLow = 0x22,
  kStoreHighAdjustedLowWithOperand = 0x23,
  kAddByte = 0x81,
  kAddHalfword = 0x82,
  kAddWord = 0x84,
  kAddTransitionVector = 0x91,
  // Read with an operand, but they do nothing the system knows.
  kUnknownWithOperand1 = 0xA1,
  kUnknownWithOperand2 = 0xA3,
};

// A length byte (0x0b = 11) and the letters, the form in which record names are kept. The literal
// is split so that the hex escape does not take the D as another hex digit.
constexpr uint8_t kDispatchersName[] = "\x0b" "Dispatchers";

// The messages of the debug build.
constexpr const char* kUnknownSpecial = "unknown special directive in data-initialization script";
constexpr const char* kNotAligned = "target is not aligned";
constexpr const char* kBaseNil = "relocateBase is nil";
constexpr const char* kNotAlignedOrBaseNil = "target is not aligned, or relocateBase is nil";
constexpr const char* kNameTooLong = "clique name too long in data-initialization script";
constexpr const char* kUnknownBaseKind = "unknown base kind in data-initialization script";
constexpr const char* kBadDispatcherMode = "unsupported mode for the hard-wired dispatcher clique";
constexpr const char* kCliqueNotFound = "clique not found or component out of range in data-initialization script";
constexpr const char* kRangeCheckFailed = "data-initialization script range check failed";
constexpr const char* kRangeTooWide = "Range is > 32 bits";
constexpr const char* kCheckFailed = "data-initialization script check action failed";
constexpr const char* kOperandNotAligned = "actionArgument is not aligned";
constexpr const char* kUnknownAction = "unknown relocation action in data-initialization script";
constexpr const char* kUnknownDirective = "unknown directive in data-initialization script";
constexpr const char* kNotYetImplemented = "not yet implemented";
// Faults of a damaged script the system would otherwise not notice.
constexpr const char* kPastEnd = "data-initialization script runs past its end";
constexpr const char* kBadNumber = "bad number in data-initialization script";
constexpr const char* kOutsideGlobals = "data-initialization script stores outside the globals";

// A failure unwinds the run to its entry, carrying its cause.
struct ScriptFailure {
  // Points to a string literal, so it stays valid after the unwinding and can be handed to the
  // caller.
  const char* cause;
};
[[noreturn]] void Failed(const char* cause) { throw ScriptFailure{cause}; }

// The sticky state of relocation records: it carries from record to record
// and from opcode to opcode until a Reset.
struct RecordState {
  // With these defaults a record that gives no field at all stores the word 0: no clique, index 0,
  // no range check, scale 1, addend 0.
  uint8_t kind = kNone;
  // Length byte first, then up to 255 characters. The old name has to stay intact between records,
  // as ReadName may reuse its beginning.
  uint8_t name[1 + kLongestName] = {0};
  int32_t index = 0;
  int32_t step = 0;
  int32_t quantity = 1;
  // The low 7 bits are a width in bits and 0x80 marks a signed range; 32 means no check.
  uint8_t range = 32;
  int32_t scale = 1;
  int32_t addend = 0;
  uint8_t action = kStoreWord;
  // The value expected by kCheck, or for the high/low stores the number of bytes between the two
  // halves.
  int32_t operand = 0;
  // Set by OpCodeRelocate2 and used by the patched method kinds, which need a class as well as an
  // operation.
  uint32_t classRecordClass = 0;
};

// A component's value, with the global pointer that goes with a code address.
struct ComponentValue {
  uint32_t value = 0;
  // Stays 0 for components that are not code. RangedValue leaves it alone, so scale and addend
  // affect only the value.
  uint32_t globalPointer = 0;
};

// Carries the question and the answer through the untyped parameter of the export walk. The name
// is borrowed and has to outlive the walk.
struct ExportSearch {
  uint8_t kind;
  const uint8_t* name;
  bool found = false;
  uint32_t quantity = 0;
  uint32_t component = 0;
};

// Answers 1 for an export that does not match and 0 for the match. The lengths are compared first,
// so a name that merely begins like the other does not match.
uint32_t MatchExport(uint8_t kind, const uint8_t* name, uint32_t quantity, uint32_t component, void* parameters) {
  auto& search = *static_cast<ExportSearch*>(parameters);
  if (kind != search.kind || name[0] != search.name[0] || std::memcmp(name + 1, search.name + 1, name[0]) != 0)
    return 1;
  search.found = true;
  search.quantity = quantity;
  search.component = component;
  return 0;
}

// The package's own "@" cliques are found among the exports of its table.
bool FindLocalExport(RAMReference package, uint8_t kind, const uint8_t* name, uint32_t& quantity,
                     uint32_t& component) {
  // The early import walk passes a nil package; its own cliques then simply count as not found.
  if (package.IsNil()) return false;
  const RAMReference table(ReadWordField(package, PackageClusterFields::exportTableOffset));
  if (table.IsNil()) return false;
  ExportSearch search{kind, name};
  PackageExportTable_EachExport(table, &MatchExport, &search);
  quantity = search.quantity;
  component = search.component;
  return search.found;
}

// Intrinsic numbers start at 1 and the count itself is valid: with 10 entries, 10 is found while 0
// and 11 give an empty vector.
TransitionVector IntrinsicVector(uint32_t number) {
  if (intrinsicListPtr.IsNil() || number == 0 || number > IntrinsicList().Count()) return {};
  return IntrinsicList().Entry(number);
}

// Counts back from the end of the fixed part by the words the class itself adds: a fixed size of
// 40 with 3 words of its own gives 28.
uint32_t ClassFieldsOffset(uint32_t classNumber) {
  const uint32_t fixedSize = Object_FixedSizeByClassNumber(ClassNumber(classNumber));
  const RAMReference unlinked = Object_UnlinkedClassFromNumber(ClassNumber(classNumber));
  ObjectFixedFormat format;
  if (!unlinked.IsNil()) ObjectMethod(unlinked.Value(), kFieldsFormatOperation, Arguments(HostWord(&format)));
  return fixedSize - 4 * uint32_t(format.numWords);
}

// Searches from the class given, then derives the global pointer from the code address found. No
// method gives zeros, not a failure.
ComponentValue PatchedMethodVector(uint32_t classNumber, uint32_t operation, DispatchKind kind) {
  const Address entry = RealSearchForMethod(ClassNumber(classNumber), operation, kind, ClassNumber(classNumber));
  if (entry.IsNil()) return {};
  const CodeWord code = MethodEntry::Load(entry).codeAddress;
  return {code, CachedRegisterForCodeMethod(code)};
}

// Parsing never depends on whether data is stored: an inactive stretch still consumes its
// operands, moves the target and updates the record state, so that a later active stretch starts
// in step. An instance serves one run and holds references to the source and the run description,
// which must outlive it.
class Interpreter {
 public:
  Interpreter(DataInitializationScriptSource& source, RAMReference package, const DataInitializationRun& run)
      : source_(source), package_(package), run_(run) {}

  // True at End, or at EndImports while nothing is stored.
  void Run() {
    uint32_t bufferSize = 0;
    const Address buffer = source_.Locate(bufferSize);
    // Has to precede the header reads below and keeps the subtraction in the length check from
    // wrapping. A 20-byte buffer allows a length of at most 12.
    if (bufferSize < kScriptStart) Failed(kPastEnd);
    // This size bounds every later Store and Load through CheckInside.
    globalDataSize_ = Board::Load32(buffer);
    const uint32_t length = Board::Load32(buffer + 4);
    if (length > bufferSize - kScriptStart) Failed(kPastEnd);
    end_ = kScriptStart + length;
    cursor_ = kScriptStart;
    // The target has to be set before UpdateActive, which tests it for nil.
    target_ = run_.globalsBase;
    UpdateActive();
    while (Step()) {
    }
  }

 private:
  // One opcode; false once the script has ended.
  bool Step() {
    const uint8_t opcode = NextByte();
    const uint8_t countCode = opcode >> 4;
    const uint8_t operation = opcode & 0xF;
    // A directive has no count, so no count bytes are read for it.
    if (countCode == 0) return Special(operation);
    // Count bytes stand directly after the opcode, so they are read before the operation reads its
    // own operands.
    Operate(operation, Count(countCode));
    return true;
  }

  uint32_t Count(uint8_t countCode) {
    switch (countCode) {
      case CountCodeByte: return NextByte();
      case CountCodeHalfword: return NextBytes(2);
      case CountCodeWord: return NextBytes(4);
      default: return kTinyCountTable[countCode];
    }
  }

  bool Special(uint8_t directive) {
    switch (directive) {
      case SpecialOpCodeScriptEnd: return false;
      case SpecialOpCodeReset:
        // Reset restores the target and the record defaults but keeps the current region.
        target_ = run_.globalsBase;
        record_ = RecordState{};
        break;
      case SpecialOpCodeTargetGlobals: target_ = run_.globalsBase; break;
      case SpecialOpCodeNop: break;
      case SpecialOpCodeEndImports:
        // Ends an import walk as a success. A run with another mask goes on past this directive.
        if (run_.regionMask == kRegionMaskImportsOnly) return false;
        break;
      case SpecialOpCodeEndSpecials: region_ = kRegionMaskAfterSpecials; break;
      case SpecialOpCodeStartReplaces: region_ = kRegionMaskReplacePatches; break;
      // The region returns to ordinary, not to the one before the start directive, so regions do
      // not nest.
      case SpecialOpCodeEndReplaces: region_ = kRegionMaskOrdinary; break;
      case SpecialOpCodeStartAugments: region_ = kRegionMaskAugmentPatches; break;
      case SpecialOpCodeEndAugments: region_ = kRegionMaskOrdinary; break;
      default: Failed(kUnknownSpecial);  // TargetCode included: code is never written
    }
    UpdateActive();
    return true;
  }

  // Both conditions change only at the start and in Special as far as this flag is concerned:
  // moving the target with Advance or Retreat does not recompute it.
  void UpdateActive() { active_ = (run_.regionMask & region_) != 0 && !target_.IsNil(); }

  void Operate(uint8_t operation, uint32_t n) {
    switch (operation) {
      case OpCodeCopyByte: return CopyBytes(n);
      // Moves are not checked against the globals; the target may pass outside and come back, as
      // the check comes with the next store.
      case OpCodeAdvance: target_ += n; return;
      case OpCodeRetreat: target_ -= n; return;
      // The operand is read once and then stored n times.
      case OpCodeSetByte: return SetRepeated(NextByte(), 1, n);
      case OpCodeSetHalfword: return SetRepeated(NextBytes(2), 2, n);
      case OpCodeSetWord: return SetRepeated(NextBytes(4), 4, n);
      case OpCodeSetDoubleword: return SetDoublewords(n);
      // Clearing works bytewise, so it needs no alignment.
      case OpCodeClear: return SetRepeated(0, 1, n);
      case OpCodeRelocateGlobal: return RelocateWords(run_.globalsBase, n, false);
      case OpCodeRelocateCode: return RelocateWords(run_.codeBase, n, false);
      case OpCodeRelocateConstant: return RelocateWords(run_.constantsBase, n, false);
      // Unlike the plain form, this adds base and offset to the word already at the target.
      case OpCodeRelocateAddendGlobal: return RelocateWords(run_.globalsBase, n, true);
      case OpCodeRelocate:
      case OpCodeRelocateAndSkip:
      case OpCodeRelocate2: return Relocate(operation, n);
      default: Failed(kUnknownDirective);
    }
  }

  // Reading the script --------------------------------------------------

  // The address of the cursor, once `count` more bytes are known to lie
  // inside the script.
  Address At(uint32_t count) {
    // Comparing with what is left avoids an overflow of cursor_ + count. With end_ at 20 and
    // cursor_ at 18, two bytes pass and three fail.
    if (count > end_ - cursor_) Failed(kPastEnd);
    uint32_t size = 0;
    // The buffer is located anew each time, because it may move between reads; an address kept
    // across a lookup could be stale.
    return source_.Locate(size) + cursor_;
  }
  uint8_t NextByte() {
    const uint8_t byte = Board::Load8(At(1));
    cursor_ += 1;
    return byte;
  }
  uint32_t NextBytes(uint32_t count) {
    uint32_t value = 0;
    // Most significant byte first: 0x12, 0x34 gives 0x1234.
    for (uint32_t i = 0; i < count; ++i) value = value << 8 | NextByte();
    return value;
  }
  int32_t NextBNum() {
    const uint8_t first = NextByte();
    return BNumAfter(first);
  }
  // The BNum whose first byte was read already.
  int32_t BNumAfter(uint8_t first) {
    // First bytes up to 0xEF are the value itself, so 0 to 239 take one byte.
    if (first <= 0xEF) return first;
    // First bytes from 0xFC are not numbers here; ReadRecord and ReadIndex test for their markers
    // 0xFE and 0xFF before coming to this point.
    if (first >= 0xFC) Failed(kBadNumber);
    // Steps back to the first byte, already consumed, because the BNum routines work from the
    // start of the number.
    Address start = At(0) - 1;
    const uint32_t length = skipBNum(start) - start;
    // Called for its check only: the remaining bytes must lie in the script before getLargeBNum
    // reads them.
    At(length - 1);
    Address after = start + 1;
    const int32_t value = getLargeBNum(first, after);
    // The first byte was counted when it was read: a 3-byte number moves the cursor by 2 more.
    cursor_ += after - start - 1;
    return value;
  }

  // Storing -------------------------------------------------------------

  // Stores lie inside the globals.
  void CheckInside(Address at, uint32_t width) const {
    // Computed in 64 bits so that a range near the top of the address space does not wrap. With
    // base 0x1000 and size 0x20, a word at 0x101C passes and one at 0x101E fails.
    const uint64_t start = run_.globalsBase.Value(), end = start + globalDataSize_;
    if (at.Value() < start || uint64_t(at.Value()) + width > end) Failed(kOutsideGlobals);
  }
  void CheckAligned(uint32_t alignment) const {
    if (!target_.IsAligned(alignment)) Failed(kNotAligned);
  }
  void Store(Address at, uint32_t value, uint32_t width) const {
    CheckInside(at, width);
    switch (width) {
      case 1: Board::Store8(at, uint8_t(value)); break;
      case 2: Board::Store16(at, uint16_t(value)); break;
      default: Board::Store32(at, value); break;
    }
  }
  uint32_t Load(Address at, uint32_t width) const {
    CheckInside(at, width);
    switch (width) {
      case 1: return Board::Load8(at);
      case 2: return Board::Load16(at);
      default: return Board::Load32(at);
    }
  }

  void CopyBytes(uint32_t n) {
    // The whole range is checked before the first byte is written, so a copy that does not fit
    // stores nothing.
    if (active_) CheckInside(target_, n);
    for (uint32_t i = 0; i < n; ++i) {
      // Read even when inactive, or the next opcode would be taken from the middle of the data.
      const uint8_t byte = NextByte();
      if (active_) Board::Store8(target_ + i, byte);
    }
    target_ += n;
  }

  void SetRepeated(uint32_t value, uint32_t width, uint32_t n) {
    const uint64_t bytes = uint64_t(width) * n;
    if (active_) {
      CheckAligned(width);
      // Compared before the cast to 32 bits: width 4 with count 0x40000001 is 0x100000004 bytes
      // and would be cut to 4.
      if (bytes > globalDataSize_) Failed(kOutsideGlobals);
      CheckInside(target_, uint32_t(bytes));
      for (uint32_t i = 0; i < n; ++i) Store(target_ + width * i, value, width);
    }
    target_ += uint32_t(bytes);
  }

  void SetDoublewords(uint32_t n) {
    // The high word comes first in the script and goes to the lower address.
    const uint32_t high = NextBytes(4), low = NextBytes(4);
    const uint64_t bytes = 8ull * n;
    if (active_) {
      CheckAligned(8);
      if (bytes > globalDataSize_) Failed(kOutsideGlobals);
      CheckInside(target_, uint32_t(bytes));
      for (uint32_t i = 0; i < n; ++i) {
        Store(target_ + 8 * i, high, 4);
        Store(target_ + 8 * i + 4, low, 4);
      }
    }
    target_ += uint32_t(bytes);
  }

  void RelocateWords(Address base, uint32_t n, bool addToWord) {
    // Checked only when active, so a walk without bases can still read past these words.
    if (active_ && (base.IsNil() || !target_.IsAligned(4))) Failed(kNotAlignedOrBaseNil);
    for (uint32_t i = 0; i < n; ++i) {
      // The offset may be negative; the sum then wraps to an address below the base.
      const uint32_t value = base.Value() + uint32_t(NextBNum());
      if (active_) Store(target_, addToWord ? Load(target_, 4) + value : value, 4);
      target_ += 4;
    }
  }

  // Relocation records ----------------------------------------------------

  void Relocate(uint8_t operation, uint32_t n) {
    uint8_t flags = NextByte();
    if (operation == OpCodeRelocate2) {
      if constexpr (kSimulatorBuild) {
        if ((region_ & (kRegionMaskReplacePatches | kRegionMaskAugmentPatches)) == 0)
          ReportFailedCheck(__FILE__, __LINE__, "currentRegion & (kRegionMaskReplacePatches | kRegionMaskAugmentPatches)");
      }
      // This first record only supplies the class for patched methods and stores nothing. It
      // shares the sticky state, so what it sets also holds for the records after it unless they
      // replace it.
      ReadRecord(flags);
      record_.classRecordClass = RangedValue(ComponentOf()).value;
      // The records that store have a flags byte of their own.
      flags = NextByte();
    }
    for (uint32_t i = 0; i < n; ++i) {
      // One flags byte serves all n records, so each of them carries the same set of fields.
      ReadRecord(flags);
      const ComponentValue component = ComponentOf();
      StoreRecord(RangedValue(component), component.globalPointer);
      // The skip comes on top of the store's own movement, and the index is not stepped. Otherwise
      // the step takes effect where the next record gives no index: after index 5 with step 1,
      // three such records use 6, 7 and 8.
      if (operation == OpCodeRelocateAndSkip)
        target_ += uint32_t(NextBNum());
      else
        record_.index += record_.step;
    }
  }

  void ReadRecord(uint8_t flags) {
    // The fields follow in the order of the flag bits from high to low, so the order of these
    // tests is part of the format. A field that is absent keeps its earlier value.
    if (flags & kHasKind) record_.kind = NextByte();
    if (flags & kHasName) ReadName();
    if (flags & kHasIndex) ReadIndex();
    if (flags & kHasQuantity) record_.quantity = NextBNum();
    if (flags & kHasRange) record_.range = NextByte();
    if (flags & kHasScale) {
      const uint8_t first = NextByte();
      // 0xFF stands for -1 and is tested first, since BNumAfter refuses it.
      record_.scale = first == 0xFF ? -1 : BNumAfter(first);
    }
    if (flags & kHasAddend) record_.addend = NextBNum();
    if (flags & kHasAction) ReadAction();
  }

  void ReadName() {
    uint8_t* name = record_.name;
    const uint8_t length = NextByte();
    uint32_t kept = 0, added = 0;
    // Up to 0x7F the byte is the length of a whole new name; 0x80 puts that length in the next
    // byte; from 0xC0 on, the name reuses the start of the previous one.
    if (length <= 0x7F) {
      added = length;
    } else if (length == 0x80) {
      added = NextByte();
    } else if (length < 0xC0) {
      Failed(kNameTooLong);
    } else {
      const uint32_t dropped = length - 0xC0u;
      // Drops characters from the end of the old name, at most all of them. With an old length of
      // 10, bytes 0xC3 and 2 keep 7 and add 2, giving length 9.
      kept = name[0] - std::min<uint32_t>(dropped, name[0]);
      added = NextByte();
    }
    // Checked before any character is written, as up to 255 kept and 255 added would overrun the
    // buffer.
    if (kept + added > kLongestName) Failed(kNameTooLong);
    for (uint32_t i = 0; i < added; ++i) name[1 + kept + i] = NextByte();
    name[0] = uint8_t(kept + added);
  }

  void ReadIndex() {
    const uint8_t first = NextByte();
    if (first == 0xFE) {
      record_.index = NextBNum();
      record_.step = 1;
    } else if (first == 0xFF) {
      record_.index = NextBNum();
      record_.step = NextBNum();
    } else {
      record_.index = BNumAfter(first);
      // Without a marker the index stays the same for following records that give none.
      record_.step = 0;
    }
  }

  void ReadAction() {
    record_.action = NextByte();
    switch (record_.action) {
      case kCheck:
      case kStoreHighLowWithOperand:
      case kStoreHighAdjustedLowWithOperand:
      case kUnknownWithOperand1:
      case kUnknownWithOperand2: record_.operand = NextBNum(); break;
      // With the default 2, the high half goes to the target and the low half 4 bytes after it.
      default: record_.operand = 2; break;
    }
  }

  // A record's value -----------------------------------------------------

  ComponentValue ComponentOf() {
    const uint8_t kind = record_.kind & kBaseKindMask;
    // A negative index wraps as an unsigned number, so for the offset kinds it still reaches below
    // the base.
    const uint32_t index = uint32_t(record_.index);
    switch (kind) {
      case kNone: return {index};
      case kGlobalOffset: return {RelativeTo(run_.globalsBase) + index};
      case kCodeOffset: return {RelativeTo(run_.codeBase) + index};
      case kConstantOffset: return {RelativeTo(run_.constantsBase) + index};
      default: break;
    }
    if (kind >= kFirstUnknownKind) Failed(kUnknownBaseKind);
    uint32_t first = 0;
    // A failed lookup is not yet an error; Missing decides that from the kind's modifier bits, the
    // name and whether data is being stored.
    if (!LookUp(kind, first)) return Missing(kind);
    return Found(kind, first, index);
  }

  uint32_t RelativeTo(Address base) const {
    // A nil base matters only when something will be stored; an inactive stretch computes with 0.
    if (active_ && base.IsNil()) Failed(kBaseNil);
    return base.Value();
  }

  // Several record kinds ask for the same sort of export: a class's number, size and fields offset
  // all look up a class clique, and transition vectors look up intrinsics.
  static uint8_t LookupKind(uint8_t kind) {
    switch (kind) {
      case kLocator: return 1;
      case kClass:
      case kClassInstanceSize:
      case kClassFieldsOffset: return 2;
      case kOperation:
      case kPatchedOperationTransitionVector: return 3;
      case kClassOperation:
      case kPatchedClassOperationTransitionVector: return 4;
      default: return 5;
    }
  }

  // Finds the record's clique; `first` receives its first component. The
  // buffer may move meanwhile, which the cursor, an offset, does not mind.
  bool LookUp(uint8_t kind, uint32_t& first) {
    const uint8_t lookupKind = LookupKind(kind);
    const uint8_t* name = record_.name;
    const bool local = name[0] > 0 && name[1] == kPrivateCliquePrefix;
    // The callback sees a clique before the lookup, so it is told of missing ones too. Private,
    // dispatcher and optional names are not reported. It runs once per record, so a clique may be
    // reported repeatedly.
    if (run_.importFunction && !local && !IsDispatchers() && (record_.kind & (kKindOptional | kKindSizeMayBeMissing)) == 0 &&
        !run_.importFunction(lookupKind, name, uint32_t(record_.index), uint32_t(record_.quantity),
                             run_.importParameters))
      Failed(kImportWalkStopped);
    uint32_t count = 0;
    bool found;
    if (local)
      found = FindLocalExport(package_, lookupKind, name, count, first);
    else
      found = MainFindExport(lookupKind, name, count, first) == dsExport;
    // The component range must lie inside the clique: with a count of 10, index 8 and quantity 2
    // pass, while quantity 3 counts as not found. Negative values are ruled out before the casts.
    return found && record_.index >= 0 && record_.quantity >= 0 &&
           uint64_t(record_.index) + uint64_t(record_.quantity) <= count;
  }

  // Compares 12 bytes, the length byte included, so longer names with this beginning differ.
  bool IsDispatchers() const { return std::memcmp(record_.name, kDispatchersName, sizeof kDispatchersName - 1) == 0; }

  ComponentValue Missing(uint8_t kind) {
    // The order of the tests matters: an optional clique yields 0 before the size modifier, the
    // dispatcher fallback or the failure is considered.
    if (record_.kind & kKindOptional) return {};
    if (record_.kind & kKindSizeMayBeMissing) {
      if (kind == kClassInstanceSize || kind == kClassFieldsOffset) return {};
      Failed(kNotYetImplemented);
    }
    if (IsDispatchers()) {
      // The entry points are bare code addresses without a global pointer, so only a word store is
      // accepted.
      if (kind != kTransitionVector || record_.quantity > int32_t(kDispatcherEntryPointCount) || record_.index < 0 ||
          record_.index >= int32_t(kDispatcherEntryPointCount) || record_.action != kStoreWord)
        Failed(kBadDispatcherMode);
      CodeWord entries[kDispatcherEntryPointCount];
      DispatcherEntryPoints(entries);
      return {entries[record_.index]};
    }
    // An inactive stretch takes 0 for the missing value, which lets an import walk go on past
    // unresolved cliques.
    if (active_) Failed(kCliqueNotFound);
    return {};
  }

  // The value of component `index` of a clique found to start at `first`.
  ComponentValue Found(uint8_t kind, uint32_t first, uint32_t index) {
    const uint32_t component = first + index;
    switch (kind) {
      case kLocator: return {first + 8 * index};  // locators lie 8 bytes apart
      case kClass:
      case kOperation:
      case kClassOperation:
      case kIntrinsic: return {component};
      default: break;
    }
    // What follows reads the running system's tables; while nothing is
    // stored it counts as 0.
    if (!active_) return {};
    switch (kind) {
      case kTransitionVector:
      case kPatchedIntrinsicTransitionVector: {
        const TransitionVector vector = IntrinsicVector(component);
        return {vector.code, vector.globalPointer};
      }
      case kIntrinsicGlobalPointer: return {IntrinsicVector(component).globalPointer};
      case kClassInstanceSize: return {Object_FixedSizeByClassNumber(ClassNumber(component))};
      case kClassFieldsOffset: return {ClassFieldsOffset(component)};
      case kPatchedOperationTransitionVector:
        // The class is the one the last OpCodeRelocate2 left in the record state.
        return PatchedMethodVector(record_.classRecordClass, component, kObjectDispatch);
      // Only kPatchedClassOperationTransitionVector gets here, as the other kinds have been
      // handled above or in ComponentOf.
      default: return PatchedMethodVector(record_.classRecordClass, component, kClassDispatch);
    }
  }

  // The range check on the value before scaling, then scale and addend.
  ComponentValue RangedValue(ComponentValue component) const {
    const uint32_t width = record_.range & 0x7F;
    const bool isSigned = (record_.range & 0x80) != 0;
    const uint32_t v = component.value;
    if (width > 32) Failed(kRangeTooWide);
    if (width < 32) {
      bool inRange;
      // Signed 16 (0x90) allows -32768 to 32767 and unsigned 16 (0x10) allows 0 to 65535. Width 0
      // takes the unsigned branch and admits only 0.
      if (isSigned && width > 0) {
        const int64_t limit = int64_t(1) << (width - 1);
        inRange = int64_t(int32_t(v)) >= -limit && int64_t(int32_t(v)) < limit;
      } else {
        inRange = (uint64_t(v) >> width) == 0;
      }
      if (!inRange) Failed(kRangeCheckFailed);
    }
    // Unsigned arithmetic wraps at 32 bits, which makes scale -1 a negation. The result is not
    // checked against the range again.
    component.value = v * uint32_t(record_.scale) + uint32_t(record_.addend);
    return component;
  }

  void StoreRecord(ComponentValue value, uint32_t globalPointer) {
    const uint8_t action = record_.action;
    const uint32_t operand = uint32_t(record_.operand);
    switch (action) {
      // Neither this action nor kCheck moves the target.
      case kActionNone: return;
      case kCheck:
        if (value.value != operand) Failed(kCheckFailed);
        return;
      case kStoreByte: return Put(value.value, 1, false);
      case kStoreHalfword: return Put(value.value, 2, false);
      case kStoreWord: return Put(value.value, 4, false);
      case kAddByte: return Put(value.value, 1, true);
      case kAddHalfword: return Put(value.value, 2, true);
      case kAddWord: return Put(value.value, 4, true);
      case kStoreTransitionVector:
      case kAddTransitionVector: {
        const bool add = action == kAddTransitionVector;
        if (active_) {
          CheckAligned(4);
          // Both words are checked together, so the code address is not stored without its global
          // pointer.
          CheckInside(target_, 8);
          Store(target_, add ? Load(target_, 4) + value.value : value.value, 4);
          Store(target_ + 4, add ? Load(target_ + 4, 4) + globalPointer : globalPointer, 4);
        }
        target_ += 8;
        return;
      }
      case kStoreHighLow:
      case kStoreHighLowWithOperand:
      case kStoreHighAdjustedLow:
      case kStoreHighAdjustedLowWithOperand: {
        const bool adjusted = action == kStoreHighAdjustedLow || action == kStoreHighAdjustedLowWithOperand;
        if (active_) {
          CheckAligned(2);
          if (operand % 2 != 0) Failed(kOperandNotAligned);
          // The adjusted high half allows for a low half that is later added as a signed number:
          // 0x12348765 gives 0x1235 and 0x8765, since 0x12350000 - 0x789B is the value again. The
          // plain form gives 0x1234.
          const uint32_t high = (adjusted ? value.value + 0x8000 : value.value) >> 16;
          CheckInside(target_, 2);
          CheckInside(target_ + 2 + operand, 2);
          Store(target_, high, 2);
          Store(target_ + 2 + operand, value.value & 0xFFFF, 2);
        }
        // Leaves the target just after the low half: 2 bytes, the operand's gap and 2 more.
        target_ += 4 + operand;
        return;
      }
      default: Failed(kUnknownAction);
    }
  }

  // A plain store or add of `width` bytes; the target moves by the width.
  void Put(uint32_t value, uint32_t width, bool add) {
    if (active_) {
      CheckAligned(width);
      // Store cuts the sum to the width, so adding 2 to a byte of 0xFF leaves 0x01.
      Store(target_, add ? Load(target_, width) + value : value, width);
    }
    target_ += width;
  }

  DataInitializationScriptSource& source_;
  RAMReference package_;
  const DataInitializationRun& run_;
  uint32_t globalDataSize_ = 0;
  // An offset from the start of the buffer, header included, so it stays valid when the buffer
  // moves.
  uint32_t cursor_ = 0;
  uint32_t end_ = 0;
  Address target_;
  uint32_t region_ = kRegionMaskOrdinary;
  bool active_ = false;
  RecordState record_;
};

// The script buffer of a package in the running system.
class PackageScriptSource : public DataInitializationScriptSource {
 public:
  explicit PackageScriptSource(RAMReference script) : script_(script) {}
  Address Locate(uint32_t& size) override {
    size = Object_ExtraSize(script_);
    return Object_PeekExtra(script_);
  }

 private:
  RAMReference script_;
};

// The script buffer of a package of a volume being integrated: a plain
// buffer, whose extra data starts right after the object's header.
class EarlyScriptSource : public DataInitializationScriptSource {
 public:
  EarlyScriptSource(EarlyVolumeProxy& volume, RAMReference script) : volume_(volume), script_(script) {}
  // Has to be asked before a run, as Locate only works out the address and does not test that the
  // bytes can be read.
  bool Readable() {
    uint32_t size = 0;
    const Address start = Locate(size);
    return !start.IsNil() && volume_.EarlyBytesAccessible(start, size);
  }
  Address Locate(uint32_t& size) override {
    size = EarlyExtraSize(volume_, script_, 0);
    return volume_.EarlyPeekExtra(script_, 0);
  }

 private:
  EarlyVolumeProxy& volume_;
  RAMReference script_;
};

// The bases keep their defaults, since the walk stores nothing; only the mask and the callback are
// set.
DataInitializationRun ImportWalk(DataInitializationImportFunction function, void* parameters) {
  DataInitializationRun run;
  run.regionMask = kRegionMaskImportsOnly;
  run.importFunction = function;
  run.importParameters = parameters;
  return run;
}

RAMReference ScriptOf(RAMReference package) {
  return RAMReference(ReadWordField(package, CodePackageClusterFields::dataInitializationScriptOffset));
}

}  // namespace

// Answers nullptr on success. A failure does not undo what was stored before it, so the globals
// may be partly filled.
const char* RunDataInitializationScript(DataInitializationScriptSource& source, RAMReference package,
                                        const DataInitializationRun& run) {
  try {
    Interpreter(source, package, run).Run();
  } catch (const ScriptFailure& failure) {
    return failure.cause;
  }
  return nullptr;
}

bool InterpretDataInitializationScript(RAMReference package, const DataInitializationRun& run) {
  const RAMReference script = ScriptOf(package);
  if (script.IsNil()) return true;
  PackageScriptSource source(script);
  const char* cause = RunDataInitializationScript(source, package, run);
  if (cause == nullptr) return true;
  if constexpr (kSimulatorBuild) {
    // A stop asked for by the callback is no fault and is not reported, though the answer is false
    // in both cases.
    if (cause != kImportWalkStopped) ReportComplaint(__FILE__, __LINE__, "%s", cause);
  }
  return false;
}

bool FindPackageOwnExport(RAMReference package, uint8_t kind, const uint8_t* cliqueName, uint32_t& quantity,
                          uint32_t& component) {
  return FindLocalExport(package, kind, cliqueName, quantity, component);
}

uint32_t DataInitializationScriptGlobalDataSize(RAMReference package) {
  const RAMReference script = ScriptOf(package);
  // The size is the first word of the script, so it can be read without running it; a missing or
  // too short script counts as no globals.
  if (script.IsNil() || Object_ExtraSize(script) < 4) return 0;
  return Board::Load32(Object_PeekExtra(script));
}

// False means either that the callback stopped the walk or that the script failed.
bool EachCodeImport(RAMReference package, DataInitializationImportFunction function, void* parameters) {
  return InterpretDataInitializationScript(package, ImportWalk(function, parameters));
}

bool EachCodeImport(EarlyVolumeProxy& volume, RAMReference package, DataInitializationImportFunction function,
                    void* parameters) {
  const uint32_t stored = volume.EarlyReadWordField(package, CodePackageClusterFields::dataInitializationScriptOffset);
  // No script means no imports, which is a success; a stored reference that leads nowhere is a
  // failure instead.
  if (stored == 0) return true;
  // A script that the volume cannot lead to is not known to import nothing.
  const RAMReference script = volume.EarlyMakeSlowUsableReference(EarlyGeneralReference(stored));
  if (script.IsNil()) return false;
  EarlyScriptSource source(volume, script);
  // The package's own cliques are not readable yet: its "@" imports count
  // as missing, which a walk that stores nothing takes as 0.
  return source.Readable() && RunDataInitializationScript(source, nilObject, ImportWalk(function, parameters)) == nullptr;
}
