// The object runtime's bring-up: the steps that turn raw memory into a
// running object world at every boot. InitObjectRuntime (LoaderSequence.cpp)
// runs them in order; its heaps, the transient cluster and the storage
// volume clusters are made or taken over in LoaderHeaps.cpp; here, in
// Loader.cpp, are the steps that decide and those at the edges:
//   - whether the boot counts as cold, and what an interrupted backup or
//     restore asks of this boot (step 1, 2);
//   - how the main RAM heap comes to be, with the boot-time halves of a
//     backup and a restore (step 4);
//   - what the volumes' shutdown states ask for, and how the clusters' keep
//     flags follow an interrupted commit (the take-over of a heap);
//   - which card volumes are offered (step 6), what becomes of those that
//     fail (step 23), and the check that the main volumes did not;
//   - binding the memory devices to their volumes' rosters (step 29, and
//     the mounting of a card).
//
// Shutdown reasons are four characters kept in the vault as one big-endian
// word ("BK 1" is 0x424B2031).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Board/Address.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"

class SimpleVolumeProxy;
class IntegrationROMVolumeProxy;

// The reasons the bring-up reads or writes are ShutdownReason.h's.

// The indexes of the volume records, and how many there can be.
inline constexpr uint32_t kRAMVolumeIndex = 0;
inline constexpr uint32_t kROMVolumeIndex = 1;
inline constexpr uint32_t kFirstCardVolumeIndex = 2;
inline constexpr uint32_t kMaxIntegrationVolumes = 4;

// The first bytes of main RAM hold its volume header; the heap follows.
inline constexpr uint32_t kRAMVolumeHeaderRoom = 256;
// A new heap needs at least this much room (below a backup's data, or for a
// restore).
inline constexpr uint32_t kMinimumNewHeapRoom = 670000;
// What a restore leaves above the new heap besides the backup itself.
inline constexpr uint32_t kRestoreOverhead = 0x120;

// What the shutdown states of the volumes seen so far ask of the boot. The
// flags only ever go from 0 to 1.
struct CheckShutdownStateParams {
  uint8_t overlappingMoveInProgress = 0;
  uint8_t commitInProgress = 0;
  uint8_t abortingChangesNeeded = 0;

  bool RepairNeeded() const { return overlappingMoveInProgress || commitInProgress || abortingChangesNeeded; }
  // The early deletion of blocks not kept across a restart drops uncommitted
  // changes exactly when they are to be aborted and no commit is finished.
  bool DeleteUncommitted() const { return abortingChangesNeeded && !commitInProgress; }
};

// True for the reasons under which the boot starts from an empty main RAM
// heap whatever the vault says: "BK 1", "RS 1" and "RSAL".
bool IsSimilarToColdBoot(uint32_t reason);
// Whether the vault's reason is "BK 1" or "RS 1" (the card mounting code
// asks it).
bool RebootingForBackupOrRestore();
// The warm-boot byte after the reason has been considered: 0 for a reason
// similar to a cold boot, otherwise only its lowest bit.
uint8_t WarmBootByteForReason(uint32_t reason, uint8_t warmBoot);
// Whether a warm boot after the reason takes the main RAM heap over without
// having uncommitted changes aborted: "SLEE", "POFF", "SLNT", "POF2", "RSAE".
bool IsOrderlyShutdownReason(uint32_t reason);
// The vault's shutdown reason now.
uint32_t VaultShutdownReason();

// Folds one volume's shutdown-state attribute into the summary. A volume
// without the attribute, or with a damaged one, reads as kUnknownShutdown
// with no move in progress, so that its uncommitted changes are aborted.
void CheckVolumeShutdownState(const SimpleVolumeProxy& volume, CheckShutdownStateParams& summary);

// On the first flag byte of the cluster's record: after an interrupted
// commit (which is going to be finished) keep := keepAfterCommit; otherwise
// keepAfterCommit := keep. A cluster without a record is left alone.
// Answers 0 (a walk over clusters goes on).
uint32_t HandleKeepAfterCommit(RAMReference cluster, bool commitInProgress);
// A cluster's record by address (nil for a cluster without one), for the
// words the bring-up sets that every boot makes right again.
PersistentClusterRecord BootClusterRecord(RAMReference cluster);
// The same as a cluster walk's function; `commitInProgress` points at a bool.
uint32_t HandleKeepAfterCommitOne(RAMReference cluster, void* commitInProgress);
// After an interrupted commit, which the boot finishes in every cluster, a
// package cluster opened since its last commit (activeUncommitted) is made
// active at once, as the finished commit would make it: the integration
// before that takes an activation never committed for none, and the package
// would come back closed with its opening's changes committed. Answers 0.
uint32_t HandleActivityAfterCommit(RAMReference cluster, bool commitInProgress);
uint32_t HandleActivityAfterCommitOne(RAMReference cluster, void* commitInProgress);

