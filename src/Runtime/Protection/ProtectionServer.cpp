/*
 * Keeps the region table and the break triples in step. Protect and unprotect requests go through
 * ChangeTable, which switches protection off, edits the shared table, switches protection back on
 * if it was on, and only then warns. Enabling programs the hardware from whatever the table holds,
 * so the table must be complete by then. The bit in protectionFlags is the shared record of
 * whether protection is off. The native routines at the end only unpack argument words and call
 * the same functions.
 */
#include "Runtime/Protection/ProtectionServer.h"

#include "Boot/PlatformSpecification.h"
#include "Hardware/Basics/ExceptionServer.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/Protection/ProtectionHardware.h"
#include "Runtime/Protection/ProtectionRegions.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Runtime/Protection/ProtectionCodeWords.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iProtectionServer;
// Zero means enabled, so the very first change of the table already programs the triples without
// an explicit EnableProtection.
TAVEL_SYSTEM_GLOBAL constinit uint32_t protectionFlags = 0;

namespace {

// The fixed regions: the system controller's registers, and the top of the
// space above them.
constexpr Address kRegisterRegionBase{0xFF000000};
// Adjoins the register region: 0xFF000000 + 0x800000 = 0xFF800000. This region in turn ends
// exactly at 2^32, which is why region ends are computed in 64 bits.
constexpr Address kTopRegionBase{0xFF800000};
// A power of two that divides both bases, so neither fixed region depends on the server allowing
// unaligned ones.
constexpr uint32_t kFixedRegionLength = 0x800000;
// Fetch watching (0x20) plus the stored-only bit (0x40): reads and writes of the registers are not
// watched, yet the region still counts as protected.
constexpr uint8_t kRegisterRegionFlags = 0x60;
// The register region's flags plus read and write watching (0x01 and 0x02).
constexpr uint8_t kTopRegionFlags = 0x63;

// Asks the server object by dispatch, so its class decides; self must therefore be a real object
// whenever an unaligned region is requested.
bool CanProtectUnaligned(RAMReference self) {
  return TAVEL_OBJECT_METHOD(self.Value(), kCanProtectUnalignedOperation) != 0;
}

// Each refusal has its own warning object; kDone gives nil, which ChangeTable never passes on.
RAMReference WarningFor(RegionChange change) {
  switch (change) {
    case RegionChange::kTableFull:
      return iCannotAllocateRegion;
    case RegionChange::kUnusableParameters:
      return iCannotUseParameters;
    case RegionChange::kNoSuchRegion:
      return iCannotFindRegion;
    case RegionChange::kDone:
      break;
  }
  return nilObject;
}

// Changes the table with protection disabled, enables it again when it was
// enabled, and only then raises the change's warning.
template <class Change>
void ChangeTable(RAMReference self, Change&& change) {
  // Remembering the earlier state lets calls nest: a caller that disabled protection itself can
  // make several changes, and none of them switches it back on.
  bool wasDisabled = ProtectionServer_DisableProtection(self);
  RegionChange result = change();
  if (!wasDisabled) ProtectionServer_EnableProtection(self);
  if (result != RegionChange::kDone) Warn(WarningFor(result));
}

// Attempt numbers rise from 0 and stop below the region count, so three regions give at most
// attempts 0, 1 and 2. The first that succeeds ends the search.
bool TryAttempts() {
  for (uint32_t attempt = 0; attempt < protectionRegions.count; ++attempt)
    if (EnableHardwareAttempt(attempt)) return true;
  return false;
}

}  // namespace

void ProtectionServer_ProtectRegion(RAMReference self, Address base, uint32_t length, uint8_t flags) {
  ChangeTable(self, [&] {
    // The tests run in this order so that the object is asked only when its answer matters. A
    // length of 0x400 at 0x400 is aligned and skips the question; a length of 0x300 is no power of
    // two and asks it.
    bool unalignedAllowed = length != 0 && !RegionIsAligned(base, length) && CanProtectUnaligned(self);
    return AddProtectionRegion(base, length, flags, unalignedAllowed);
  });
}

void ProtectionServer_UnprotectRegion(RAMReference self, Address address) {
  ChangeTable(self, [&] {
    Address removedBase;
    // Any address inside a region removes the whole of it: 0x1200 takes out a region of length
    // 0x400 at 0x1000.
    RegionChange result = RemoveProtectionRegion(address, &removedBase);
    // Callers are meant to name a region by its base.
    if (result == RegionChange::kDone) TAVEL_CHECK(address == removedBase);
    return result;
  });
}

// Answers from the table alone, so the result is the same while protection is disabled.
bool ProtectionServer_MemoryProtected(RAMReference, Address address, uint32_t length) {
  return RangeIsProtected(address, length);
}

// Calling it again is harmless to the table, since both bases are then found and merely given the
// same length and flags.
void ProtectionServer_InitProtection(RAMReference self) {
  if constexpr (kSimulatorBuild) return;
  ProtectionServer_ProtectRegion(self, kRegisterRegionBase, kFixedRegionLength, kRegisterRegionFlags);
  ProtectionServer_ProtectRegion(self, kTopRegionBase, kFixedRegionLength, kTopRegionFlags);
}

