/*
 * Turns the table entries of a frozen stream into the receiver's numbers and enters them as ranges
 * in the decoding's translation map. An import is looked up among its clique's exports first; what
 * is left goes to the unresolved set for an object list, or onto an existing import or
 * placeholders for a package. Defined ranges get newly allocated numbers, while an abbreviated
 * class needs a class number its caller has already mapped. The code counts on
 * FlattenerDecodingAbort not returning.
 */
#include "Underpinnings/FrozenObjects/FrozenImports.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/ObjectFramework/AbbreviatedClass.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/MainInterchangeCalls.h"

namespace m = flattener_messages;

namespace {

// The stream's names are at most 255 bytes (one length byte each).
std::vector<uint8_t> LengthPrefixed(const std::string& text) {
  std::vector<uint8_t> name(text.size() + 1);
  name[0] = uint8_t(text.size());
  for (size_t i = 0; i < text.size(); ++i) name[i + 1] = uint8_t(text[i]);
  return name;
}

uint32_t Scale(DynamicInterchangeKind kind) { return kind == dkLocator ? 8 : 1; }

// Whether a range of `count` components from `first` stays below 2^32.
bool RangeFits(DynamicInterchangeKind kind, uint32_t first, uint32_t count) {
  // The last component decides, summed in 64 bits: a locator range from 0xFFFFFFF8 fits with count
  // 1 and fails with count 2. An empty range is accepted first because count - 1 would wrap.
  return count == 0 || uint64_t(first) + uint64_t(Scale(kind)) * (count - 1) <= 0xFFFFFFFFull;
}

// A run still to be mapped: senderFirst moves by Scale for each component taken, index by 1.
struct ImportPiece {
  uint32_t senderFirst;
  uint32_t index;
  uint32_t count;
};

void MapAndRecord(FrozenComponentTables& tables, DynamicInterchangeKind kind, const std::vector<uint8_t>& clique,
                  const std::vector<uint8_t>& package, const ImportPiece& piece, uint32_t target) {
  tables.translation.AddRange(kind, piece.senderFirst, piece.count, target);
  if (!tables.roster.IsNil())
    tables.roster.InsertComponentImportRange(kind, clique.data(), piece.count, piece.index, target, package.data());
}

}  // namespace

void ResolveFrozenImport(const FrozenImportEntry& entry, FrozenComponentTables& tables) {
  DynamicInterchangeKind kind = entry.kind;
  if (!RangeFits(kind, entry.first, entry.count))
    FlattenerDecodingAbort(m::kBadImportCount, static_cast<unsigned long>(entry.count));
  std::vector<uint8_t> clique = LengthPrefixed(entry.cliqueName), package = LengthPrefixed(entry.packageName);
  ImportPiece rest{entry.first, entry.indexInClique, entry.count};

  uint32_t quantity = 0, base = 0;
  if (MainFindExport(kind, clique.data(), quantity, base) == dsExport && rest.index < quantity) {
    // Testing rest.index above keeps this subtraction from wrapping. With quantity 10, index 8 and
    // count 5, two components map from base + 8 * Scale, and index 10 with count 3 remains.
    ImportPiece exported{rest.senderFirst, rest.index, std::min(rest.count, quantity - rest.index)};
    MapAndRecord(tables, kind, clique, package, exported, base + Scale(kind) * exported.index);
    rest = {rest.senderFirst + Scale(kind) * exported.count, rest.index + exported.count, rest.count - exported.count};
  } else if (tables.isPackage) {
    uint32_t imported = 0;
    if (MainFindImport(kind, clique.data(), rest.index, rest.count, imported)) {
      MapAndRecord(tables, kind, clique, package, rest, imported);
      rest.count = 0;
    }
  }
  if (rest.count == 0) return;
  if (!tables.isPackage) {
    // Kept under the sender's values, since there is no receiver number; the reader later skips
    // instances of a class found here instead of failing.
    tables.unresolved.AddRange(kind, rest.senderFirst, rest.count);
    return;
  }
  // Placeholders that the exporting package, once here, will satisfy.
  uint32_t imaginary = MainFindImaginary(kind, clique.data(), rest.index, rest.count);
  if (imaginary == 0) FlattenerDecodingAbort(m::kImaginaryNotAllocated);
  MapAndRecord(tables, kind, clique, package, rest, imaginary);
}

void AllocateFrozenDefinedComponents(const FrozenDefinedEntry& entry, FrozenComponentTables& tables) {
  ComponentNumber first = ComponentNumber();
  // A range that does not fit leaves first zero and so fails like a refused allocation.
  if (RangeFits(entry.kind, entry.first, entry.count))
    first = AllocateComponentNumberRange(NonObjectComponentKind(entry.kind - dkClass), entry.count);
  if (first.IsZero()) FlattenerDecodingAbort(m::kComponentsNotAllocated, static_cast<unsigned long>(entry.count));
  tables.translation.AddRange(entry.kind, entry.first, entry.count, first.Value());
}

void AddFrozenAbbreviatedClass(uint32_t senderClass, ClassNumber mappedClass, const std::vector<uint8_t>& stored,
                               RAMVolumeRoster roster) {
  // The running system keeps at most kMaxFixedFormatWords words a class.
  if (stored[0] > kMaxFixedFormatWords)
    FlattenerDecodingAbort(m::kBadAbbreviatedClass, int(senderClass), "too many words");
  ObjectFixedFormat format;
  format.numWords = stored[0];
  // Two formats share a byte, high nibble first: stored bytes 3, 0x12, 0x30 give formats 1, 2 and
  // 3, and the last low nibble is not read.
  for (int32_t i = 0; i < format.numWords; ++i) {
    uint8_t pair = stored[1 + i / 2];
    format.wordFormats[i] = WordFormat(i % 2 == 0 ? pair >> 4 : pair & 0xF);
  }
  NewAbbreviatedClassParameters parameters{&format};
  RAMReference abbreviated =
      Object_NewTransient(kAbbreviatedClassClass, reinterpret_cast<ArgumentWord>(&parameters));
  AddAbbreviatedClassResult result =
      AddAbbreviatedClassesToAbbreviatedClassList(mappedClass, Locator::Of(abbreviated).GetAddress(), 1);
  // The list keeps the new object only when it was added, so any other result destroys it here,
  // before an abort below can leave it behind.
  if (result != kClassesAdded) DestroyClusterObject(abbreviated);
  if (result == kClassesExistButDontMatch)
    FlattenerDecodingAbort(m::kBadAbbreviatedClass, int(senderClass), "different from the receiver's");
  if (result != kClassesAdded && result != kClassesExist)
    FlattenerDecodingAbort(m::kBadAbbreviatedClass, int(senderClass), "cannot be added");
  // Reached both for a newly added class and for an equal one already there.
  if (!roster.IsNil() && !roster.VolumeCluster().IsNil())
    StorageVolumeCluster_StoreAbbreviatedClassOnVolume(roster.VolumeCluster(), mappedClass);
}
