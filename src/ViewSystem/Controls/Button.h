// Button (class 64): a stamp with a border that is tapped to act. Touch
// follows the pen in and out of the button, lighting it while the pen is
// inside, and runs Action once when the pen is lifted inside, inside a
// protected region: a failing action still leaves the button unlit (when it
// survives) and iCurrentButton restored before the same failure goes on to
// Touch's caller. A bordered button shows its highlight by the pressed form
// of its border (the border's next image), so the content box follows the
// pressed border's thickness; its label sits inside the border beside or
// under its image. The two standard sizes are drawn from single pictures.
// A disabled button honks when touched, draws its border and background
// only and answers a dark grey for its colours.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kButtonClass{64};

// The colour a disabled button answers for its parts.
inline constexpr uint32_t kDisabledButtonColour = 0xFF202020;
// The colour of a standard button, drawn from its picture.
inline constexpr uint32_t kStandardButtonColour = 0xFF000000;
// The two standard sizes and where their pictures are drawn: the 50 by 43
// pixel square button half a pixel above its origin, the 28 by 28 pixel one
// at its origin.
inline constexpr Dot kSquareButtonSize{0x3200, 0x2B00};
inline constexpr Dot kSmallButtonSize{0x1C00, 0x1C00};
inline constexpr int32_t kSquareButtonPictureRise = 0x80;
// How far the image stays from the label beside it, how far the label
// centred on a bordered button sits above the bottom, and the smallest width
// of a button sized to its label.
inline constexpr int32_t kImageLabelGap = 0x600;
inline constexpr int32_t kLabelBottomGap = 0x100;
inline constexpr int32_t kLabelMargin = 0x200;
inline constexpr int32_t kSmallestLabelButtonWidth = 0x2800;

// The button whose touch is being tracked (nil outside a Touch).
extern RAMReference iCurrentButton;
// The standard borders, the pressed square border and the pictures of the
// two standard buttons.
extern RAMReference iSquareButtonBorderUp;
extern RAMReference iSquareButtonBorderDown;
extern RAMReference iStandardButtonBorderUp;
extern RAMReference iStdButton5043;
extern RAMReference iStdButton2828;

RAMReference Button_Border(RAMReference self);
void Button_SetBorder(RAMReference self, RAMReference border);
void Button_Draw(RAMReference self);
uint32_t Button_PartColor(RAMReference self, int32_t part);
void Button_SetPartColor(RAMReference self, uint32_t colour, int32_t part);
void Button_CalcContentBox(RAMReference self, Box* box);
RAMReference Button_Touch(RAMReference self, RAMReference touchInput);
bool Button_Highlighted(RAMReference self);
void Button_SetHighlighted(RAMReference self, bool on);
void Button_AdjustSize(RAMReference self);
void Button_ImageOrigin(RAMReference self, Dot* origin);
bool Button_CalcLabelBox(RAMReference self, Box* box);
bool Button_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t part);

std::span<const SystemMethod> ButtonOperations();
void EnterButtonRoutines();
