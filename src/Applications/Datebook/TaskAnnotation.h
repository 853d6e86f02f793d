// Class TaskAnnotation (446): an item's notes page. Field after
// ErasableAnnotation's: task. Shown, its text field takes the item's notes
// and the stored attachments are put on it; hidden, the text becomes the
// notes and the objects on it the attachments (stored as copies with the
// series), and the page is emptied. A change of its contents schedules one
// store for the next idle moment, however many changes come before it; a
// store that finds its item gone only clears the pending mark.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kTaskAnnotationClass{446};

// Module state of the user actor: a deferred store is scheduled; the
// attachments are being moved between the page and the item (content
// changes are not noticed meanwhile). A boot starts them clear.
extern bool gAboutToStoreAttachments;
extern bool gUpdatingAttachmentsNow;

RAMReference TaskAnnotation_Task(RAMReference self);
void TaskAnnotation_AboutToShow(RAMReference self);
void TaskAnnotation_AboutToHide(RAMReference self);
// Stores the text as the notes and the other objects as the attachments;
// with switching they are taken off the page first, else the stored copies
// take their places on it.
void TaskAnnotation_StoreAttachments(RAMReference self, bool switching);
// Answers whether a store was scheduled.
bool TaskAnnotation_ChangedContents(RAMReference self, RAMReference view, bool added);
// The deferred store.
void TaskAnnotation_UpdateAttachmentsSoon(RAMReference self);
// The stores of notes and attachments made so far (for a look from outside).
uint32_t TaskAnnotationStoreCount();

std::span<const SystemMethod> TaskAnnotationOperations();
void InstallTaskAnnotationRoutines();
