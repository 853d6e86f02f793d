// FaxCard: one page of a received fax (see FaxCard.cdef). Its line
// records are drawn through the line cache into the shared off-screen band
// of 72 rows, 864 two-bit pixels wide, one band at a time.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "FaxCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kFaxCardClass = FaxCard_;

namespace fax_card_fields {
inline constexpr uint32_t kFaxDate = _FaxCard_faxDate_fixedOffset_;
inline constexpr uint32_t kLineCount = _FaxCard_lineCount_fixedOffset_;
inline constexpr uint32_t kLineCache = _FaxCard_lineCache_fixedOffset_;
inline constexpr uint32_t kImageData = _FaxCard_imageData_fixedOffset_;
inline constexpr uint32_t kThumbnail = _FaxCard_thumbnail_fixedOffset_;
}  // namespace fax_card_fields

// The band's bounds in view units, its depth and the colours of a card
// that cannot be drawn and of its frame.
inline constexpr int32_t kFaxBandWidth = 0x36000, kFaxBandHeight = 0x4800;
inline constexpr uint8_t kFaxBandDepth = 2;
inline constexpr uint32_t kFaxUndrawableColour = 0xFF555555;
inline constexpr uint32_t kFaxFrameColour = 0xFFFFFFFF;
inline constexpr int32_t kFaxFramePen = 512;

// The shared off-screen band, made in the transient cluster on first use;
// nil when there was no memory for it.
extern RAMReference ipOffscreenCanvas;
// The picture of a page that has no thumbnail.
extern RAMReference ipFaxPaperImage;
RAMReference OffscreenBuffer();
void DestroyOffscreenBuffer();

// The date a page was received, shown as its date.
inline constexpr uint32_t kFaxDateFormat = 0x304;

uint32_t FaxCard_MinimumHeight(RAMReference self);
RAMReference FaxCard_DateAsText(RAMReference self);
// The kilobytes of the page's image data as a numeral (0 without any).
RAMReference FaxCard_SizeInKBytes(RAMReference self);
// The card's line cache, made and filled when it has none; nil without
// image data or memory for it.
RAMReference FaxCard_ComputeLineCache(RAMReference self);
void FaxCard_DestroyLineCache(RAMReference self);
// Draws the page's bands that meet the current clip, or fills the content
// box grey when the band or the cache cannot be had.
void FaxCard_Draw(RAMReference self);
// The stored thumbnail, else the one MakeThumbnail makes (none: a page
// has no small picture of its own), else the paper picture.
RAMReference FaxCard_Thumbnail(RAMReference self);
void FaxCard_AboutToHide(RAMReference self);

std::span<const SystemMethod> FaxCardOperations();
void InstallFaxCardRoutines();
