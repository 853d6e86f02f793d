// The leak finder: between its start and its stop, every object added to a
// cluster and every nonrelocatable block made, and not taken away again, is
// kept in a table of 1000 entries; the stop writes them to the debug log by
// kind (persistent or transient, shared or not, garbage or still referenced,
// purgeable), with counts, sizes and each object's name.
//
// Host state: the items are 32-bit references (objects) or addresses of
// block data. What the finder needs to know of the objects and the heap it
// asks through LeakFinderWorld, which the object runtime installs.
#pragma once

#include <cstdint>

inline constexpr uint32_t kLeakTableSize = 1000;

enum class LeakKind : uint32_t { kEmpty = 0, kObject = 1, kBlock = 2 };

struct LeakEntry {
  LeakKind kind = LeakKind::kEmpty;
  uint32_t item = 0;
};

struct LeakFinderWorld {
  // Garbage collection off and on again.
  void (*disableCollection)() = nullptr;
  void (*enableCollection)() = nullptr;
  // Makes the list of what is garbage now without freeing it, and destroys
  // it; whether an object is on it.
  void (*makeGarbageList)() = nullptr;
  void (*destroyGarbageList)() = nullptr;
  bool (*isGarbage)(uint32_t object) = nullptr;
  // The object's properties.
  bool (*exists)(uint32_t object) = nullptr;
  bool (*nearPersistent)(uint32_t object) = nullptr;
  bool (*nearTransient)(uint32_t object) = nullptr;
  bool (*shared)(uint32_t object) = nullptr;
  bool (*purgeable)(uint32_t object) = nullptr;
  bool (*ephemeral)(uint32_t object) = nullptr;
  uint32_t (*flatSize)(uint32_t object) = nullptr;
  // The length of a nonrelocatable block from the address of its data.
  uint32_t (*blockLength)(uint32_t blockData) = nullptr;
};
void UseLeakFinderWorld(const LeakFinderWorld& world);

bool LeakFinding();
// Starts leak checking when it is off (answers true); writes the report and
// stops when it is on (answers false).
bool ToggleLeakFinder();

// The recording calls; nothing while leak checking is off.
void LeakFinderNoteObject(uint32_t object);
void LeakFinderForgetObject(uint32_t object);
void LeakFinderNoteBlock(uint32_t blockData);
void LeakFinderForgetBlock(uint32_t blockData);

// Calls function(entry, parameter) in table order until one answers
// non-zero, and answers that (0 after the last entry).
uint32_t EachLeakEntry(uint32_t (*function)(LeakEntry& entry, uint32_t parameter), uint32_t parameter);
uint32_t MakeSlotEmpty(LeakEntry& entry, uint32_t parameter);
