// Class DatebookIcon (241): the datebook's desk icon. Fields after Icon's:
// date (the day it shows), numbers (ten digit images, 0 to 9) and
// apostrophe (an image or nil). It draws, from the left of its content
// box, the apostrophe, then 0x200 further the two digits of the year (the
// units 0x200 closer to the tens unless it is a 4), all centred on the
// content box's middle; a showing on another day than the one it shows
// takes today and redraws. A task proxy dropped on it is taken out of its
// place, its item scheduled, and the proxy, without its item, destroyed.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kDatebookDeskIconClass{241};
inline constexpr int32_t kDatebookIconDigitGap = 0x200;

// The image's digits (0 to 9, in an object list) and apostrophe.
extern RAMReference iDatebookIconNumbers;
extern RAMReference iDatebookIconApostrophe;

int32_t DatebookIcon_Date(RAMReference self);
// Answers whether the day changed.
bool DatebookIcon_AboutToShow(RAMReference self);
void DatebookIcon_Draw(RAMReference self);
// True when it took the view (a task proxy, really dropped).
bool DatebookIcon_Swallow(RAMReference self, RAMReference view, bool really);

std::span<const SystemMethod> DatebookIconOperations();
void InstallDatebookIconRoutines();