// The first step of every boot: looks at the backup stream's status after a
// reset under one of the reasons "EMER", "RSET", "BK 1", "RS 1", "RS 2",
// finishes or abandons what the reset interrupted, and stores a new reason
// when it changes. With status 5 the device is reset again at once. The
// stream's changes and the new reason are stored in one masked section, so
// that a power loss among them cannot leave a status that contradicts the
// reason. A reason that asks for a backup or restore while the stream says
// none is under way (status 0 or 1) becomes "RSET": the boot then takes the
// heap over instead of overwriting it.
void CheckForInterruptedBackup();

// How the main RAM heap comes to be, by the reason and the warm-boot byte.
enum class MainRAMHeapBranch : uint8_t {
  kSystemBackup,        // "BK 1"
  kPrepareRestore,      // "RS 1"
  kRestore,             // "RS 2"
  kTakeOverExisting,    // any other reason on a warm boot
  kCreateNew,           // any other reason on a cold boot
};
MainRAMHeapBranch MainRAMHeapBranchFor(uint32_t reason, uint8_t warmBoot);

// The ways of making the main RAM heap that the choice calls (a test may
// give its own). Each sets mainRAMHeap.
struct MainRAMHeapMakers {
  // An empty heap over [heapStart, heapStart + heapSize) and the RAM
  // volume header at volumeBase; the new storage volume cluster goes out.
  void (*createNew)(Address volumeBase, uint32_t volumeSize, RAMReference* storageVolumeCluster, Address heapStart,
                    uint32_t heapSize);
  // The existing heap of record 0, its shutdown state folded into the
  // summary.
  void (*takeOverExisting)(IntegrationVolumeRecord& record, CheckShutdownStateParams& summary);
  // A restored heap, repaired, its shutdown state not consulted.
  void (*takeOverRestored)(IntegrationVolumeRecord& record);
};

// The bring-up's own makers (CreateNewMainRAMHeap,
// StartIntegratingExistingMainRAMHeap, TakeOverRestoredMainRAMHeap).
extern const MainRAMHeapMakers kMainRAMHeapMakers;

// Step 4's arguments. Null makers are the bring-up's own.
struct MainRAMHeapChoice {
  IntegrationVolumeRecord* records;
  CheckShutdownStateParams* summary;
  Address mainRAM;
  uint32_t mainRAMSize;
  RAMReference* storageVolumeCluster;
  uint8_t* warmBoot;
  const MainRAMHeapMakers* makers = nullptr;
};

// Step 4: chooses by the vault's reason, again after a backup or restore
// that found too little room and changed the reason. A choice that keeps
// failing fails the boot.
void ChooseMainRAMHeap(const MainRAMHeapChoice& choice);

// "BK 1": writes the backup of the old heap and makes a new heap below its
// data. False, with the reason "RS 2" and the warm-boot byte set, when the
// room left is too small (or the stream's final block does not lie in main
// RAM). A backup status the boot cannot continue fails the boot.
bool SystemInternalBackup(const MainRAMHeapChoice& choice);
// "RS 1": makes room for a backup to be restored. False, with the reason
// "RSAE" and the warm-boot byte set, when main RAM cannot hold the backup
// and a new heap of at least kMinimumNewHeapRoom bytes (a backup size larger
// than main RAM is too little room, never a wrapped one). With room enough
// it makes an empty heap after the volume header that leaves the backup's
// size and 32 bytes free at the top of main RAM, where the running system
// brings the backup in.
bool PrepareForSystemInternalRestore(const MainRAMHeapChoice& choice);
// "RS 2": rebuilds the heap from the backup data when the status asks,
// rewrites the volume header after a finished restore, and takes the heap
// over.
void SystemInternalRestore(const MainRAMHeapChoice& choice);

// Step 6's offer of card volumes: only on a warm boot, slot 1 then slot 2,
// a card whose volume matches and whose slot asks for reintegration gets
// the next record (its volume base and slot number) and the count grows.
void CheckCardsPresent(uint8_t warmBoot, IntegrationVolumeRecord* records, uint32_t* count);

