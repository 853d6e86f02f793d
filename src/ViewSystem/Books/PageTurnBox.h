// PageTurnBox (class 275): the folded corners at the top of a book's page
// and the page numbers at its foot. A tap in the top right square (of side
// tapMargin) turns to the next card, in the top left one to the previous;
// the right corner can blink, toggling every 500 ms of local time.
//
// The record's first byte holds the five flags from its most significant
// bit: turnRight, turnLeft, drawPageNums, blink, blinkHighlight.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kPageTurnBoxClass{275};

enum class PageTurnFlag : uint8_t { kTurnRight, kTurnLeft, kDrawPageNums, kBlink, kBlinkHighlight };

// How far the corners stick out beyond the content box, the blink period,
// and how far above the content box's bottom the numbers' baseline lies.
inline constexpr int32_t kDogEarOverhang = 7 * 256;
inline constexpr uint32_t kBlinkMilliseconds = 500;
inline constexpr int32_t kPageNumberRise = 4 * 256;

bool PageTurnBox_Flag(RAMReference box, PageTurnFlag flag);
void PageTurnBox_SetFlag(RAMReference box, PageTurnFlag flag, bool on);
uint32_t PageTurnBox_LastBlink(RAMReference box);
int32_t PageTurnBox_TapMargin(RAMReference box);
void PageTurnBox_SetTapMargin(RAMReference box, int32_t margin);

void PageTurnBox_SetBlink(RAMReference box, bool on);
// The milliseconds until the box wants its idle time again (0: never).
uint32_t PageTurnBox_Idle(RAMReference box);

// The corner's box and the centre its image is drawn at, for a corner
// image w wide and h high.
struct DogEar {
  Box box;
  Dot centre;
};
DogEar DogEarPosition(const Box& content, int32_t w, int32_t h, bool right);
DogEar PageTurnBox_DogEarPosition(RAMReference box, bool right);

// The card the box is on, its position in its stack (from 1) and the
// stack's card count; zeros without either.
struct PagePlace {
  RAMReference card;
  uint32_t position, count;
};
PagePlace PageTurnBox_PagePlace(RAMReference box);

// A page number to draw, centred on its point.
struct PlacedNumber {
  uint32_t number;
  Dot at;
};
// The numbers a card at position n shows, for a box with the origin and
// content box, the centre image's width and numberPosition ((0, 0): the
// default placement).
std::vector<PlacedNumber> PlacePageNumbers(uint32_t n, const Dot& origin, const Box& content, int32_t centreWidth,
                                           const Dot& numberPosition);

// The tap: turns the page when the point is in the zone of a corner that
// can turn; answers whether it did.
bool PageTurnBox_TurnPageAt(RAMReference box, const Dot& point, bool option);

std::span<const SystemMethod> PageTurnBoxOperations();
void EnterPageTurnBoxRoutines();
