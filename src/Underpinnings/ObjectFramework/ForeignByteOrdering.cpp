/*
 * Converts an object's words in place to native byte order, working from what can be read already
 * towards what depends on it. Object_SwapFromForeignByteOrdering opens one modify bracket through
 * a Conversion and hands that to the steps in turn: the fixed part, an extra list's header, a
 * class object's structures, then the runs of the extra format. Counts and offsets are checked
 * against the object's size before the bytes they lead to are touched, and a mismatch ends in
 * Refuse.
 */
#include "Underpinnings/ObjectFramework/ForeignByteOrdering.h"

#include <cstdint>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

namespace {

// The object's fields, held for modification while it is converted; the
// address stays valid because nothing here allocates.
class Conversion {
 public:
  Conversion(RAMReference object, uint32_t size) : object_(object), size_(size) {
    fields_ = BeginModifyFlavor(object);
  }
  // Closes the bracket the constructor opened. A destructor is noexcept by default, so without
  // noexcept(false) an exception leaving Object_EndModifyFields would end the program.
  ~Conversion() noexcept(false) { Object_EndModifyFields(object_); }
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  // The sum is made in 64 bits so that a huge offset cannot wrap into range: 0xFFFFFFFE + 4 gives
  // 0x100000002, not 2.
  bool Holds(uint64_t offset, uint64_t length) const { return offset + length <= size_; }
  uint16_t Halfword(uint32_t offset) const { return Board::Load16(fields_ + offset); }

  void SwapHalfword(uint32_t offset) {
    Address at = fields_ + offset;
    uint8_t b0 = Board::Load8(at), b1 = Board::Load8(at + 1);
    Board::Store8(at, b1);
    Board::Store8(at + 1, b0);
  }
  // Swaps the outer bytes inwards, so 11 22 33 44 becomes 44 33 22 11. The length must not be 0,
  // since length - 1 would wrap; the callers pass 2, 4 or 8.
  void ReverseBytes(uint32_t offset, uint32_t length) {
    Address at = fields_ + offset;
    for (uint32_t i = 0, j = length - 1; i < j; ++i, --j) {
      uint8_t low = Board::Load8(at + i), high = Board::Load8(at + j);
      Board::Store8(at + i, high);
      Board::Store8(at + j, low);
    }
  }

