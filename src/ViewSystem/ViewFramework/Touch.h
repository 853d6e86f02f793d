// A view's touch: whether a touch still going on is a tap or a press. A
// touch is a press once it has lasted the longest tap or moved as far as
// the largest tap movement, and a tap when the pen went up before either.
// The longest tap depends on the current tool: with a writing or touch tool
// only a very long touch is a press by time alone. The criteria are the
// view's TapPressCriteria, which a class may override.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr uint32_t kTouchUndecided = 1;
inline constexpr uint32_t kTouchTap = 2;
inline constexpr uint32_t kTouchPress = 3;

// Viewable's criteria: the longest tap with a writing or touch tool and with
// any other tool (milliseconds), and the largest movement of a tap (units).
inline constexpr uint32_t kLongestWritingTap = 120000;
inline constexpr uint32_t kLongestTap = 500;
inline constexpr int32_t kLargestTapMovement = 5120;

// Between two questions to a touch still going on: the pen is sampled at
// interrupt level as the clock runs, so the tracking loops wait for the
// clock (a virtual clock that nobody drives is moved on) rather than ask
// again at once.
inline constexpr uint32_t kTouchSampleWaitMilliseconds = 1;
void AwaitTouchSample();

void Viewable_TapPressCriteria(RAMReference self, uint32_t* writingTap, uint32_t* tap, int32_t* movement);
// 1 (not decided yet), 2 (tap) or 3 (press). Times are compared as the
// unsigned difference from the start, so that a touch begun just before the
// millisecond clock wraps is judged as any other.
uint32_t Viewable_TouchKind(RAMReference self, RAMReference touchInput);
// Whether the current tool is a writing or touch tool (false when there is
// no tool or it is no Tool).
bool CurrentToolIsWritingOrTouchTool();
// Calls TouchKind until the kind is decided.
uint32_t Viewable_WaitTouchKind(RAMReference self, RAMReference touchInput);

// The default handling of a touch: an untouchable view ignores it; a view
// acting on the downstroke taps at once; otherwise the kind is awaited and
// the view taps (its sound, then Action) or is pressed (tracked until the
// pen goes up; Action when it went up inside). Answers the view that
// handled the touch.
RAMReference Viewable_Touch(RAMReference self, RAMReference touchInput);
void Viewable_Tap(RAMReference self, RAMReference touchInput);
RAMReference Viewable_Press(RAMReference self, RAMReference touchInput);
// After a press: the highlight goes off; with swallow (the end of a drag)
// the view is offered to the views under the pen, from the one hit up,
// until one swallows it (its answer: 0 when none did).
uint32_t Viewable_Pressed(RAMReference self, RAMReference touchInput, bool inside, bool swallow);

// A tap made by code: a touch input that began now at the dot, with the
// option key as given, and is already done, sent to the view's Touch as
// the input being dispatched. The input in iCurrentTouchInput before is
// put back and the made one destroyed also when the touch fails.
void Viewable_TapHere(RAMReference self, Dot dot, bool optionKey);
// TapHere at the view's origin, without and with the option key.
void Viewable_TapCenter(RAMReference self);
void Viewable_OptionTapCenter(RAMReference self);

// Typed keys offered to the subviews, frontmost first; subviews that
// accept typing themselves are passed over, since keys reach those as the
// typing target. Answers the first non-zero answer, or 0.
uint32_t Viewable_TypeKeys(RAMReference self, const uint16_t* keys, uint32_t count);

std::span<const GraphicsRoutine> TouchOperations();
void EnterTouchRoutines();
