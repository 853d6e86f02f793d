// Annotation (class 173): a container window of notes about its target.
// Shown, its notes field is sized to its text and reaches at least the
// annotation's bottom; the insertion point is kept 768 units clear of the
// annotation's bottom or of the keyboard's top when the keyboard is up,
// which it brings to the front; its target may not be dropped into it.
// ErasableAnnotation (194) shows its title-bar button only while a
// subview has something to erase; TextAnnotation (792) sends any dropped
// object back to the tote bag on a later turn.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kAnnotationClass{173};
inline constexpr ClassNumber kErasableAnnotationClass{194};
inline constexpr ClassNumber kTextAnnotationClass{792};

extern RAMReference iCannotAddToTextAnnotationAnnouncement;

// The room kept below the insertion point.
inline constexpr int32_t kSelectionClearance = 768;

RAMReference Annotation_NotesField(RAMReference self);
void Annotation_AboutToShow(RAMReference self);
void Annotation_RevealSelection(RAMReference self);
void Annotation_MaximumScrollOffset(RAMReference self, Dot* max);
bool Annotation_ZoomFromWhere(RAMReference self, Box* box);
// Whether one of the view's subviews has something to erase.
bool ShouldShowEraseButton(RAMReference view);
// Sends the item in the buffer back: the honk, the announcement, the tote
// bag; the buffer goes.
void KickOutViewable(uint32_t buffer);

std::span<const SystemMethod> AnnotationOperations();
std::span<const SystemMethod> ErasableAnnotationOperations();
std::span<const SystemMethod> TextAnnotationOperations();
void EnterAnnotationRoutines();
