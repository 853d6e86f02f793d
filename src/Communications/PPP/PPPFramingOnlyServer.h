// PPPFramingOnlyServer (provisional class 2422, a PPPServer): frames and
// unframes packets with fixed settings and negotiates nothing.
//   StartDataLink        no options either way, a maximum receive unit of
//                        1500, XON and XOFF (0x11, 0x13) escaped when sent
//                        and dropped when received, the network phase with
//                        no layer, no local address. It does not enable the
//                        server: whoever makes it does.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kPPPFramingOnlyServerClass{2422};  // provisional
inline constexpr uint32_t kFlowControlCharMap = 0x000A0000;

void PPPFramingOnlyServer_StartDataLink(RAMReference self);

void InstallPPPFramingOnlyServerRoutines();