 private:
  RAMReference object_;
  uint32_t size_;
  Address fields_;
};

[[noreturn]] void Refuse() { FailBadObjectFormat(); }

void ConvertFixedPart(Conversion& c, const ObjectFixedFormat& format) {
  for (int32_t i = 0; i < format.numWords; ++i) {
    uint32_t offset = 4 * uint32_t(i);
    switch (WordFormat w = format.wordFormats[i]) {
      case unstructuredWord:
      case secondWordOfDoublewordWord: break;
      // The two halves keep their places and only the bytes within each change: A B C D becomes B
      // A D C. Reversing all four would exchange the halves.
      case halfwordsWord:
        c.SwapHalfword(offset);
        c.SwapHalfword(offset + 2);
        break;
      case halfwordTwoBytesWord: c.SwapHalfword(offset); break;
      case twoBytesHalfwordWord: c.SwapHalfword(offset + 2); break;
      case firstWordOfDoublewordWord:
        // The caller has checked the fixed part word by word, but a pair that starts in its last
        // word reaches four bytes further. Both words are reversed here as one, which is why the
        // second word's own case does nothing.
        if (!c.Holds(offset, 8)) Refuse();
        c.ReverseBytes(offset, 8);
        break;
      default:
        if (w == integerWord || (w >= strongPointerWord && w <= weakObjectWord)) {
          c.ReverseBytes(offset, 4);
          break;
        }
        Refuse();
    }
  }
}

void ConvertCount(Conversion& c, uint32_t offset, uint32_t fixedSize) {
  // An offset inside the fixed part would swap bytes that ConvertFixedPart has already put right,
  // so it is refused along with an odd or an outlying one.
  if ((offset & 1) != 0 || offset < fixedSize || !c.Holds(offset, 2)) Refuse();
  c.SwapHalfword(offset);
}

void ConvertMethodList(Conversion& c, uint32_t offset, uint32_t fixedSize) {
  if ((offset & 1) != 0 || offset < fixedSize || !c.Holds(offset, 4)) Refuse();
  c.SwapHalfword(offset);
  c.SwapHalfword(offset + 2);
  // Both header halfwords must be native before they are used. The count is the low 15 bits; the
  // second halfword is the number of bytes between header and entries. With offset 40 and 8 such
  // bytes the entries start at 40 + 4 + 8 = 52, a multiple of 4 as the next check demands.
  uint32_t count = c.Halfword(offset) & 0x7FFF;
  uint32_t entries = offset + 4 + c.Halfword(offset + 2);
  if ((entries & 3) != 0 || !c.Holds(entries, uint64_t(MethodEntry::size) * count)) Refuse();
  for (uint32_t i = 0; i < count; ++i) c.ReverseBytes(entries + MethodEntry::size * i + 4, 4);
}

void ConvertMixinStarts(Conversion& c, uint32_t offset, uint32_t fixedSize) {
  ConvertCount(c, offset, fixedSize);
  uint32_t count = c.Halfword(offset);
  if (!c.Holds(offset + 4, 4 * uint64_t(count))) Refuse();
  // Each 4-byte item has its second halfword swapped: for a list at offset 60 with a count of 2,
  // those at 66 and 70.
  for (uint32_t i = 0; i < count; ++i) c.SwapHalfword(offset + 4 + 4 * i + 2);
}

// The structures the extra format of a class object is derived from, found
// by the 16-bit offsets its fixed fields hold (already in native order):
// they must read natively before the format can be derived.
void ConvertClassObjectParts(Conversion& c, ClassNumber k, uint32_t fixedSize) {
  for (const ClassObjectStructureField& field : ClassObjectStructuresOf(k)) {
    if (uint32_t(field.position) + 2 > fixedSize) Refuse();
    uint32_t offset = c.Halfword(field.position);
    // Offset 0 means that the class object lacks this structure.
    if (offset == 0) continue;
    switch (field.structure) {
      case ClassObjectStructure::kInterfaceList:
        // The implementation list again: converted once already.
        if (offset == c.Halfword(ClassObject::implementationSuperOffsetOffset)) break;
        [[fallthrough]];
      case ClassObjectStructure::kClassNumberList: ConvertCount(c, offset, fixedSize); break;
      case ClassObjectStructure::kOperations:
      case ClassObjectStructure::kClassOperations:
      case ClassObjectStructure::kIntrinsics: ConvertMethodList(c, offset, fixedSize); break;
      case ClassObjectStructure::kMixinFieldStarts: ConvertMixinStarts(c, offset, fixedSize); break;
    }
  }
}

void ConvertRuns(Conversion& c, const ObjectExtraFormat& format) {
  for (int32_t r = 0; r < format.numRuns; ++r) {
    const ExtraFormatRun& run = format.runs[r];
    uint32_t width = 0;
    switch (run.format) {
      case halfwordsWord:
      case classNumber16Bits:
      case objectOperationNumber16Bits: width = 2; break;
      case firstWordOfDoublewordWord: width = 8; break;
      case classNumber20Bits: continue;  // the mixin accessors' code words, done with their method lists
      default:
        if (run.format == integerWord || (run.format >= strongPointerWord && run.format <= weakObjectWord) ||
            run.format == classOperationNumber20Bits || run.format == objectOperationNumber20Bits ||
            run.format == intrinsicOperationNumber20Bits) {
          width = 4;
          break;
        }
        Refuse();
    }
    uint64_t first = uint64_t(format.extraOffset) + run.offset;
    // The last element lies furthest out, so checking it covers the run. With first 28, stride 12,
    // count 3 and width 4 it starts at 52 and the object must have 56 bytes. An empty run is
    // passed over, as count - 1 would wrap.
    if (run.count != 0 && !c.Holds(first + uint64_t(run.stride) * (run.count - 1), width)) Refuse();
    for (uint32_t i = 0; i < run.count; ++i) c.ReverseBytes(uint32_t(first + uint64_t(run.stride) * i), width);
  }
}

}  // namespace

void Object_SwapFromForeignByteOrdering(RAMReference object) {
  uint32_t size = Object_ObjectSize(object);
  ClassNumber k = Object_ClassNumberOfObject(object);
  ObjectFixedFormat fixed;
  Object_FixedFormat(k, fixed);
  uint32_t fixedSize = 4 * uint32_t(fixed.numWords);
  // ConvertFixedPart relies on this test: it touches the single words of the fixed part without a
  // check of its own.
  if (size < fixedSize) Refuse();
  {
    Conversion c(object, size);
    ConvertFixedPart(c, fixed);
    bool extraIsList = CommonHeader::OfData(PeekFlavor(object)).ExtraIsListBlock();
    if (extraIsList) {
      // The word right after the fixed fields is the extra list's header; it must be native before
      // Object_ExtraFormatChecked reads the object below.
      if (!c.Holds(fixedSize, 4)) Refuse();
      c.ReverseBytes(fixedSize, 4);
    }
    ConvertClassObjectParts(c, k, fixedSize);
    ObjectExtraFormat extra;
    if (!Object_ExtraFormatChecked(object, extra)) Refuse();
    ConvertRuns(c, extra);
  }
}

namespace {

using namespace native_routine_table;

const Routine kRoutines[] = {
    {SystemRoutineCode::kObject_SwapFromForeignByteOrdering,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord {
       Object_SwapFromForeignByteOrdering(Ref(object));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Object_SwapFromForeignByteOrdering", SystemRoutineCode::kObject_SwapFromForeignByteOrdering},
};

}  // namespace

void InstallForeignByteOrderingRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
