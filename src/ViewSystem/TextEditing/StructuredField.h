// StructuredField (class 407): a text field that completes what the user
// types from its choice list (any indexed collection of earlier entries,
// shared with other fields) and keeps that list up to date. With the
// system's autocompletion setting on, a printable character typed with the
// caret at the end of the text completes it when exactly one entry begins
// with the whole text: the rest of the entry is selected, with the copy
// sound. Leaving the field (or correcting its text) adds its text as a
// plain copy near the list, when updatesChoiceList is set, the text has two
// characters or more and no entry is equal to it.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kStructuredFieldClass{407};

RAMReference StructuredField_ChoiceList(RAMReference field);
void StructuredField_SetChoiceList(RAMReference field, RAMReference list);
bool StructuredField_UpdatesChoiceList(RAMReference field);
void StructuredField_SetUpdatesChoiceList(RAMReference field, bool on);

// Completion from the list after a typed or retyped printable character.
void StructuredField_TryToExpand(RAMReference field);
// The field's text recorded in the list, when the field keeps it up to
// date.
void StructuredField_UpdateChoiceList(RAMReference field);

void StructuredField_Deactivate(RAMReference field);
void StructuredField_CorrectText(RAMReference field, RAMReference text);
void StructuredField_ItemSelected(RAMReference field, uint32_t index);
void StructuredField_Retype(RAMReference field, char16_t character);
uint32_t StructuredField_TypeKeys(RAMReference field, const char16_t* characters, uint32_t count);

// The sound of a copy, which a completion plays too (nil: none).
extern RAMReference iCopySound;

void InstallStructuredFieldRoutines();
