// The link between the simulator and the IDE add-in: the names of the
// objects both create or open, and the layout of the shared block. Integers
// in the block are in host byte order; either side may come first. Both
// sides open the objects by their session names (LinkObjectName).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Host/HostSharedMemory.h"

namespace Ide {

inline constexpr const char* kLinkBlockName = "Benchhand_SharedMemory";
inline constexpr const char* kLinkSymbolsName = "Benchhand_Symbols";
inline constexpr const char* kLinkConstantsName = "Benchhand_Constants";
inline constexpr const char* kInspectorEventName = "Benchhand_InspectorEvent";
inline constexpr const char* kTestingEventName = "Benchhand_TestingEvent";
inline constexpr const char* kValidateEventName = "Benchhand_ValidateEvent";
inline constexpr const char* kDisciplineEventName = "Benchhand_DisciplineEvent";
inline constexpr const char* kPackageLoadEventName = "Benchhand_PackageLoadEvent";
inline constexpr const char* kPackageLoadMutexName = "Benchhand_PackageLoadMutex";

// The name a link object is opened by: the programs of one session meet.
inline std::string LinkObjectName(const char* name) { return Host::SessionObjectName(name); }

inline constexpr size_t kLinkBlockSize = 2248;
inline constexpr size_t kLinkTableSize = 1024;

// Byte offsets in the block.
namespace LinkBlock {
inline constexpr size_t kProcessId = 0;        // u32, 0 = no simulator
inline constexpr size_t kFlags = 4;            // u8, the flags below
inline constexpr size_t kSavedByte = 5;        // u8, the byte a planted breakpoint replaced
inline constexpr size_t kBreakpoint = 8;       // u32, 0 = none
inline constexpr size_t kPath = 12;            // 2048 bytes, zero-terminated
inline constexpr size_t kPathSize = 2048;
inline constexpr size_t kPackageName = 2060;   // 128 bytes, zero-terminated
inline constexpr size_t kPackageNameSize = 128;
inline constexpr size_t kPackageReference = 2188;  // u32
inline constexpr size_t kDebugSwitches = 2192;     // 35 bytes
inline constexpr size_t kDebugSwitchesSize = 35;
inline constexpr size_t kTestingCode = 2228;     // u32
inline constexpr size_t kValidateCode = 2232;    // u32
inline constexpr size_t kDisciplineCode = 2236;  // u32
inline constexpr size_t kTestingState = 2240;    // 7 bytes
inline constexpr size_t kTestingStateSize = 7;
}  // namespace LinkBlock

// The flags byte.
inline constexpr uint8_t kLinkAttached = 0x01;
inline constexpr uint8_t kLinkStepIntoMethod = 0x02;
inline constexpr uint8_t kLinkStoppedOnNilDispatch = 0x04;
inline constexpr uint8_t kLinkStoppedOnMethodNotFound = 0x08;
inline constexpr uint8_t kLinkStoppedOnFailedCheck = 0x10;

// What the simulator plants when it steps into a method: the method's
// native code word (a system routine's, bit 28 with the three bits above
// it clear, or a package routine's, 0x10000 to 0x10FFFF), which replaces
// no byte, so nothing is put back for it.
inline constexpr bool PlantedCodeWord(uint32_t word) {
  return (word >> 28) == 1 || (word >= 0x00010000u && word < 0x00110000u);
}

// The symbol block's eighteen words and the constant block's thirty-eight.
inline constexpr size_t kLinkSymbolWords = 18;
inline constexpr size_t kLinkConstantWords = 38;

// The names of the symbol block's words; the last word has none. A name
// found by lookup is its first word (the dispatcher's end has three).
inline constexpr const char* kLinkSymbolNames[kLinkSymbolWords] = {
    "_DispatchObjectMethodSetup", "_DispatchInheritedObjectMethodSetup", "_DispatchDelegatedObjectMethodSetup",
    "_DispatchClassMethodSetup",  "_DispatchInheritedClassMethodSetup",  "_DispatchDelegatedClassMethodSetup",
    "_DispatchIntrinsic",         "_EndDispatcher",                      "_EndDispatcher",
    "_EndDispatcher",             "gAllPackagesList",                    "mainROMVolumeRoster",
    "mainRAMVolumeRoster",        "romVolumeRostersHead",                "systemCluster",
    "transientCluster",           "systemRAMLocators",                   nullptr};
// The roots are words 10 to 16.
inline constexpr size_t kLinkFirstRoot = 10;
inline constexpr size_t kLinkRootCount = 7;
// The page at the top of the space, where no window lies, that holds the
// roots' words as the debugger sees them (big-endian, one word a root).
inline constexpr uint32_t kLinkRootPage = 0xFFFFF000u;
// Past the symbol words: the space's host base, then the roots' host
// addresses, each a u64.
inline constexpr size_t kLinkSpaceBase = 72;
inline constexpr size_t kLinkRootHostAddresses = 80;

// The expressions of the constant block's words, in order.
inline constexpr const char* kLinkConstantNames[kLinkConstantWords] = {
    "&VolumeRoster::heap",
    "&VolumeRoster::heapBegin",
    "&VolumeRoster::heapEnd",
    "&VolumeRoster::nextRoster",
    "&ROMVolumeRoster::heap",
    "&ROMVolumeRoster::heapBegin",
    "&ROMVolumeRoster::heapEnd",
    "&ROMVolumeRoster::nextROMRoster",
    "&ROMVolumeRoster::pageIndirectionArray",
    "&ROMVolumeRoster::volumeBase",
    "&LocatorPageDirectory::numLocatorPages",
    "&LocatorPageDirectory::pageDirectoryArray",
    "&LocatorPageDirectory::locatorPageArray",
    "&PageDirectoryEntry::cluster",
    "&PageDirectoryEntry::numFree",
    "&PageDirectoryEntry::nextClusterPageIndex",
    "sizeof(PageDirectoryEntry)",
    "&RAMHeap::firstBlock",
    "&RAMHeap::locatorArray",
    "&RAMHeap::locatorArrayLength",
    "&RAMHeap::freeSpace",
    "&RAMHeap::heapEnd",
    "&Heap::pageDirectory",
    "&BlockHeader::flagsAndLength",
    "&LargeMovableHeader::flags",
    "&LargeNonrelocatableHeader::flags",
    "&SmallMovableHeader::handle",
    "&LargeMovableHeader::handle",
    "&Subheap::availableSpace",
    "sizeof(Subheap)",
    "sizeof(SubheapTail)",
    "sizeof(Locator)",
    "sizeof(SmallMovableHeader)",
    "sizeof(LargeMovableHeader)",
    "&_systemROMLocators",
    "&_volumeROMLocators",
    "sizeof(HashTableEntry)",
    "&HashTableEntry::entryBitsAndKey",
};

}  // namespace Ide
