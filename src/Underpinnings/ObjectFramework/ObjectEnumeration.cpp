/*
 * Walks an object's contents by its declared format and hands each wanted piece to a callback,
 * stopping at the first non-zero or true answer. Strong references, components and pointers are
 * visited word by word through one shared format walk. Chunk enumeration instead copies the object
 * through a 256-byte buffer and delivers typed elements together with the bytes between them.
 * Callbacks may allocate and so move blocks, which is why addresses are fetched anew rather than
 * kept. Changes go back between BeginModifyFlavor and Object_EndModifyFields.
 */
#include "Underpinnings/ObjectFramework/ObjectEnumeration.h"

#include <algorithm>
#include <array>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/World.h"

// Indexed by word format, as ChunkWalk's Demanded reads it: a non-zero entry asks for chunks of
// that format.
const ChunkDemands kComponentsAndInbetweenChunksDemand = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1,
                                                          1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1};

namespace {

// The byte offsets (from the start of the fields) of every word of the
// format, fixed words first, then the elements of each extra run.
template <class Visit>
uint32_t EachWordOfFormat(const ObjectWordsFormat& format, Visit&& visit) {
  // The count comes from the format and is capped at the size of the array, as is the number of
  // runs below.
  for (int32_t i = 0; i < format.fixedFormat.numWords && i < int32_t(kMaxFixedFormatWords); ++i)
    if (uint32_t result = visit(4 * uint32_t(i), format.fixedFormat.wordFormats[i], true)) return result;
  const ObjectExtraFormat& extra = format.extraFormat;
  for (int32_t r = 0; r < extra.numRuns && r < kMaxExtraFormatRuns; ++r) {
    const ExtraFormatRun& run = extra.runs[r];
    // With extraOffset 12, run offset 0, stride 4 and count 3, the visits are at 12, 16 and 20.
    // These offsets count from the start of the fields, like those of the fixed words.
    for (uint32_t j = 0; j < run.count; ++j)
      if (uint32_t result = visit(uint32_t(extra.extraOffset) + run.offset + run.stride * j, run.format, false))
        return result;
  }
  return 0;
}

bool HasReferences(RAMReference object) {
  return CommonHeader::OfData(PeekFlavor(object)).HasReferencesBlock();
}

// How a component of the format sits in its word: fixed words hold whole
// words; run elements use the bits of their format.
ComponentBits BitsOf(WordFormat format, bool fixedWord) {
  return fixedWord ? ComponentBits{32, 0, 0xFFFFFFFF} : ComponentBitsOf(format);
}

uint32_t ReadBits(Address at, ComponentBits bits) {
  uint32_t word = bits.width == 16 ? Board::Load16(at) : Board::Load32(at);
  // With shift 12 and mask 0xFFFFF, the word 0xABCDE123 yields 0xABCDE.
  return (word >> bits.shift) & bits.mask;
}

// Writes the value into the word's bits; the object is taken for
// modification, so that a committed object is shadowed first.
void WriteBits(RAMReference object, uint32_t offset, ComponentBits bits, uint32_t value) {
  // The address is taken after the object is opened for modification, since shadowing may give it
  // another block. The word is then read again there, so that the new component is placed among
  // the bits it shares the word with.
  Address at = BeginModifyFlavor(object) + offset;
  uint32_t word = bits.width == 16 ? Board::Load16(at) : Board::Load32(at);
  uint32_t stored = PlaceComponent(bits, word, value);
  if (bits.width == 16)
    Board::Store16(at, uint16_t(stored));
  else
    Board::Store32(at, stored);
  Object_EndModifyFields(object);
}

bool IsPointerFormat(WordFormat format) { return format == strongPointerWord || format == weakPointerWord; }

}  // namespace