// Step 23: every volume whose integration proxy failed is no longer OK; a
// card volume that is not OK loses its roster and its slot is marked as
// failed to integrate. (The main RAM and ROM volumes are checked by
// CheckMainVolumesIntegrated.)
void CleanUpIfNotIntegratedSucessfully(IntegrationVolumeRecord* records, IntegrationVolumeProxy* proxies,
                                       uint32_t count);
// The world cannot run without the main RAM and ROM volumes. When either
// failed, a warm boot records the reason "RSAL" (the next boot counts as
// cold) and restarts; a cold boot fails with a clear report, so that a
// broken world never runs. `warmBoot` is the byte as step 2 left it.
void CheckMainVolumesIntegrated(const IntegrationVolumeRecord* records, uint8_t warmBoot);

// Step 29: the built-in devices get their rosters (iInternalMemory the main
// RAM one, iInternalROMMemory the main ROM one); each card of iStorageCards
// whose slot holds an integrated volume is bound to that volume's roster,
// and one whose slot holds none is taken out of the list and destroyed, the
// next card then being looked at under the same index; and new objects go to
// the built-in RAM unless iNewItemsGoHere names an active package.
void FinishCreatingContainers();

// Binds a card volume's roster to its memory device, at boot and when a card
// is mounted: the roster's container is the device, the device's volume
// roster address the roster; the volume's storage volume cluster takes the
// roster as its source and shadow roster (rosters are made anew at every
// boot); and the device joins iStorageCards unless it is there already.
void AttachRosterWithContainer(RAMReference container, RAMVolumeRoster roster);

// Step 10, on a cold boot: the main RAM heap's storage volume cluster (the
// cluster that owns the heap's cluster list; it alone has pages yet) gets
// as many further pages of reserved locators, of no generation, as the main
// ROM has locator pages beyond its first. They are where the ROM's locator
// pages will be mapped.
void ReserveLocatorsForROMPages(IntegrationROMVolumeProxy* mainROM);

// Step 14, first part: the running system's abbreviated classes, one weak
// element per class of the main ROM (mainROMClassCount m of the system
// cluster): entry c is the system package's abbreviated-class locator of
// class c when that locator holds an object, else nil. The list (class
// 1127, 4 + 4m bytes, block flags 0x08100000) lies in the transient
// cluster. Nil, and abbreviatedClassList unchanged, when the heap has no
// room.
RAMReference CreateMainAbbreviatedClassList();
// Whether the system package's compiled class locators (n unlinked, n
// linked, then m abbreviated) lie in readable memory: false for an image
// whose counts or first locator are damaged.
bool SystemClassLocatorsReadable();


// The whole bring-up --------------------------------------------------------------------------

