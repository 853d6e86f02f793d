// A cluster world with one class of linked nodes, for the walks over what an
// object owns (destroying, copying, CRC, equality). A node's fixed words:
//   0  first   strong object word
//   4  second  strong object word
//   8  weak    weak object word
//  12  value   integer word
// Its Finalize, Copying and SetCanDelete record their calls (and run the
// test's hook for Finalize and Copying).
#pragma once

#include <functional>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace ownership_world {

inline constexpr ClassNumber kNodeClass{710};
// Byte offsets of the four words. Their order must match the formats the constructor gives to
// SetFixedFormat, since the walks go by the formats and not by these names.
inline constexpr uint32_t kFirst = 0, kSecond = 4, kWeak = 8, kValue = 12;
inline constexpr uint32_t kNodeSize = 16;

enum class Call { finalize, copying, setCanDelete };
// What argument holds depends on the call: 0 for finalize, the source object for copying, and the
// value passed in for setCanDelete. In each case object is the receiver.
struct Event {
  Call call;
  uint32_t object;
  uint32_t argument;
};

// Global because the routines below are registered as plain function pointers and have no world to
// reach. Only one OwnershipWorld should therefore be in use at a time.
inline std::vector<Event> gEvents;
inline std::function<void(RAMReference)> gOnFinalize;
inline std::function<void(RAMReference copy, RAMReference source)> gOnCopying;

// The event is recorded before the hook runs, so a hook sees its own call as the last event, and
// calls it sets off are listed after it. An empty hook is skipped, since calling an empty
// std::function throws.
inline ArgumentWord RecordFinalize(ArgumentWord self, const ArgumentWords&, uint32_t) {
  gEvents.push_back({Call::finalize, uint32_t(self), 0});
  if (gOnFinalize) gOnFinalize(RAMReference(uint32_t(self)));
  return 0;
}
// The receiver is the new copy and the first argument is its source, so the hook gets them in that
// order.
inline ArgumentWord RecordCopying(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  gEvents.push_back({Call::copying, uint32_t(self), uint32_t(a.words[0])});
  if (gOnCopying) gOnCopying(RAMReference(uint32_t(self)), RAMReference(uint32_t(a.words[0])));
  return 0;
}
inline ArgumentWord RecordSetCanDelete(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  gEvents.push_back({Call::setCanDelete, uint32_t(self), uint32_t(a.words[0])});
  return 0;
}

// The class's fixed format in its abbreviated class: a count byte, then two
// formats to a byte, the even word's in the high nibble.
inline void SetFixedFormat(ClusterWorld& world, ClassNumber classNumber, const std::vector<uint8_t>& formats) {
  world.SetFixedWords(classNumber, uint32_t(formats.size()));
  RAMReference abbreviated = Object_AbbreviatedClassFromNumber(classNumber);
  Address at = Locator::Of(abbreviated).BlockPointer();
  for (size_t i = 0; i < formats.size(); ++i) {
    // Byte 0 is the count, so words 0 and 1 share byte 1, and words 2 and 3 share byte 2.
    uint32_t offset = 1 + uint32_t(i / 2);
    uint8_t old = Board::Load8(at + offset);
    // Replaces one nibble and keeps its neighbour, which may hold the format stored just before.
    // For {13, 13, 14, 4} the bytes end as 0xDD and 0xE4.
    uint8_t stored = i % 2 == 0 ? uint8_t((old & 0x0F) | formats[i] << 4) : uint8_t((old & 0xF0) | formats[i]);
    Object_StoreFixedFormatBytes(abbreviated, offset, &stored, 1);
  }
}

// Sets up the node class and an empty record of calls for one test. A test links nodes with Node,
// runs a walk, then reads words back with Get and Ref, or the calls with CallsOf and gEvents.
class OwnershipWorld {
 public:
  // First of three consecutive routine codes. The operations below refer to them by the same
  // offsets, so a routine moved here must be moved there too.
  static constexpr uint32_t kCodes = 4600;

  explicit OwnershipWorld(uint32_t heapSize = 0x80000) : world(heapSize) {
    // The record and hooks outlive a world, so what an earlier test left must go before this one
    // starts.
    gEvents.clear();
    gOnFinalize = nullptr;
    gOnCopying = nullptr;
    NativeCodeTable::RegisterSystemRoutine(SystemCode(kCodes), &RecordFinalize);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(kCodes + 1), &RecordCopying);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(kCodes + 2), &RecordSetCanDelete);
    SetFixedFormat(world, kNodeClass, {13, 13, 14, 4});
    world.classes.DefineClass(kNodeClass, {.precedence = {1},
                                           .operations = {NativeEntry(0x5f, SystemCode(kCodes + 2)),
                                                          NativeEntry(0x10dc, SystemCode(kCodes)),
                                                          NativeEntry(0x10dd, SystemCode(kCodes + 1))}});
    gCurrentCluster = transientCluster = world.NewCluster();
  }
  // Hooks may capture a test's locals by reference. They are dropped before the member world is
  // destroyed, so nothing during its teardown can call them.
  ~OwnershipWorld() {
    gOnFinalize = nullptr;
    gOnCopying = nullptr;
  }

  RAMReference Node(uint32_t value, RAMReference first = nilObject, RAMReference second = nilObject,
                    RAMReference weak = nilObject) {
    RAMReference node = world.AddObject(transientCluster, kNodeSize, kNodeClass);
    CommonHeader::OfData(Locator::Of(node).BlockPointer()).SetIncomplete(false);
    Set(node, kFirst, first.Value());
    Set(node, kSecond, second.Value());
    Set(node, kWeak, weak.Value());
    Set(node, kValue, value);
    return node;
  }
  // Writes straight to the block, with no check of offset or format. The address is looked up anew
  // at each call, so it stays right if the object has moved.
  static void Set(RAMReference object, uint32_t offset, uint32_t word) {
    Board::Store32(Locator::Of(object).BlockPointer() + offset, word);
  }
  static uint32_t Get(RAMReference object, uint32_t offset) {
    return Board::Load32(Locator::Of(object).BlockPointer() + offset);
  }
  static RAMReference Ref(RAMReference object, uint32_t offset) { return RAMReference(Get(object, offset)); }
  static bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }

  // Counts by receiver: for Call::copying, pass the copy, because the source is kept only in
  // argument.
  static uint32_t CallsOf(Call call, RAMReference object) {
    uint32_t n = 0;
    for (const Event& e : gEvents) n += e.call == call && e.object == object.Value();
    return n;
  }

  ClusterWorld world;
};

}  // namespace ownership_world