uint32_t Object_EachStrongReference(RAMReference object, StrongReferenceFunction function, void* parameters) {
  object = Object_DirectID(object);
  // The header flag spares objects without references the cost of building their format.
  if (!Object_HasObject(object.Value()) || !HasReferences(object)) return 0;
  ObjectWordsFormat format;
  Object_ObjectFormat(object, format);
  return EachWordOfFormat(format, [&](uint32_t offset, WordFormat wordFormat, bool) -> uint32_t {
    if (wordFormat != strongObjectWord) return 0;
    // Read afresh: the function may allocate, and the block move.
    uint32_t value = Board::Load32(PeekFlavor(object) + offset);
    if (value == 0) return 0;
    RAMReference reference(value);
    // A set top bit marks a volume-relative ROM reference, such as 0x80000010, which is translated
    // in terms of the object that holds it. The callback receives the usable form; the stored word
    // is not changed.
    if ((value & 0x80000000u) != 0) reference = Object_InternalMakeROMReferenceUsable(object, ROMReference(value));
    return function(reference, parameters);
  });
}

uint32_t Object_EachComponentAndPointer(RAMReference object, bool modify, ComponentFunction componentFunction,
                                        PointerFunction pointerFunction, void* parameters) {
  object = Object_DirectID(object);
  if (!Object_HasObject(object.Value())) return 0;
  ObjectWordsFormat format;
  Object_FixedFormat(Object_ClassNumberOfObject(object), format.fixedFormat);
  // Checked before any word is read: three fixed words need at least 12 bytes, and a shorter
  // object fails instead of being read past its end. An extra format that does not pass its own
  // check fails the same way.
  if (Object_ObjectSize(object) < 4 * uint32_t(format.fixedFormat.numWords)) Fail(iBadObjectFormat);
  if (!Object_ExtraFormatChecked(object, format.extraFormat)) Fail(iBadObjectFormat);
  return EachWordOfFormat(format, [&](uint32_t offset, WordFormat wordFormat, bool fixedWord) -> uint32_t {
    DynamicInterchangeKind kind = DynamicKindOfWordFormat(wordFormat);
    // Pointer words are offered only when the caller gave a function for them; otherwise they are
    // passed over like plain data.
    bool pointer = kind == dkNone && pointerFunction != nullptr && IsPointerFormat(wordFormat);
    if (kind == dkNone && !pointer) return 0;
    TAVEL_CHECK_TEXT(fixedWord || wordFormat <= intrinsicOperationNumber20Bits, "Unexpected word format");
    ComponentBits bits = BitsOf(wordFormat, fixedWord);
    // Read through a fresh address for each word, because an earlier callback may have moved the
    // block. Unlike in Object_EachStrongReference, the value is passed on as stored, with no ROM
    // translation.
    uint32_t value = ReadBits(PeekFlavor(object) + offset, bits);
    if (value == 0) return 0;
    // The callback edits this copy and never the object, so its change is lost when modify is
    // false.
    uint32_t changed = value;
    uint32_t result = pointer ? pointerFunction(wordFormat, &changed, parameters)
                              : componentFunction(wordFormat, kind, &changed, parameters);
    // Writing an unchanged value back would only shadow the object.
    if (modify && changed != value) WriteBits(object, offset, bits, changed);
    // Answered only after the write, so a callback that changes a value and stops the walk still
    // has its change kept.
    return result;
  });
}

uint32_t Object_EachComponent(RAMReference object, bool modify, ComponentFunction componentFunction,
                              void* parameters) {
  return Object_EachComponentAndPointer(object, modify, componentFunction, nullptr, parameters);
}

namespace {

// Also limits the fixed part to 64 words, as that part is loaded into the buffer in one go.
constexpr uint32_t kChunkWindow = 256;

// The walking state of one demanded extra run.
struct FormatRunInfoForEachChunk {
  uint32_t nextOffset;  // of the next element, from the extra data proper
  // Start of the last element, not the end of the run: offset 0, stride 4 and count 3 give 8. A
  // run is finished once nextOffset is greater than this.
  uint32_t endOffset;   // of the last element
  uint32_t size;
  uint32_t stride;
  WordFormat format;
};

// Serves a single Run, as the run cursors are not reset. The callback gets a pointer into buffer_,
// valid only until the next load. With modify, the whole window is written back, changed or not,
// so anything the callback writes directly to those bytes of the object is overwritten.
class ChunkWalk {
 public:
  ChunkWalk(RAMReference object, const uint8_t* demands, bool modify, ChunkFunction function, void* parameters)
      : object_(object), demands_(demands), modify_(modify), function_(function), parameters_(parameters) {}

