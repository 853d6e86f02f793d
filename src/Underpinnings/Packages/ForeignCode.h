// Whether a code package's native code suits the system it is opened on,
// and how the user is told when it does not. The device runs MIPS code;
// the simulator runs package code built for the host (the Ix86 type) in
// host libraries. Code built for a debugging system is refused by both.
#pragma once

#include <cstdint>
#include <string_view>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/Packages/PackageActivation.h"

enum class ForeignCode : uint8_t { kSuitable, kDebugSystem, kMacintosh, kWindows, kMIPS, kOther };

// The verdict on code of the type (a frozen package's code type: 0 none,
// 1 MIPS, 2 PowerPC, 3 Ix86, 4 M680x0, others unknown) in this build.
ForeignCode ClassifyCode(uint16_t codeType, bool forDebugSystem);
// The verdict on a code package cluster's code.
ForeignCode ClassifyPackageCode(RAMReference cluster);

// The indexical texts the user is told with, and the announcement and the
// mapping that carry them (the mapping's line 1 is the package's name,
// which fills the texts' /name/).
extern RAMReference iFailedDebugInterlockText;
extern RAMReference iCodeIsForMacintoshText;
extern RAMReference iCodeIsForWindowsText;
extern RAMReference iCodeIsForMIPSText;
extern RAMReference iCodeIsForUnknownText;
extern RAMReference iPackageForeignCodeAnnouncement;
// iPackageActivationErrorsMapping is the activation's (PackageActivation.h).

// The indexical a refusal is announced with; nil for suitable code.
RAMReference ForeignCodeText(ForeignCode verdict);
// The characters the system image gives that indexical's text; empty for
// suitable code.
std::u16string_view ForeignCodeCharacters(ForeignCode verdict);

// The code package's share of PreflightPackage: true when the code suits;
// otherwise false, the user told when `announce` is set.
bool CodePackageCluster_PreflightCode(RAMReference cluster, bool announce);
// Line 1 of the mapping becomes the package's name, a copy of the text is
// mapped through it, and a copy of the announcement near the screen shows
// it.
void CodePackageCluster_AnnounceForeignCode(RAMReference cluster, RAMReference text);
// The code package's first step of ActivatePackage: fails with
// iCannotActivate for code this system cannot run.
void CodePackageCluster_RefuseForeignCode(RAMReference cluster);

// A code package's PreflightPackage and ActivatePackage: its code is
// judged first, then the package cluster's own steps run.
bool CodePackageCluster_PreflightPackage(RAMReference cluster, bool interactive);
void CodePackageCluster_ActivatePackage(RAMReference cluster);
