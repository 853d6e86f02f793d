// PrintJob (class 497): what to print and the page set-up.
//   target ... currentCardSubstitute   fields read and written only by
//                                      their accessors
//   landscape, shouldFormat...         bits 31 and 30 of printFlags
//   PaperSource 1, DoubleSided true, Scaling 1.0, Depth 2, Quality 1,
//   PixelSize (256, 256), PrintableSize 207360 by 274428, OptionsWindow
//   iStandardPrinterOptions            fixed; their setters do nothing
//   HasCoverPage                       a cover page is set
//   SetHasCoverPage                    the prototype cover page or none
//   HasCoverPageComments               a cover page whose comments field
//                                      has characters
//   UsablePageSize                     the printable height less the page
//                                      header's height
//   MapPageHeader, MapCoverPage        page numbers into the header and
//                                      the cover page
// The printer's prototype job is copied for every job queued, so a job
// keeps the values it was copied with.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "PrintJob.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPrintJobClass{497};

namespace print_job_fields {
inline constexpr uint32_t kTarget = _PrintJob_target_fixedOffset_;
inline constexpr uint32_t kStream = _PrintJob_stream_fixedOffset_;
inline constexpr uint32_t kPrintServer = _PrintJob_printServer_fixedOffset_;
inline constexpr uint32_t kRenderServer = _PrintJob_renderServer_fixedOffset_;
inline constexpr uint32_t kDestination = _PrintJob_destination_fixedOffset_;
inline constexpr uint32_t kContact = _PrintJob_contact_fixedOffset_;
inline constexpr uint32_t kFlags = _PrintJob_printFlags_fixedOffset_;
inline constexpr uint32_t kPrintBorder = _PrintJob_printBorder_fixedOffset_;
inline constexpr uint32_t kTotalPages = _PrintJob_totalPages_fixedOffset_;
inline constexpr uint32_t kCoverPage = _PrintJob_coverPage_fixedOffset_;
inline constexpr uint32_t kCopies = _PrintJob_copies_fixedOffset_;
inline constexpr uint32_t kPageHeader = _PrintJob_pageHeader_fixedOffset_;
inline constexpr uint32_t kCurrentPage = _PrintJob_currentPage_fixedOffset_;
inline constexpr uint32_t kPagePosition = _PrintJob_pagePosition_fixedOffset_;
inline constexpr uint32_t kViewableCount = _PrintJob_viewableCount_fixedOffset_;
inline constexpr uint32_t kCurrentCardSubstitute = _PrintJob_currentCardSubstitute_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_PrintJob_fixedOffset_ + _PrintJob_leafSize_) / 4;
inline constexpr uint32_t kLandscapeBit = 0x80000000;
inline constexpr uint32_t kStandardPaperBit = 0x40000000;
}  // namespace print_job_fields

namespace print_job_operations {
inline constexpr OperationNumber kTarget{operation_Target};
inline constexpr OperationNumber kSetTarget{operation_SetTarget};
inline constexpr OperationNumber kStream{operation_Stream};
inline constexpr OperationNumber kSetStream{operation_SetStream};
inline constexpr OperationNumber kPrintServer{operation_PrintServer};
inline constexpr OperationNumber kSetPrintServer{operation_SetPrintServer};
inline constexpr OperationNumber kRenderServer{operation_RenderServer};
inline constexpr OperationNumber kSetRenderServer{operation_SetRenderServer};
inline constexpr OperationNumber kCopies{operation_Copies};
inline constexpr OperationNumber kTotalPages{operation_TotalPages};
inline constexpr OperationNumber kSetTotalPages{operation_SetTotalPages};
inline constexpr OperationNumber kViewableCount{operation_ViewableCount};
inline constexpr OperationNumber kSetViewableCount{operation_SetViewableCount};
inline constexpr OperationNumber kPagePosition{operation_PagePosition};
inline constexpr OperationNumber kSetPagePosition{operation_SetPagePosition};
inline constexpr OperationNumber kCoverPage{operation_CoverPage};
inline constexpr OperationNumber kMapCoverPage{operation_MapCoverPage};
inline constexpr OperationNumber kLandscape{operation_Landscape};
inline constexpr OperationNumber kNewCanvas{operation_NewCanvas};
inline constexpr OperationNumber kCurrentCardSubstitute{operation_CurrentCardSubstitute};
inline constexpr OperationNumber kDestination{operation_Destination};
inline constexpr OperationNumber kPageHeader{operation_PageHeader};
inline constexpr OperationNumber kPrintableSize{operation_PrintableSize};
inline constexpr OperationNumber kBoundsBox{operation_BoundsBox};
inline constexpr OperationNumber kCommentsField{operation_CommentsField};
inline constexpr OperationNumber kPrintBorder{operation_PrintBorder};
}  // namespace print_job_operations

// The fixed properties of the base job.
inline constexpr uint32_t kPrintPaperSource = 1;
inline constexpr uint32_t kPrintScaling = 0x10000;
inline constexpr uint32_t kPrintQuality = 1;

extern RAMReference iPrototypeCoverPage;
extern RAMReference iStandardPrinterOptions;

bool PrintJob_Landscape(RAMReference self);
void PrintJob_SetLandscape(RAMReference self, bool landscape);
bool PrintJob_ShouldFormatToStandardPaperSize(RAMReference self);
void PrintJob_SetShouldFormatToStandardPaperSize(RAMReference self, bool format);
bool PrintJob_HasCoverPage(RAMReference self);
void PrintJob_SetHasCoverPage(RAMReference self, bool hasCoverPage);
bool PrintJob_HasCoverPageComments(RAMReference self);
int32_t PrintJob_UsablePageSize(RAMReference self);
// The page numbers: the header's first subview gets the current page (line
// 1 of the content description mapping) and the total (line 2), its second
// and third the standard mapping; the cover page's first text field gets
// the total, and its comments field shows only when it has characters.
void PrintJob_MapPageHeader(RAMReference self, RAMReference header);
void PrintJob_MapCoverPage(RAMReference self, RAMReference cover);

void InstallPrintJobRoutines();
