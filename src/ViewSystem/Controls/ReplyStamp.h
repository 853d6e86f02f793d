// ReplyStamp (class 526): a stamp whose action, on the card of a received
// message (a telecard, class 543), goes to a reply to that card; anywhere
// else it does nothing. It has no fields of its own.
#pragma once

#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kReplyStampClass{526};

void ReplyStamp_Action(RAMReference self);

std::span<const SystemMethod> ReplyStampOperations();
void EnterReplyStampRoutines();