  bool Run() {
    ObjectWordsFormat format;
    Object_ObjectFormat(object_, format);
    uint32_t size = Object_ObjectSize(object_);
    // A negative word count is taken as 0, and the end is then cut to the object's real size.
    uint32_t fixedWords = std::min<uint32_t>(uint32_t(std::max(format.fixedFormat.numWords, 0)), kChunkWindow / 4);
    uint32_t fixedEnd = std::min(4 * fixedWords, size);
    if (FixedPart(format.fixedFormat, fixedEnd)) return true;
    BuildRuns(format.extraFormat);
    extraOffset_ = uint32_t(format.extraFormat.extraOffset);
    for (uint32_t start = fixedEnd; start < size && Object_HasObject(object_.Value());) {
      uint32_t length = std::min(kChunkWindow, size - start);
      // Window may shorten length, and both the copy back and the next start must use the
      // shortened value. The copy back comes before the stop test so that the last callback's
      // changes are kept.
      bool stopped = Window(start, length);
      if (modify_) CopyBack(start, length);
      if (stopped) return true;
      start += length;
    }
    return false;
  }

 private:
  bool Demanded(uint32_t format) const { return demands_[format] != 0; }

  void Load(uint32_t start, uint32_t length) {
    Address from = PeekFlavor(object_) + start;
    for (uint32_t i = 0; i < length; ++i) buffer_[i] = Board::Load8(from + i);
  }
  void CopyBack(uint32_t start, uint32_t length) {
    Address to = BeginModifyFlavor(object_) + start;
    for (uint32_t i = 0; i < length; ++i) Board::Store8(to + i, buffer_[i]);
    Object_EndModifyFields(object_);
  }
  // The bytes [from, to) of the buffer as one unspecified chunk, when wanted.
  bool Unspecified(uint32_t from, uint32_t to) {
    // An empty gap or an undemanded one counts as not stopped, so callers need no test of their
    // own.
    if (to <= from || !Demanded(unspecifiedChunk)) return false;
    return function_(buffer_.data() + from, to - from, unspecifiedChunk, parameters_);
  }

  bool FixedPart(const ObjectFixedFormat& fixed, uint32_t fixedEnd) {
    Load(0, fixedEnd);
    // Start of the bytes not yet delivered. With five words of which only the third is demanded,
    // the chunks are bytes 0 to 8 unspecified, 8 to 12 typed, and 12 to 20 unspecified.
    uint32_t pending = 0;
    bool stopped = false;
    for (uint32_t at = 0; at + 4 <= fixedEnd && !stopped; at += 4) {
      WordFormat wordFormat = fixed.wordFormats[at / 4];
      if (!Demanded(wordFormat)) continue;
      stopped = Unspecified(pending, at) || function_(buffer_.data() + at, 4, wordFormat, parameters_);
      pending = at + 4;
    }
    if (!stopped) stopped = Unspecified(pending, fixedEnd);
    if (modify_ && fixedEnd != 0) CopyBack(0, fixedEnd);
    return stopped;
  }

  void BuildRuns(const ObjectExtraFormat& extra) {
    for (int32_t r = 0; r < extra.numRuns && r < kMaxExtraFormatRuns; ++r) {
      const ExtraFormatRun& run = extra.runs[r];
      uint32_t size = RunElementSize(run.format);
      // An empty run must go, since count - 1 would wrap around. The bytes of a run dropped here
      // come out as part of unspecified chunks.
      if (run.count == 0 || size == 0 || !Demanded(run.format)) continue;
      runs_[runCount_++] = {run.offset, run.offset + (run.count - 1) * run.stride, size, run.stride, run.format};
    }
  }
  // Picks the lowest pending offset, so that interleaved runs are delivered in address order: two
  // runs at offsets 0 and 4 with stride 8 give 0, 4, 8, 12. On a tie the earlier run wins.
  FormatRunInfoForEachChunk* NextRun() {
    FormatRunInfoForEachChunk* next = nullptr;
    for (uint32_t r = 0; r < runCount_; ++r)
      if (runs_[r].nextOffset <= runs_[r].endOffset && (next == nullptr || runs_[r].nextOffset < next->nextOffset))
        next = &runs_[r];
    return next;
  }

