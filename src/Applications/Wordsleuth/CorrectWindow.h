// CorrectWindow (class 1432): the window a spelling check stops in. Its one
// instance is iCorrection. A check walks the texts of an IndexedList (or a
// selection of one text) stretch by stretch on a working copy of each,
// stops on each word that neither the engine nor a local word list knows,
// and writes the copy back into the text after every replacement. The
// window shows the word in its stretch (iContextField), the word itself
// (iUnknownWord) and the editable replacement (iReplaceWord); its state is
// iChecking's.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kCorrectWindowClass{1432};
// Characters in one stretch at most.
inline constexpr uint32_t kLongestStretch = 112;
// How long the introduction of the very first check stays, in milliseconds.
inline constexpr uint32_t kVirginMilliseconds = 500;

extern RAMReference iCorrection;
extern RAMReference iTouchMe, iContextField, iUnknownWord, iReplaceWord, iCouponBox, iCorrectionList, iBlankNote, iUnknownCoupon, iDoneText, iVirgin, iVirginText, iLotsaDotsaText, iNoTextObjects;

// The info window showing the text over its fields, a line each.
void ShowSpellingInfo(RAMReference text);

// How much of a stretch of n characters is checked: up to a line feed at 1
// to n - 1 (the line feed goes), else up to and with its last white space,
// else all of it.
uint32_t CutStretch(const char16_t* characters, uint32_t n);

void CorrectWindow_TargetTextObject(RAMReference self, RAMReference list, int32_t selectionLength,
                                    int32_t selectionStart);
void CorrectWindow_SpellSelection(RAMReference self);
void CorrectWindow_CorrectSpelling(RAMReference self);
void CorrectWindow_DoReplaceWord(RAMReference self);
void CorrectWindow_MommyImScared(RAMReference self);
bool CorrectWindow_DoIGetASpellingAwardMommy(RAMReference self, RAMReference stretch, int32_t offset,
                                             int32_t* wordStart, int32_t* wordLength);
void CorrectWindow_AddWordTo(RAMReference self, RAMReference list);
void CorrectWindow_AddReplacementTo(RAMReference self, RAMReference list);
void CorrectWindow_AddReplaceWord(RAMReference self);
void CorrectWindow_ReplaceAll(RAMReference self);
void CorrectWindow_IgnoreWord(RAMReference self);
void CorrectWindow_IgnoreAll(RAMReference self);
void CorrectWindow_MakeUserWord(RAMReference self);

std::span<const SystemMethod> CorrectWindowOperations();
void InstallCorrectWindowRoutines();
