// ZOZuriStamp (a Stamp): drives the desktop link's server that
// iZOZuriTargets names last. A tap is the server's RespondToTap, a view
// dropped on it goes to the server's AcceptObject, and its image is
// iConnectedPC or iDisconnectedPC as the server is connected; while shown it
// observes the server, so that the image follows the connection.
//   InstallNewZOZuriTarget (server)   appends the server to iZOZuriTargets
//   ZOZuriTarget                      drops the list's dead entries and
//                                     answers its last one (nil for none)
#pragma once

#include <span>

#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "ZOZuriStamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kZOZuriStampClass = ZOZuriStamp_;  // provisional

extern RAMReference iZOZuriTargets;
extern RAMReference iConnectedPC;
extern RAMReference iDisconnectedPC;

RAMReference ZOZuriStamp_ZOZuriTarget(RAMReference self);
void ZOZuriStamp_InstallNewZOZuriTarget(RAMReference self, RAMReference server);
void ZOZuriStamp_SetImage(RAMReference self);

std::span<const SystemMethod> ZOZuriStampOperations();
void InstallZOZuriStampRoutines();