  // One window of the extra part; `length` shrinks so that an element that
  // would cross its end starts the next window instead.
  bool Window(uint32_t start, uint32_t& length) {
    Load(start, length);
    uint32_t pending = 0;
    while (FormatRunInfoForEachChunk* run = NextRun()) {
      uint32_t absolute = extraOffset_ + run->nextOffset;
      if (absolute < start + pending) {  // overlaps what was delivered: a broken format
        Advance(*run);
        continue;
      }
      uint32_t at = absolute - start;
      // The run is not advanced, so its element waits for a later window.
      if (at >= length) break;
      if (at + run->size > length) {
        // For a window starting at 12, a 4-byte element at offset 266 lies at 254 and would cross
        // 256, so the window ends at 254 and the next begins at 266. An element at 0 leaves the
        // length alone, as a length of 0 would keep the walk from ever advancing.
        if (at != 0) length = at;
        break;
      }
      if (Unspecified(pending, at) || function_(buffer_.data() + at, run->size, run->format, parameters_))
        return true;
      pending = at + run->size;
      Advance(*run);
    }
    return Unspecified(pending, length);
  }
  static void Advance(FormatRunInfoForEachChunk& run) {
    // With stride 0 the offset would never pass endOffset; stepping beyond it delivers such a run
    // once and ends it.
    run.nextOffset = run.stride == 0 ? run.endOffset + 1 : run.nextOffset + run.stride;
  }

  RAMReference object_;
  const uint8_t* demands_;
  bool modify_;
  ChunkFunction function_;
  void* parameters_;
  std::array<uint8_t, kChunkWindow> buffer_{};
  FormatRunInfoForEachChunk runs_[kMaxExtraFormatRuns]{};
  uint32_t runCount_ = 0;
  uint32_t extraOffset_ = 0;
};

}  // namespace

// True means that the callback stopped the walk; false covers both a full walk and a reference
// that holds no object. The demands table must have an entry for every format the object uses and
// for unspecifiedChunk.
bool Object_EachObjectChunkByDemand(RAMReference object, const uint8_t* demands, bool modify,
                                    ChunkFunction function, void* parameters) {
  object = Object_DirectID(object);
  if (!Object_HasObject(object.Value())) return false;
  return ChunkWalk(object, demands, modify, function, parameters).Run();
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

// Callbacks, tables and parameters travel as host pointers inside argument words, in the order of
// the C++ parameters after the object; any non-zero word counts as true for modify.
const Routine kRoutines[] = {
    {kObject_EachStrongReference,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       return Object_EachStrongReference(Ref(o), reinterpret_cast<StrongReferenceFunction>(a.words[0]),
                                         reinterpret_cast<void*>(a.words[1]));
     }},
    {kObject_EachComponent,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       return Object_EachComponent(Ref(o), a.words[0] != 0, reinterpret_cast<ComponentFunction>(a.words[1]),
                                   reinterpret_cast<void*>(a.words[2]));
     }},
    {kObject_EachComponentAndPointer,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       return Object_EachComponentAndPointer(Ref(o), a.words[0] != 0, reinterpret_cast<ComponentFunction>(a.words[1]),
                                             reinterpret_cast<PointerFunction>(a.words[2]),
                                             reinterpret_cast<void*>(a.words[3]));
     }},
    {kObject_EachObjectChunkByDemand,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       return Object_EachObjectChunkByDemand(Ref(o), reinterpret_cast<const uint8_t*>(a.words[0]), a.words[1] != 0,
                                             reinterpret_cast<ChunkFunction>(a.words[2]),
                                             reinterpret_cast<void*>(a.words[3]));
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Object_EachStrongReference", kObject_EachStrongReference},
    {"Object_EachComponent", kObject_EachComponent},
    {"Object_EachObjectChunkByDemand", kObject_EachObjectChunkByDemand},
    {"Object_EachComponentAndPointer", kObject_EachComponentAndPointer},
};

}  // namespace

void InstallObjectEnumerationRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