// Where the boot finds the system image: what its linker symbols stand for.
// On the device the link fixes them; on a host whoever places the image
// (the simulator's loader, a test) names them once per program, before the
// first boot.
enum BootIndexical : uint32_t {
  kCannotAllocateMemoryIndexical,  // _locator_indexical_System_iCannotAllocateMemory_
  kInternalMemoryIndexical,        // ..._iInternalMemory_
  kInternalROMMemoryIndexical,     // ..._iInternalROMMemory_
  kStorageCardsIndexical,          // ..._iStorageCards_
  kNewItemsGoHereIndexical,        // ..._iNewItemsGoHere_
  kSystemIndexical,                // ..._iSystem_
  kInputQueueIndexical,            // ..._iInputQueue_
  kCurrentSceneIndexical,          // ..._iCurrentScene_
  kCardSlotsIndexical,             // ..._iCardSlots_
  kBootSceneIndexical,             // ..._iBootScene_
  kStoreroomIndexical,             // ..._iStoreroom_
  kInstallationQueueIndexical,     // ..._iInstallationQueue_
  kCurrentTimeDateOffsetIndexical,  // ..._iCurrentTimeDateOffset_: the clock's offset
  kBootIndexicalCount,
};
// The image's other indexicals, those of layers above the core, by name:
// the boot binds the ones a layer registered (RegisterImageIndexicals).
// The limit leaves room for the layers still to come; the layers' own
// registrations (the globals they bind) count against it too, and those
// of the views alone passed 128, those of the desk's applications 256,
// the storeroom's, the animations' and rule book's and the message card's
// each 384 (so 1024 leaves room).
inline constexpr uint32_t kMaxImageIndexicals = 1024;
inline constexpr uint32_t kMaxImageIndexicalName = 47;
struct NamedIndexicalLocator {
  char name[kMaxImageIndexicalName + 1];  // zero-terminated
  Address locator;
};
struct SystemImageSymbols {
  Address multicodeSegment;                      // _MulticodeSegment_: the image's volume
  Address indexicalLocators[kBootIndexicalCount];  // each indexical's ROM locator
  NamedIndexicalLocator otherIndexicals[kMaxImageIndexicals];
  uint32_t otherIndexicalCount;
};
void SetSystemImageSymbols(const SystemImageSymbols& symbols);
const SystemImageSymbols& TheSystemImageSymbols();
// The ROM locator the image gives the other indexical `name`; nil when it
// has none.
Address OtherIndexicalLocator(const SystemImageSymbols& symbols, std::string_view name);
// Adds an other indexical's locator; false when the name is too long or
// the symbols hold as many as they can.
bool AddOtherIndexicalLocator(SystemImageSymbols& symbols, std::string_view name, Address locator);
// The boot indexicals' names, in BootIndexical order.
extern const char* const kBootIndexicalNames[kBootIndexicalCount];
// What the boot is told of a linked image placed at `base`, from the
// image's symbols (offsets from its start, by name): its volume
// (_MulticodeSegment_), each boot indexical's ROM locator
// (_locator_indexical_System_<name>_; nil when the image has none, as for
// an indexical the boot binds itself) and every other indexical's by its
// name. Nullopt, with the reason in `error` when given, without a volume
// symbol or with more (or longer-named) other indexicals than the symbols
// keep.
std::optional<SystemImageSymbols> SystemImageSymbolsAt(Address base, const std::map<std::string, uint32_t>& symbols,
                                                       std::string* error = nullptr);

// A layer above the core names the globals of its indexicals here, from
// its own start-up entry point (before the first boot); every boot then
// binds each from the linked image's symbols as it binds its own, nil when
// the image has no such indexical. The core keeps the table and never sees
// the layer's headers. `name` must outlive the program (a literal).
struct ImageIndexical {
  const char* name;
  RAMReference* global;
};
// False, registering nothing of the call, when a name is a boot
// indexical's, too long, or the table is full. A name registered again
// takes the newer global.
bool RegisterImageIndexicals(std::span<const ImageIndexical> indexicals);
// Every registered indexical, in the order of registration.
std::span<const ImageIndexical> RegisteredImageIndexicals();
// Places a bound image (its segment and its symbols, offsets from the
// segment's start) in the ROM window and tells the boot where it lies.
// False, with the reason in `error` and the window as it was, when the
// segment does not fit or has no volume.
bool PlaceSystemImageSegment(const std::vector<uint8_t>& segment, const std::map<std::string, uint32_t>& symbols,
                             std::string& error);

// Packages found at boot: every kept package cluster but the system's.
extern RAMReference gAllPackagesList;

// Turns raw memory into a running object world, once per boot: `mainRAM`
// (a multiple of 256) and `mainRAMSize` (a multiple of 8) are what the
// object world may use; *warmBoot is 1 on entry when RAM may be reused, and
// on exit 1 exactly when the main RAM heap was taken over. Records the
// bring-up stages 1, 3, 4, 5, 6, 8, 9, 10 and 11. A state the boot cannot
// bring up fails it with a BootFailure (nothing half-built runs on).
void InitObjectRuntime(Address mainRAM, uint32_t mainRAMSize, uint8_t* warmBoot);

// How many locator pages a new main RAM heap reserves room for in its
// emergency buffer. The heap's page supply takes further pages from the
// blocks area, so the least is one: a first page for the storage volume
// cluster that the heap's first allocations cannot fail to find.
inline constexpr uint32_t kNewMainRAMHeapLocatorPages = 1;

// An empty main RAM heap over [heapStart, heapStart + heapSize), built into
// the holder and named by mainRAMHeap; the RAM volume's header at
// volumeBase (volumeSize long) and the new storage volume cluster out.
// Fails the boot when the range cannot hold a heap.
void CreateNewMainRAMHeap(Address volumeBase, uint32_t volumeSize, RAMReference* storageVolumeCluster,
                          Address heapStart, uint32_t heapSize);
