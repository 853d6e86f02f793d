/*
 * Records objects and nonrelocatable blocks in a fixed table while switched on, and reports what
 * is still there when switched off. The note and forget calls fill and empty slots of one shared
 * state; ToggleLeakFinder clears the table at the start and, at the stop, walks the category list
 * and prints the matching entries of each. Questions about objects go through the function
 * pointers given to UseLeakFinderWorld, which have to be set before a start if collection is to be
 * disabled and the report is to tell the categories apart.
 */
#include "Underpinnings/Debugging/LeakFinder.h"

#include <array>

#include "Underpinnings/Debugging/DebugLiterals.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

struct LeakFinderState {
  bool on = false;
  std::array<LeakEntry, kLeakTableSize> table{};
  LeakFinderWorld world;
};

LeakFinderState& State() {
  static LeakFinderState state;
  return state;
}

// A question with no function installed is answered false.
bool Ask(bool (*question)(uint32_t), uint32_t object) { return question != nullptr && question(object); }

// Takes the first empty slot, so a slot given up by Forget is used again and table order need not
// be the order of arrival. With all 1000 slots taken, the item goes unrecorded.
void Note(LeakKind kind, uint32_t item) {
  for (LeakEntry& entry : State().table) {
    if (entry.kind != LeakKind::kEmpty) continue;
    entry.kind = kind;
    entry.item = item;
    return;
  }
}

// Empties the first matching slot only: an item noted twice needs two calls to vanish. The item's
// number stays behind in the slot, where kEmpty makes it meaningless.
void Forget(LeakKind kind, uint32_t item) {
  for (LeakEntry& entry : State().table) {
    if (entry.kind != kind || entry.item != item) continue;
    entry.kind = LeakKind::kEmpty;
    return;
  }
}

// The report's categories, in its order; the blocks come first.
enum class Persistence { kPersistent, kTransient, kAny };
enum class Flag { kYes, kNo, kAny };
struct Category {
  const char* name;  // nullptr: the nonrelocatable blocks
  Persistence persistence;
  Flag shared;
  Flag garbage;
  bool plainOnly;  // neither purgeable nor ephemeral
  bool purgeableOnly;
};
constexpr Category kCategories[] = {
    {nullptr, Persistence::kAny, Flag::kAny, Flag::kAny, false, false},
    {"persistent shared non-garbage", Persistence::kPersistent, Flag::kYes, Flag::kNo, false, false},
    {"persistent non-garbage", Persistence::kPersistent, Flag::kNo, Flag::kNo, false, false},
    {"transient shared non-garbage", Persistence::kTransient, Flag::kYes, Flag::kNo, false, false},
    {"transient non-garbage", Persistence::kTransient, Flag::kNo, Flag::kNo, true, false},
    {"persistent garbage", Persistence::kPersistent, Flag::kNo, Flag::kYes, false, false},
    {"persistent shared garbage", Persistence::kPersistent, Flag::kYes, Flag::kYes, false, false},
    {"transient shared garbage", Persistence::kTransient, Flag::kYes, Flag::kYes, false, false},
    {"transient garbage", Persistence::kTransient, Flag::kNo, Flag::kYes, true, false},
    {"purgeable garbage", Persistence::kAny, Flag::kAny, Flag::kYes, false, true},
};

bool Matches(Flag flag, bool value) { return flag == Flag::kAny || (flag == Flag::kYes) == value; }

// Blocks belong to the first category alone and objects to the others. For example, a transient,
// unshared garbage object that is purgeable fails "transient garbage" because of plainOnly, and is
// listed under "purgeable garbage" instead.
bool InCategory(const Category& category, const LeakEntry& entry) {
  if (category.name == nullptr) return entry.kind == LeakKind::kBlock;
  if (entry.kind != LeakKind::kObject) return false;
  const LeakFinderWorld& world = State().world;
  const uint32_t object = entry.item;
  const bool garbage = Ask(world.isGarbage, object);
  if (category.purgeableOnly) return Ask(world.purgeable, object) && garbage;
  if (category.persistence == Persistence::kPersistent && !Ask(world.nearPersistent, object)) return false;
  if (category.persistence == Persistence::kTransient && !Ask(world.nearTransient, object)) return false;
  if (!Matches(category.shared, Ask(world.shared, object))) return false;
  if (!Matches(category.garbage, garbage)) return false;
  if (category.plainOnly && (Ask(world.purgeable, object) || Ask(world.ephemeral, object))) return false;
  return true;
}

