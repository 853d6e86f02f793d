// Class TaskEditor (332): the card that edits the current item
// (iCurrentTask). Fields after Card's: whatField, whenField, whereField,
// whoField, repeatWindow, exceptionWindow, detailsWindow, deleteWindow,
// notesWindow, inviteButton and editorSubviews (the card's permanent
// subviews, never stored). The card's other contents, less its installed
// form, are the item's editor viewables: stored with the series (copies
// near its holder) when the card hides or its contents change, taken off
// the card, and put back when it shows again. Showing sets the item's
// updateMaster exactly when it does not repeat, so that edits of an
// occurrence make exceptions until the user chooses otherwise.
#pragma once

#include <span>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kTaskEditorClass{332};

// The scene that shows the editor card (nil until there is one).
extern RAMReference iAppointmentScene;

// The card's contents less its permanent subviews and installed form.
std::vector<RAMReference> TaskEditor_EditableViewables(RAMReference self);
void TaskEditor_AboutToShow(RAMReference self);
void TaskEditor_AboutToHide(RAMReference self);
void TaskEditor_UpdateEditorViewables(RAMReference self);
RAMReference TaskEditor_RepeatWindow(RAMReference self);
// Without an invite button, Card's answer; else halfway between the
// button's right edge and the card's, at the button's vertical middle.
void TaskEditor_AttachmentPosition(RAMReference self, RAMReference attachment, Dot* dot);

std::span<const SystemMethod> TaskEditorOperations();
void InstallTaskEditorRoutines();
