// ContentProxy: what a command acts on (see ContentProxy.cdef).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "ContentProxy.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kContentProxyClass = ContentProxy_;

namespace content_proxy_fields {
inline constexpr uint32_t kTarget = _ContentProxy_target_fixedOffset_;
}  // namespace content_proxy_fields

RAMReference ContentProxy_Target(RAMReference proxy);
void ContentProxy_SetTarget(RAMReference proxy, RAMReference target);
bool ContentProxy_OwnsTarget(RAMReference proxy);
void ContentProxy_SetOwnsTarget(RAMReference proxy, bool owns);
bool ContentProxy_DrawBorder(RAMReference proxy);
void ContentProxy_SetDrawBorder(RAMReference proxy, bool draw);

// A list target fits standard paper when every element does (the walk
// stops at the first that does not); any other target answers itself.
bool ContentProxy_CanFormatToStandardPaper(RAMReference proxy);
// Passes the job and the two in-out counts on to the target, or to each
// element of a list target in order, so that the counts add up.
void ContentProxy_RenderPageCount(RAMReference proxy, RAMReference job, int32_t* count, uint16_t* part);
// The cover page first (unbordered, in portrait, the job's orientation
// kept), then the target or each element of a list target, with a border
// of 512 when drawBorder is set.
void ContentProxy_Render(RAMReference proxy, RAMReference job);
// A deletable copy of a card target; a copy of the prototype folder for a
// list target, named by the proxy's label, holding a new stack of
// deletable copies of a stack's cards or a deletable copy of any other
// list; what a storage box makes; otherwise nothing.
RAMReference ContentProxy_CreateContainer(RAMReference proxy, RAMReference near);
// Nothing when the device has no owner; else the desk is shown and a new
// message from the stationery gets the container as a mini card.
RAMReference ContentProxy_MailOnTelecard(RAMReference proxy);
// A proxy that owns its target gets a copy of it near itself when copied.
void ContentProxy_Copying(RAMReference proxy, RAMReference source);
// A proxy that owns its target destroys it.
void ContentProxy_Finalize(RAMReference proxy);

std::span<const SystemMethod> ContentProxyOperations();
void InstallContentProxyRoutines();
