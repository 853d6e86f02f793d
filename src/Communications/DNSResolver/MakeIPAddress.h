// MakeIPAddress (text): the address of a dotted-decimal text
// (TextToIPAddress); else, for a text with characters, the address the
// chosen TCP stream class's ResolveHostname finds for it as a host name
// (the name resolver itself when no stream class is chosen). Fails with
// iDNSLookupFailed when that is 0 too, or with what the resolver raised
// (iNoDNSRegistered without name servers).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

uint32_t MakeIPAddress(RAMReference text);
