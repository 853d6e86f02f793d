// StickyNote (class 219): a stamp whose annotation window (class 173, a
// copy of iStickyNoteAnnotation made on first use, targeting the note) holds
// its notes. A tap shows the annotation next to the note, clear of the
// keyboard and inside the current card or scene, and opens the keyboard
// on an empty note; a second tap hides it. Its face shows the start of
// the annotation's text in iSign8. Views dropped on it go into the
// annotation: a plain view without the option key, a coupon with it (the
// other way round the stamp's own swallowing answers). A note never goes
// into an annotation, and it matches a search when anything in its
// annotation does.
//
// Fields: the stamp's, then annotation (nil until first needed).
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kStickyNoteClass{219};

// The annotation a note's is copied from, and the style of the face.
extern RAMReference iStickyNoteAnnotation;
extern RAMReference iSign8;

// The annotation window's notes field is read by the layer that defines
// the window; without a reader an annotation has no notes field.
using AnnotationNotesFieldReader = RAMReference (*)(RAMReference annotation);
void SetAnnotationNotesFieldReader(AnnotationNotesFieldReader reader);

// The note's annotation, made (and aimed at the note) when it has none;
// nil without a prototype.
RAMReference StickyNote_GetAnnotation(RAMReference self);
// Puts the annotation at the note, then moves it clear of a shown keyboard
// and into the current card (or scene), whose top and left win.
void StickyNote_AdjustAnnotationPosition(RAMReference self);
// The subview of an annotation that keeps the keyboard down: a text field
// with characters, or any view but an empty text field or a scroll arrow.
RAMReference StickyNote_KeyboardInhibitingSubview(RAMReference view);

void StickyNote_SetOrigin(RAMReference self, const Dot& origin);
void StickyNote_Draw(RAMReference self);
void StickyNote_Tap(RAMReference self, RAMReference touchInput);
uint32_t StickyNote_Swallow(RAMReference self, RAMReference view, const Dot& dot, bool really);
bool StickyNote_CanChangeContainers(RAMReference self, RAMReference container);
bool StickyNote_MatchText(RAMReference self, RAMReference matcher);
bool StickyNote_MatchImage(RAMReference self, RAMReference matcher);

std::span<const SystemMethod> StickyNoteOperations();
void EnterStickyNoteRoutines();