// Takes the heap of an existing RAM volume over (main RAM, or a card):
// folds its shutdown state into the summary, attaches it (repairing it when
// the summary asks), marks the volume as running (kAbnormalShutdown; a
// volume whose commit a reset cut off keeps that mark until the boot has
// finished the commit, see FinishCommitMarks), lets
// every cluster's keep flags follow an interrupted commit and deletes every
// nonrelocatable block. The heap record goes into `storage`, or into a new
// native block when it is nil. A heap that cannot be taken over leaves the
// record's heap nil and volumeOK 0.
void StartIntegratingExistingHeap(IntegrationVolumeRecord& record, CheckShutdownStateParams& summary,
                                  Address storage);
// The same for main RAM, into the holder; names the heap mainRAMHeap.
void StartIntegratingExistingMainRAMHeap(IntegrationVolumeRecord& record, CheckShutdownStateParams& summary);
// Takes over a heap a restore has rebuilt, repairing it.
void TakeOverRestoredMainRAMHeap(IntegrationVolumeRecord& record);
// After the boot has finished the interrupted commits: every usable
// volume's heap is marked as running (kAbnormalShutdown).
void FinishCommitMarks(const IntegrationVolumeRecord* records, uint32_t count);
// Step 9 for one volume: the heap drops the blocks not kept across a
// restart (and the uncommitted ones when the summary says so).
void EarlyDeleteTransientBlocksForOneVolume(const IntegrationVolumeRecord& record,
                                            const CheckShutdownStateParams& summary);
// Step 11: the transient cluster, a raw ObjectCluster (44-byte fixed part)
// of the main RAM heap.
RAMReference CreateEarlyTransientCluster();
// A new volume's storage volume cluster is set up and kept across commits;
// an existing one takes the roster made for it at this boot.
void FinishInitializingStorageVolumeCluster(RAMReference cluster, RAMVolumeRoster roster, RAMHeap heap,
                                            bool existing);
// Every RAM roster but the main one: its volume cluster as an existing one.
void FinishInitializingCardStorageVolumeClusters();
// A RAM volume's heap reaches its full stage: the object compactors are
// registered with it (the main heap's own set for the main RAM heap).
void SetHeapFullBringupStage(RAMHeap heap);
// What a reset interrupted, finished at boot: every persistent cluster's
// changes it was told to delete, then the commit under way restarted or,
// failing that and after a stop that was not orderly, the uncommitted
// changes aborted.
void FinishInterruptedChanges(bool commitInProgress, bool abortingChangesNeeded);
// Step 27: the package list; what a reset interrupted finished (changes to
// delete, then a commit under way finished or uncommitted changes aborted);
// then the Init of every persistent cluster.
void FinishLoadingClusters(const IntegrationVolumeRecord* records, uint32_t count, bool commitInProgress,
                           bool abortingChangesNeeded);
// The steps that bring one persistent cluster to a consistent state after a
// restart, at boot and when a card is linked; each answers 0, so that a walk
// over clusters goes on. FindOnePackage adds a kept package cluster other
// than the system's to gAllPackagesList; the others finish, in a cluster,
// the deletion of changes it was told to delete, a commit under way, an
// abort of its changes, the abort of its shared objects' changes, and the
// renumbering of its own tables.
uint32_t FindOnePackage(RAMReference cluster, void*);
uint32_t FinishDeletingChangesOne(RAMReference cluster, void*);
uint32_t FinishCommittingOne(RAMReference cluster, void*);
uint32_t FinishAbortingChangesOne(RAMReference cluster, void*);
uint32_t FinishAbortingSharedObjectChangesOne(RAMReference cluster, void*);
uint32_t RenumberOne(RAMReference cluster, void*);

// The integration proxies are host records: a boot that a reset or a power
// loss ends, or that fails, must not leave them behind (the next boot makes
// its own).
class IntegrationProxies {
 public:
  explicit IntegrationProxies(IntegrationVolumeProxy* head) : head_(head) {}
  ~IntegrationProxies() { DestroyIntegrationProxies(head_); }
  IntegrationProxies(const IntegrationProxies&) = delete;
  IntegrationProxies& operator=(const IntegrationProxies&) = delete;

  IntegrationVolumeProxy* Head() const { return head_; }
  void Destroy() {
    DestroyIntegrationProxies(head_);
    head_ = nullptr;
  }

 private:
  IntegrationVolumeProxy* head_;
};

// Step 30 for one roster: unless its container is low on memory its volume
// cluster drops the classes no object uses; then the running system gets
// the volume's abbreviated classes. Answers 0.
uint32_t RetrieveAbbreviatedClassesOne(VolumeRoster roster, void* parameters);