// An object that has gone adds 0 bytes, though it still adds 1 to its category's count.
uint32_t SizeOf(const LeakEntry& entry) {
  const LeakFinderWorld& world = State().world;
  if (entry.kind == LeakKind::kBlock) return world.blockLength != nullptr ? world.blockLength(entry.item) : 0;
  if (!Ask(world.exists, entry.item)) return 0;
  return world.flatSize != nullptr ? world.flatSize(entry.item) : 0;
}

// Walks the table twice, because the heading with the count and bytes comes before the lines it
// sums up. A category without entries prints nothing.
void ReportCategory(const Category& category) {
  unsigned long count = 0, bytes = 0;
  for (const LeakEntry& entry : State().table) {
    if (!InCategory(category, entry)) continue;
    ++count;
    bytes += SizeOf(entry);
  }
  if (count == 0) return;
  if (category.name == nullptr) {
    if (count == 1)
      LogPrintF("--- 1 nonrelocatable block, %lu bytes\n", bytes);
    else
      LogPrintF("--- %lu nonrelocatable blocks, for a total of %lu bytes\n", count, bytes);
  } else if (count == 1) {
    LogPrintF("--- 1 %s object, %lu bytes\n", category.name, bytes);
  } else {
    LogPrintF("--- %lu %s objects, for a total of %lu bytes\n", count, category.name, bytes);
  }
  for (const LeakEntry& entry : State().table) {
    if (!InCategory(category, entry)) continue;
    if (entry.kind == LeakKind::kBlock) {
      LogPrintF("%40s %6d bytes\n", "nonrelocatable block", int(SizeOf(entry)));
    } else if (Ask(State().world.exists, entry.item)) {
      LogPrintF("%40s %6d bytes\n", DebugNameLiteral(entry.item), int(SizeOf(entry)));
    } else if (entry.item != 0) {
      LogPrintF("possible leak: %08X (but I lost the object)\n", entry.item);
    }
  }
}

void Call(void (*step)()) {
  if (step != nullptr) step();
}

}  // namespace

void UseLeakFinderWorld(const LeakFinderWorld& world) { State().world = world; }

bool LeakFinding() { return State().on; }

uint32_t EachLeakEntry(uint32_t (*function)(LeakEntry& entry, uint32_t parameter), uint32_t parameter) {
  for (LeakEntry& entry : State().table)
    if (const uint32_t result = function(entry, parameter)) return result;
  return 0;
}

// Answers 0 so that EachLeakEntry goes on to the last slot; another answer would end the walk with
// slots still full.
uint32_t MakeSlotEmpty(LeakEntry& entry, uint32_t) {
  entry.kind = LeakKind::kEmpty;
  return 0;
}

bool ToggleLeakFinder() {
  LeakFinderState& state = State();
  if (!state.on) {
    // Collection goes off before recording starts, so unreferenced objects stay until the report
    // can list them as garbage.
    Call(state.world.disableCollection);
    if (EachLeakEntry(MakeSlotEmpty, 0) != 0)
      ReportFailedCheck(__FILE__, __LINE__, "((EachLeakEntry(MakeSlotEmpty, 0))) == (0)");
    state.on = true;
    return true;
  }
  // Collection on again first: the collector lists no garbage while it is
  // disabled. Listing frees nothing, so nothing goes before the report.
  Call(state.world.enableCollection);
  // The list must exist while the categories are printed, since isGarbage asks about it; it is
  // destroyed only after the log is closed.
  Call(state.world.makeGarbageList);
  OpenLog();
  LogPrintF("\n");
  for (const Category& category : kCategories) ReportCategory(category);
  LogPrintF("--- end of leak checking allocation report\n\n");
  CloseLog();
  Call(state.world.destroyGarbageList);
  state.on = false;
  return false;
}

void LeakFinderNoteObject(uint32_t object) {
  if (State().on) Note(LeakKind::kObject, object);
}
void LeakFinderForgetObject(uint32_t object) {
  if (State().on) Forget(LeakKind::kObject, object);
}
void LeakFinderNoteBlock(uint32_t blockData) {
  if (State().on) Note(LeakKind::kBlock, blockData);
}
void LeakFinderForgetBlock(uint32_t blockData) {
  if (State().on) Forget(LeakKind::kBlock, blockData);
}
