// SwapFromForeignByteOrdering (intrinsic 0x216): converts, in place, an
// object whose words arrived in the other byte order (a frozen object sent
// by a little-endian writer). Every word is converted by the format that
// describes it: the fixed part by the class's fixed format, then the
// structures the extra format is derived from (an extra list's header; a
// class object's class-number lists, method lists and mixin field starts),
// then every run of the derived extra format.
//
// Whatever the object holds is untrusted: a structure that lies outside the
// object, or a format no word may have, fails with iBadObjectFormat. The
// object may then be partly converted; its reader discards it.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kSwapFromForeignByteOrderingIntrinsic{0x216};

void Object_SwapFromForeignByteOrdering(RAMReference object);

void InstallForeignByteOrderingRoutines();
