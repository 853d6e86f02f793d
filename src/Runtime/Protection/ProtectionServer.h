// The protection server: the object through which the system write-protects
// regions of memory (the first 1024 bytes above all, which hold the exception
// vectors and system constants). It keeps the region table and, in the
// device build, programs the break module's triples from it at every change
// while protection is enabled. The simulator build keeps the table the same
// way but programs nothing.
//
// Changing the table is bracketed by DisableProtection and EnableProtection,
// so the hardware never runs from a half-changed table. Refusals are
// warnings, raised once the hardware is programmed again, so that a frame
// catching one finds protection as it was.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Runtime/Protection/ProtectionRegions.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kProtectionServerClass{1112};
inline constexpr OperationNumber kCanProtectUnalignedOperation{0x11AC};
inline constexpr IntrinsicNumber kProtectRegionIntrinsic{0x2BE};
inline constexpr IntrinsicNumber kUnprotectRegionIntrinsic{0x2BF};
inline constexpr IntrinsicNumber kMemoryProtectedIntrinsic{0x2C0};
inline constexpr IntrinsicNumber kInitProtectionIntrinsic{0x397};
inline constexpr IntrinsicNumber kEnableProtectionIntrinsic{0x398};
inline constexpr IntrinsicNumber kDisableProtectionIntrinsic{0x399};
inline constexpr IntrinsicNumber kProtectConstantsIntrinsic{0x39A};
inline constexpr IntrinsicNumber kUnprotectConstantsIntrinsic{0x39B};

// The server object, bound at bring-up (nil until then).
extern RAMReference iProtectionServer;

// Bit 0: protection is disabled (the system holds no triples).
inline constexpr uint32_t kProtectionDisabled = 1u << 0;
extern uint32_t protectionFlags;

// The constants (the first 1024 bytes, and the handler tables behind them:
// ExceptionServer::kProtectedConstantsSize) are guarded against writes only.
inline constexpr uint8_t kConstantsRegionFlags = kRegionWatchesWrites;

// Adds the region, or gives the region with this base the new length and
// flags. Warns iCannotAllocateRegion (table full) or iCannotUseParameters
// (a region the hardware cannot take, unless the server can protect
// unaligned regions).
void ProtectionServer_ProtectRegion(RAMReference self, Address base, uint32_t length, uint8_t flags);
// Removes the region containing the address; warns iCannotFindRegion when
// there is none.
void ProtectionServer_UnprotectRegion(RAMReference self, Address address);
bool ProtectionServer_MemoryProtected(RAMReference self, Address address, uint32_t length);
void ProtectionServer_InitProtection(RAMReference self);
// Programs the triples from the table, leaving out optional regions until
// the rest fit; warns iCannotAllocateRegion when they never do.
void ProtectionServer_EnableProtection(RAMReference self);
// Releases the triples; true when protection was disabled already.
bool ProtectionServer_DisableProtection(RAMReference self);
void ProtectionServer_ProtectConstants(RAMReference self);
// True when the constants were protected (and are no longer).
bool ProtectionServer_UnprotectConstants(RAMReference self);

// Enters the intrinsics' routines in the native code table.
void InstallProtectionServerRoutines();
