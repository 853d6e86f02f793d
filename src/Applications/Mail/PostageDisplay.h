// Class PostageDisplay (105): the postage corner of a message card. It
// owns the delivery choices the card computed for the selected recipient
// and the means offered for the current one; it draws the service stamp
// (right edge 2,560 in from the content box's right, 1,024 down, its
// caption under it), the means stamp when two or more means are offered
// (right edge 1,280 right of the service stamp's left, 2,560 down), and on
// a sent card the meter with the cancellation date and time. A tap opens
// the service or means window; on a received (locked) card it first asks
// whether the card may be edited.
//
// Class MailChoiceBox (130): a choice box offering the services that
// collect mail, filled by the post office each time it is shown.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#include "Utilities/Geometry.h"

inline constexpr ClassNumber kPostageDisplayClass{105};
inline constexpr ClassNumber kMailChoiceBoxClass{130};

// The stamp shown for a recipient no service can reach.
extern RAMReference iNoMailServiceImage;

namespace postage_fields {
extern const uint32_t kMeterImage, kServiceWindow, kMeansWindow, kDeliveryChoices, kMeansList, kCaptionStyle;
}  // namespace postage_fields

// Layout of the stamps and of the meter, in coordinate units.
inline constexpr int32_t kServiceStampRightInset = 2560;
inline constexpr int32_t kServiceStampTop = 1024;
inline constexpr int32_t kMeansStampOverlap = 1280;
inline constexpr int32_t kMeansStampTop = 2560;
inline constexpr int32_t kCaptionGap = 1024;
inline constexpr int32_t kMeterDrop = 2048;
inline constexpr int32_t kCancellationLineStep = 2560;
inline constexpr int32_t kCancellationLineShift = 1280;
inline constexpr int32_t kCancellationRaise = 512;
// The horizontal value of an absent stamp's origin.
inline constexpr int32_t kAbsentStamp = 0x7FFFFFFF;

// Where the stamps lie (their drawing origins; h kAbsentStamp for none).
struct PostageStamps {
  Dot means{kAbsentStamp, 0};
  Dot service{kAbsentStamp, 0};
};
// Measures (draw false) or draws the postage of the display's card.
PostageStamps PostageDisplay_DrawOrMeasure(RAMReference self, bool draw);
// Whether a tap at the point counts as one on the service stamp.
bool PostageDisplay_OnServiceStamp(const PostageStamps& stamps, Dot point);
// One stamp laid out with its right edge and top: answers the next right
// edge; `at` receives the origin (h kAbsentStamp without an image).
int32_t PostageDisplay_OneStamp(RAMReference stamp, const Box& box, int32_t right, int32_t top,
                                RAMReference captionStyle, bool caption, Dot* at, bool draw);

// The cancellation's lines from the date and time as texts: the date's
// first line or two, then the time's, three at most.
std::vector<std::u16string> CancellationLines(RAMReference dateText, RAMReference timeText);
// Those of a sent date and time; none for a date of 0 or 0x7FFFFFFF.
std::vector<std::u16string> CancellationLinesOf(int32_t date, uint32_t time);
// Draws the message's cancellation into the meter drawn at the origin:
// each line centred across the meter's bounds.
void DrawCancellationDate(RAMReference meter, RAMReference message, Dot origin);
// Draws the lines into the meter whose bounds are given.
void DrawCancellationLines(const std::vector<std::u16string>& lines, const Box& meterBox);
// The top of cancellation line n (from 1) of `lines` lines in the box.
int32_t CancellationLineTop(const Box& meterBox, uint32_t lines, uint32_t n);

void PostageDisplay_Tap(RAMReference self, RAMReference touch);

std::span<const SystemMethod> PostageDisplayOperations();
std::span<const SystemMethod> MailChoiceBoxOperations();
void InstallPostageDisplayRoutines();
