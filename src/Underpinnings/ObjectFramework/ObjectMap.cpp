/*
 * Rewrites the component words of one object through a range map and sets its non-zero pointer
 * words to nil. Object_ObjectMap checks the object against its fixed and extra formats, then feeds
 * the fixed words and the elements of the extra runs, one by one, to a single ObjectMapper. The
 * mapper reads in place and opens the object for modification at the first word that changes, so
 * an object with nothing to change is not opened. Finish must come after the last word, as it ends
 * that modification.
 */
#include "Underpinnings/ObjectFramework/ObjectMap.h"

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"

namespace {

// Maps the words of one object; the fields are read in place and opened
// for modification only when a word changes.
class ObjectMapper {
 public:
  ObjectMapper(RAMReference object, const ComponentRangeMap& map)
      : object_(object), map_(map), fields_(PeekFlavor(object)) {}

  void MapWord(uint32_t offset, WordFormat format);
  // Closes the modification when a word was written.
  void Finish() {
    if (modifying_) Object_EndModifyFields(object_);
  }

 private:
  void Store(uint32_t offset, ComponentBits bits, uint32_t word, uint32_t value);

  RAMReference object_;
  const ComponentRangeMap& map_;
  // The peeked address until the first Store, then the address BeginModifyFlavor gives; later
  // reads go through it too.
  Address fields_;
  bool modifying_ = false;
};

void ObjectMapper::MapWord(uint32_t offset, WordFormat format) {
  if (format == strongPointerWord || format == weakPointerWord) {
    uint32_t pointer = Board::Load32(fields_ + offset);
    if (pointer == 0) return;
    if constexpr (kSimulatorBuild) ReportComplaint(__FILE__, __LINE__, "Nilling out a reference to a pointer");
    Store(offset, ComponentBitsOf(format), pointer, 0);
    return;
  }
  DynamicInterchangeKind kind = DynamicKindOfWordFormat(format);
  if (kind == dkNone) return;
  ComponentBits bits = ComponentBitsOf(format);
  uint32_t word = bits.width == 16 ? Board::Load16(fields_ + offset) : Board::Load32(fields_ + offset);
  // With shift 4 and mask 0xFF the word 0x1234 holds the value 0x23. Zero stands for no component
  // and is not mapped.
  uint32_t value = (word >> bits.shift) & bits.mask;
  if (value == 0) return;
  uint32_t image = map_.Map(kind, value);
  if (image != value) Store(offset, bits, word, image);
}

void ObjectMapper::Store(uint32_t offset, ComponentBits bits, uint32_t word, uint32_t value) {
  if (!modifying_) {
    fields_ = BeginModifyFlavor(object_);
    modifying_ = true;
  }
  // Placed into the whole word as it was read, so the bits beside the component are carried along.
  uint32_t stored = PlaceComponent(bits, word, value);
  if (bits.width == 16)
    Board::Store16(fields_ + offset, uint16_t(stored));
  else
    Board::Store32(fields_ + offset, stored);
}

}  // namespace

void Object_ObjectMap(RAMReference object, const ComponentRangeMap& map) {
  if (!Object_HasObject(object.Value())) return;
  ObjectFixedFormat fixedFormat;
  Object_FixedFormat(Object_ClassNumberOfObject(object), fixedFormat);
  ObjectExtraFormat extraFormat;
  if (Object_ObjectSize(object) < 4 * uint32_t(fixedFormat.numWords)) FailBadObjectFormat();
  if (!Object_ExtraFormatChecked(object, extraFormat)) FailBadObjectFormat();
  ObjectMapper mapper(object, map);
  for (int32_t i = 0; i < fixedFormat.numWords; ++i) mapper.MapWord(4 * uint32_t(i), fixedFormat.wordFormats[i]);
  for (int32_t r = 0; r < extraFormat.numRuns; ++r) {
    const ExtraFormatRun& run = extraFormat.runs[r];
    // Run offsets count from the extra part, MapWord's from the fields: extraOffset 12, offset 4,
    // stride 8 and count 3 map the words at 16, 24 and 32.
    uint32_t first = uint32_t(extraFormat.extraOffset) + run.offset;
    for (uint32_t j = 0; j < run.count; ++j) mapper.MapWord(first + j * run.stride, run.format);
  }
  mapper.Finish();
}
