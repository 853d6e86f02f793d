// Scenes whose content is a run of numbered pages (1 to the page count): the
// page caption the name bar shows, its page arrows, and stepping through
// the pages by arrow or key. A scene that can wrap goes from the last page
// to the first and back; one that cannot stops at either end.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// The page caption's narrowest width, in units.
inline constexpr int32_t kPageCaptionMinimumWidth = 0x3C00;

// The key codes that turn the page: 29 forward, 28 back.
inline constexpr uint16_t kPageForwardKey = 29;
inline constexpr uint16_t kPageBackKey = 28;

struct PageArrows {
  bool left = false;
  bool right = false;
};

// The arrows shown on a page: every one while wrapping, else none toward an
// end the scene is at.
PageArrows NumberedPageArrows(bool canWrap, uint32_t page, uint32_t count);

// The page a step goes to: with toEnd the last page (forward) or the first,
// else the next or previous one, wrapping only when the scene can. 0 when
// the step goes nowhere (fewer than two pages, or an end without wrapping).
uint32_t NumberedPageTarget(bool forward, bool toEnd, bool canWrap, uint32_t page, uint32_t count);

// The mixin (class 288) on a scene that answers PageCount and PageNumber
// and moves with SetPageNumber. Its caption is a copy of the standard
// caption template (iStandardCaptionTemplate) whose placeholders the caption
// mapping (iCaptionTextMapping, line 1 the page, line 2 the count) fills.
inline constexpr ClassNumber kHasNumberedPagesClass{288};
extern RAMReference iCaptionTextMapping;
extern RAMReference iStandardCaptionTemplate;

// Whether the name bar shows the caption: not while blankTitle is set,
// else from two pages on.
bool HasNumberedPages_ShowNameBarInfo(RAMReference self);
// Stores blankTitle as the opposite of show when that changes what shows,
// and has the name bar laid out again when the scene is current.
void HasNumberedPages_SetShowNameBarInfo(RAMReference self, bool show);
// The caption ("3 of 7") and its arrows, or nil with everything cleared
// while no caption shows.
RAMReference HasNumberedPages_CaptionInfo(RAMReference self, uint32_t* leftArrow, uint32_t* rightArrow,
                                          int32_t* minimumWidth);
RAMReference HasNumberedPages_CaptionPhrase(RAMReference self);
// Fills the phrase's placeholders with the page and the count through the
// caption mapping; nothing without the mapping or the phrase.
void FillPageCaption(RAMReference phrase, uint32_t page, uint32_t count);
// Closes the windows and moves to the page a step goes to, if any.
void HasNumberedPages_GoRelative(RAMReference self, bool forward, bool toEnd);
// Keys 29 and 28 turn the current scene's page; others go on.
uint32_t HasNumberedPages_TypeKeys(RAMReference self, const uint16_t* keys, uint32_t count);

std::span<const SystemMethod> HasNumberedPagesOperations();
void EnterHasNumberedPagesRoutines();
