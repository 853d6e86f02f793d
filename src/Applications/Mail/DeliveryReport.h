// Class OTDeliveryStatus (617): one recipient's latest delivery status in a
// report. Class HasMultiLineCellContents (619): what a multi-line list row
// keeps (its first line's offset and the line shown). Class
// DeliveryReportCard (616): the report that follows one sent message, its
// statuses one per recipient in the order they were first reported, each
// later status of the same correspondent replacing the earlier one in place
// unless it is older.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kDeliveryReportCardClass{616};
inline constexpr ClassNumber kOTDeliveryStatusClass{617};
inline constexpr ClassNumber kHasMultiLineCellContentsClass{619};

// The report's texts (the mail module's objects).
extern RAMReference iDRQueuedText, iDRQueuedExplanationText, iNondeliveryText, iNondeliveriesText,
    iAllSameStatusText, iRecipientsText, iAndOthersText, iDRConfirmDiscardWindow;

// The most distinct reasons a summary counts.
inline constexpr uint32_t kMostSummaryReasons = 3;

// Stores the status of the correspondent: answers the status kept (the
// stored one when the update is older than it).
RAMReference DeliveryReport_UpdateReportStatus(RAMReference self, RAMReference recipient, RAMReference time,
                                               RAMReference reason, RAMReference explanation, bool nondelivery);
// Every recipient the message's delivery choices reach (through groups
// too) gets a queued status, once.
void DeliveryReport_TrackMessage(RAMReference self, RAMReference message);
void DeliveryReport_DeleteCurrentRecipient(RAMReference self);
// The summary of the statuses shown on the report's first line.
std::u16string DeliveryReport_StatusSummary(RAMReference self);
uint32_t DeliveryReport_Lines(RAMReference self);
uint32_t DeliveryReport_NumNondeliveries(RAMReference self);
bool DeliveryReport_SingleLine(RAMReference self);
// Statuses in order: by recipient name, non-deliveries first, or (any other
// key) by index; equal indexes answer -1, so this is no strict order and
// lists sort it by insertion.
int32_t OTDeliveryStatus_CompareStatus(RAMReference self, RAMReference other, uint32_t key);

std::span<const SystemMethod> DeliveryReportOperations();
void InstallDeliveryReportRoutines();
