// MailStackEvent: a test event that waits until the post office's
// transfers are over and then compares a mail stack's count with the
// expected one: tolerance 0 exactly, above 0 at least, below 0 at most.
// Its own fields, in order: mailStack, expectedCount, tolerance (signed),
// transfersFailed and transferringYet (bits that the check only sets).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "MailStackEvent.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kMailStackEventClass = MailStackEvent_;  // provisional

// The test site's transfers-started flag: a test sets it to say that the
// transfers it waits for have already happened; the check clears it.
extern uint8_t testSiteTransfersStarted;

// Whether `count` is wrong against `expected` under the tolerance.
bool MailStackCountWrong(uint32_t count, uint32_t expected, int32_t tolerance);
bool MailStackEvent_CheckEvent(RAMReference self);

void InstallMailStackEventRoutines();