void ProtectionServer_EnableProtection(RAMReference) {
  if constexpr (kSimulatorBuild) {
    // The flag is kept here too, so that DisableProtection reports the earlier state correctly and
    // ChangeTable behaves alike in both builds.
    protectionFlags &= ~kProtectionDisabled;
    return;
  }
  ProcessorModeBits previous = SetSupervisorMode();
  // Stays cleared even if every attempt fails, so the next change of the table tries the hardware
  // again.
  protectionFlags &= ~kProtectionDisabled;
  bool enabled = TryAttempts();
  // The mode goes back before the warning, because a warning may leave this function and would
  // otherwise leave the processor in supervisor mode.
  RestoreMode(previous);
  if (!enabled) Warn(iCannotAllocateRegion);
}

bool ProtectionServer_DisableProtection(RAMReference) {
  bool wasDisabled = (protectionFlags & kProtectionDisabled) != 0;
  protectionFlags |= kProtectionDisabled;
  // When already disabled there are no triples to release, so a repeated call leaves the hardware
  // alone.
  if (wasDisabled || kSimulatorBuild) return wasDisabled;
  ProcessorModeBits previous = SetSupervisorMode();
  ReleaseProtectionTriples();
  RestoreMode(previous);
  return false;
}

void ProtectionServer_ProtectConstants(RAMReference self) {
  if constexpr (kSimulatorBuild) return;
  ProtectionServer_ProtectRegion(self, Board::kConstantsBase, ExceptionServer::kProtectedConstantsSize, kConstantsRegionFlags);
}

bool ProtectionServer_UnprotectConstants(RAMReference self) {
  if constexpr (kSimulatorBuild) return false;
  // Tested first because UnprotectRegion would warn if no region contained the constants. The
  // result tells the caller whether there is protection to restore with ProtectConstants.
  if (!ProtectionServer_MemoryProtected(self, Board::kConstantsBase, ExceptionServer::kProtectedConstantsSize)) return false;
  ProtectionServer_UnprotectRegion(self, Board::kConstantsBase);
  return true;
}

namespace {

using namespace native_routine_table;

RAMReference Self(ArgumentWord word) { return RAMReference(uint32_t(word)); }
Address At(ArgumentWord word) { return Address(uint32_t(word)); }

// Each entry adapts one function to the common signature: the receiver comes first, further
// arguments come from a.words, and functions without a result answer 0.
const Routine kRoutines[] = {
    {SystemRoutineCode::kProtectionServer_ProtectRegion,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       // Only the low eight bits of the flags word survive the cast.
       ProtectionServer_ProtectRegion(Self(self), At(a.words[0]), uint32_t(a.words[1]), uint8_t(a.words[2]));
       return 0;
     }},
    {SystemRoutineCode::kProtectionServer_UnprotectRegion,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       ProtectionServer_UnprotectRegion(Self(self), At(a.words[0]));
       return 0;
     }},
    {SystemRoutineCode::kProtectionServer_MemoryProtected,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return ProtectionServer_MemoryProtected(Self(self), At(a.words[0]), uint32_t(a.words[1]));
     }},
    {SystemRoutineCode::kProtectionServer_InitProtection,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       ProtectionServer_InitProtection(Self(self));
       return 0;
     }},
    {SystemRoutineCode::kProtectionServer_EnableProtection,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       ProtectionServer_EnableProtection(Self(self));
       return 0;
     }},
    {SystemRoutineCode::kProtectionServer_DisableProtection,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return ProtectionServer_DisableProtection(Self(self)); }},
    {SystemRoutineCode::kProtectionServer_ProtectConstants,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       ProtectionServer_ProtectConstants(Self(self));
       return 0;
     }},
    {SystemRoutineCode::kProtectionServer_UnprotectConstants,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return ProtectionServer_UnprotectConstants(Self(self)); }},
};

}  // namespace

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ProtectionServer_ProtectRegion", SystemRoutineCode::kProtectionServer_ProtectRegion},
    {"ProtectionServer_UnprotectRegion", SystemRoutineCode::kProtectionServer_UnprotectRegion},
    {"ProtectionServer_MemoryProtected", SystemRoutineCode::kProtectionServer_MemoryProtected},
    {"ProtectionServer_InitProtection", SystemRoutineCode::kProtectionServer_InitProtection},
    {"ProtectionServer_EnableProtection", SystemRoutineCode::kProtectionServer_EnableProtection},
    {"ProtectionServer_DisableProtection", SystemRoutineCode::kProtectionServer_DisableProtection},
    {"ProtectionServer_ProtectConstants", SystemRoutineCode::kProtectionServer_ProtectConstants},
    {"ProtectionServer_UnprotectConstants", SystemRoutineCode::kProtectionServer_UnprotectConstants},
};

// Codes and names are registered from separate tables, so a new routine needs an entry in both.
void InstallProtectionServerRoutines() {
  RegisterSystemRoutines(kRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
