// ZOZuriTimeoutStream: a communication stream in front of the link's frame
// layer (its target) while a package stream is read, so that a desktop that
// stops sending cannot hold the listener for ever.
//
//   Read (bytes, count)   arms `timer` for 60,000 ms with the reading
//                         actor, reads from the target under a handler,
//                         stops the timer, and answers the target's answer
//                         or raises its failure again
// When the timer runs out first (its work runs soon, at actor level), the
// actor that is reading is failed with iZOZuriReadTimeout (FailSoon), but
// only when it is a ZOZuriListenerActor: a read on any other actor just
// goes on waiting.
//
// Fields, in order: the communication stream's (target first), timer (a
// Timer made by Init).
#pragma once

#include <cstdint>
#include <span>

#include "Communications/Streams/CommunicationStream.h"
#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "ZOZuriTimeoutStream.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kZOZuriTimeoutStreamClass = ZOZuriTimeoutStream_;  // provisional
// The listener's class, the only one the time-out fails.
inline constexpr ClassNumber kZOZuriListenerActorClass = ZOZuriListenerActor_;  // provisional

namespace zozuri_timeout_stream_fields {
inline constexpr uint32_t kTimer = _ZOZuriTimeoutStream_timer_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_ZOZuriTimeoutStream_fixedOffset_ + _ZOZuriTimeoutStream_leafSize_ + 3) / 4;
}  // namespace zozuri_timeout_stream_fields

inline constexpr uint32_t kZOZuriReadTimeoutMilliseconds = 60000;

// A new transient stream in front of the target.
RAMReference NewZOZuriTimeoutStream(RAMReference target);
void ZOZuriTimeoutStream_Init(RAMReference self);
uint32_t ZOZuriTimeoutStream_Read(RAMReference self, uint8_t* bytes, uint32_t count);
// What the timer calls: fails the actor when it is a listener.
void ZOZuriTimeoutStream_TimedOut(RAMReference actor);

std::span<const SystemMethod> ZOZuriTimeoutStreamOperations();
void InstallZOZuriTimeoutStreamRoutines();
