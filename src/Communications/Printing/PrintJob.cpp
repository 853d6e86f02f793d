/*
 * Implements the print job's operations on the fields of a job object and installs them as
 * numbered native routines. A job's own settings live in its field words, while the fixed printer
 * properties are answered with constants from the routine table. The usable page height is worked
 * out through dispatched operations, so a class that overrides the printable size is taken into
 * account. The two mapping functions write page numbers into a global text mapping and then run it
 * over the views, so the page numbers must be stored in the job before they are called.
 */
#include "Communications/Printing/PrintJob.h"

#include "Platform/Board/SystemGlobals.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "Communications/Printing/BandStream.h"
#include "Communications/Printing/PagePlacing.h"
#include "Communications/Printing/PrintingCodeWords.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/TextServices.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPrototypeCoverPage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStandardPrinterOptions;

namespace {

namespace f = print_job_fields;
// The class of the cover page's text field whose text names the pages.
constexpr uint32_t kTextFieldClassNumber = 195;

bool FlagOf(RAMReference self, uint32_t bit) { return (ReadWordField(self, f::kFlags) & bit) != 0; }
// Reads the whole word and writes it back with one bit changed, so the other flags survive. With
// landscape set the word is 0x80000000; turning standard paper on makes it 0xC0000000, and turning
// landscape off again leaves 0x40000000.
void SetFlagOf(RAMReference self, uint32_t bit, bool on) {
  const uint32_t flags = ReadWordField(self, f::kFlags);
  WriteWordField(self, f::kFlags, on ? flags | bit : flags & ~bit);
}

}  // namespace

bool PrintJob_Landscape(RAMReference self) { return FlagOf(self, f::kLandscapeBit); }
void PrintJob_SetLandscape(RAMReference self, bool landscape) { SetFlagOf(self, f::kLandscapeBit, landscape); }
bool PrintJob_ShouldFormatToStandardPaperSize(RAMReference self) { return FlagOf(self, f::kStandardPaperBit); }
void PrintJob_SetShouldFormatToStandardPaperSize(RAMReference self, bool format) {
  SetFlagOf(self, f::kStandardPaperBit, format);
}

bool PrintJob_HasCoverPage(RAMReference self) { return Object_HasObject(ReadWordField(self, f::kCoverPage)); }

// The prototype cover page is stored as the indexical itself; whoever
// queues the job replaces it with a copy of its own.
void PrintJob_SetHasCoverPage(RAMReference self, bool hasCoverPage) {
  WriteWordField(self, f::kCoverPage, hasCoverPage ? iPrototypeCoverPage.Value() : nilObject.Value());
}

bool PrintJob_HasCoverPageComments(RAMReference self) {
  // Without this test the comments operation would be sent to a nil cover page. A cover page with
  // no comments field counts as having no comments, since the field is checked before it is asked
  // for characters.
  if (!PrintJob_HasCoverPage(self)) return false;
  const RAMReference cover(ReadWordField(self, f::kCoverPage));
  const RAMReference comments(ObjectMethod(cover.Value(), print_job_operations::kCommentsField));
  return Object_HasObject(comments.Value()) && list_support::Yes(uint32_t(ObjectMethod(comments.Value(), kHasCharactersOperation)));
}

// A page header's height comes off the printable height; without a header the whole height is
// usable. A header 40 pixels high is 10240 units, which leaves 274428 - 10240 = 264188 of the base
// job's height.
int32_t PrintJob_UsablePageSize(RAMReference self) {
  Dot printable{};
  ObjectMethod(self.Value(), print_job_operations::kPrintableSize, Arguments(HostWord(&printable)));
  const RAMReference header(ReadWordField(self, f::kPageHeader));
  if (!Object_HasObject(header.Value())) return printable.v;
  Box bounds{};
  ObjectMethod(header.Value(), print_job_operations::kBoundsBox, Arguments(HostWord(&bounds)));
  return printable.v - (bounds.bottom - bounds.top);
}

namespace {

// The text of line `line` of the mapping made the numeral of `n`.
void ReplaceWithNumeral(RAMReference mapping, uint32_t line, uint32_t n) {
  // The mapping's line is changed for good, not just for one view: it holds this numeral until
  // another call replaces it.
  const RAMReference numeral(Intrinsic(IntrinsicNumber(intrinsic_Numeral), n));
  ObjectMethod(mapping.Value(), kTextMappingReplaceLineOperation, Arguments(line, numeral.Value()));
}

// Sends the operation only when both view and mapping exist, so callers can pass on a subview they
// did not find.
void MapTextOf(RAMReference mapping, RAMReference view) {
  if (Object_HasObject(view.Value()) && Object_HasObject(mapping.Value()))
    ObjectMethod(mapping.Value(), kTextMappingMapTextOperation, Arguments(view.Value(), nilObject.Value()));
}

}  // namespace

void PrintJob_MapPageHeader(RAMReference self, RAMReference header) {
  if (!Object_HasObject(header.Value())) return;
  // The numbers go in before any text is mapped, since the first subview is mapped with whatever
  // the lines hold at that moment. The mapping is a global and not the job's own, so both lines
  // are set again on each call and no number from an earlier page or another job is left in them.
  if (Object_HasObject(iContentDescriptionMapping.Value())) {
    ReplaceWithNumeral(iContentDescriptionMapping, 1, ReadWordField(self, f::kCurrentPage));
    ReplaceWithNumeral(iContentDescriptionMapping, 2, ReadWordField(self, f::kTotalPages));
  }
  const uint32_t subviews = list_support::CountOf(header);
  if (subviews >= 1) MapTextOf(iContentDescriptionMapping, list_support::AtOf(header, 1));
  // Stops at the third subview or the last, whichever comes first: a header with two subviews gets
  // the standard mapping once, and one with a single subview not at all. Subviews past the third
  // are left alone.
  for (uint32_t i = 2; i <= 3 && i <= subviews; ++i) MapTextOf(iStandardTextMapping, list_support::AtOf(header, i));
}

void PrintJob_MapCoverPage(RAMReference self, RAMReference cover) {
  if (!Object_HasObject(cover.Value())) return;
  if (Object_HasObject(iContentDescriptionMapping.Value()))
    ReplaceWithNumeral(iContentDescriptionMapping, 2, ReadWordField(self, f::kTotalPages));
  MapTextOf(iContentDescriptionMapping, RAMReference(ObjectMethod(cover.Value(), OperationNumber(operation_FirstSubviewOfClass),
                                                                  Arguments(kTextFieldClassNumber))));
  // Whether the comments show is decided from the job's own coverPage field, while the field shown
  // or hidden belongs to the cover passed in. The two agree when the cover is the job's own.
  const RAMReference comments(ObjectMethod(cover.Value(), print_job_operations::kCommentsField));
  if (Object_HasObject(comments.Value()))
    ObjectMethod(comments.Value(), OperationNumber(operation_SetVisible), Arguments(uint32_t(PrintJob_HasCoverPageComments(self))));
}

namespace {

// A pixel map of 2-bit pixels at the screen's resolution.
RAMReference NewCanvas() {
  const RAMReference map = Object_NewTransient(kPixelMapClass, 0);
  // The record is read whole, changed in two members and written back, so its other members keep
  // the values they had after creation. Object_EndModifyFields closes the change before the map is
  // passed to the call that sets its resolution.
  PixelMapFields fields(BeginModifyFlavor(map));
  PixelMapRecord record = fields.Get();
  record.portPower = kPrintPower;
  record.portDepth = kPrintDepth;
  fields.Set(record);
  Object_EndModifyFields(map);
  // Both resolutions are asked from the screen canvas at each call, so a canvas follows the screen
  // in use when it is made.
  PixelDot screen{};
  PixelMap_PixelSize(ScreenCanvas(), &screen);
  PixelMap_SetPortRes(map, screen.h, screen.v);
  return map;
}

using namespace native_routine_table;

// Answers a fixed property. Neither the receiver nor the arguments are looked at, so the value is
// the same for each job and in each state.
template <uint32_t Value>
ArgumentWord Fixed(ArgumentWord, A, uint32_t) {
  return Value;
}
// Serves as the setter of the fixed properties: the value is dropped, and the sender sees neither
// a failure nor a change.
ArgumentWord Ignore(ArgumentWord, A, uint32_t) { return 0; }
// The fields whose operations carry numbers of their own (not a getter's
// number plus one) are read and written here.
template <uint32_t Offset>
ArgumentWord Get(ArgumentWord s, A, uint32_t) {
  // The offset is a template argument because a plain function in the table can carry no data of
  // its own; each field gets its own instance.
  return ReadWordField(Ref(s), Offset);
}
template <uint32_t Offset>
ArgumentWord Set(ArgumentWord s, A a, uint32_t) {
  // The word is stored as it comes, and the object the field referred to before is not destroyed.
  WriteWordField(Ref(s), Offset, uint32_t(a.words[0]));
  return 0;
}

// An entry's position is its number, which kRoutineNames adds to kPrintJobFirst, so inserting an
// entry in the middle means renumbering the names behind it. The lambdas capture nothing, which
// lets them stand beside the template functions as plain function pointers.
const NativeRoutine kRoutines[] = {
    /* 0 */ &Fixed<kPrintQuality>,
    /* 1 */ &Ignore,
    /* 2 */ &Fixed<kPrintPaperSource>,
    /* 3 */ &Fixed<1>,  // double-sided
    /* 4 */ &Fixed<kPrintScaling>,
    /* 5 */ &Fixed<kPrintDepth>,
    /* 6 */
    [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      *HostPointer<PixelDot*>(a.words[0]) = PixelDot{int16_t(kPrintPixelUnits), int16_t(kPrintPixelUnits)};
      // The size has gone out through the pointer in the first argument word, so the returned word
      // carries nothing.
      return 0;
    },
    /* 7 */
    [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      *HostPointer<Dot*>(a.words[0]) = Dot{kPrintableWidth, kPrintableHeight};
      // The height given here is the one PrintJob_UsablePageSize starts from, unless the job's
      // class overrides the operation.
      return 0;
    },
    /* 8 */ [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iStandardPrinterOptions.Value(); },
    /* 9 */ [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PrintJob_Landscape(Ref(s)); },
    /* 10 */
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      // The argument arrives as a full word, and Yes reduces it to a bool before the flag bit is
      // touched.
      PrintJob_SetLandscape(Ref(s), list_support::Yes(uint32_t(a.words[0])));
      return 0;
    },
    /* 11 */ [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PrintJob_ShouldFormatToStandardPaperSize(Ref(s)); },
    /* 12 */
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      PrintJob_SetShouldFormatToStandardPaperSize(Ref(s), list_support::Yes(uint32_t(a.words[0])));
      return 0;
    },
    /* 13 */ [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PrintJob_HasCoverPage(Ref(s)); },
    /* 14 */
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      PrintJob_SetHasCoverPage(Ref(s), list_support::Yes(uint32_t(a.words[0])));
      return 0;
    },
    /* 15 */ [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PrintJob_HasCoverPageComments(Ref(s)); },
    /* 16 */ [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(PrintJob_UsablePageSize(Ref(s))); },
    /* 17 */ [](ArgumentWord, A, uint32_t) -> ArgumentWord { return NewCanvas().Value(); },
    /* 18 */ &Get<f::kContact>,
    /* 19 */ &Set<f::kContact>,
    /* 20 */ &Get<f::kPageHeader>,
    /* 21 */ &Set<f::kPageHeader>,
    /* 22 */ &Get<f::kDestination>,
    /* 23 */ &Set<f::kDestination>,
    /* 24 */ &Get<f::kCurrentCardSubstitute>,
    /* 25 */ &Set<f::kCurrentCardSubstitute>,
    /* 26 */
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      PrintJob_MapPageHeader(Ref(s), Ref(a.words[0]));
      return 0;
    },
    /* 27 */
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      PrintJob_MapCoverPage(Ref(s), Ref(a.words[0]));
      return 0;
    },
};

// The setters of the seven fixed properties share entry 1. To give one of them an effect, it needs
// a routine and a number of its own; changing entry 1 would change them all.
const RoutineName kRoutineNames[] = {
    {"PrintJob_Quality", printing_code_words::kPrintJobFirst + 0},
    {"PrintJob_SetQuality", printing_code_words::kPrintJobFirst + 1},
    {"PrintJob_PaperSource", printing_code_words::kPrintJobFirst + 2},
    {"PrintJob_SetPaperSource", printing_code_words::kPrintJobFirst + 1},
    {"PrintJob_DoubleSided", printing_code_words::kPrintJobFirst + 3},
    {"PrintJob_SetDoubleSided", printing_code_words::kPrintJobFirst + 1},
    {"PrintJob_Scaling", printing_code_words::kPrintJobFirst + 4},
    {"PrintJob_SetScaling", printing_code_words::kPrintJobFirst + 1},
    {"PrintJob_Depth", printing_code_words::kPrintJobFirst + 5},
    {"PrintJob_SetDepth", printing_code_words::kPrintJobFirst + 1},
    {"PrintJob_PixelSize", printing_code_words::kPrintJobFirst + 6},
    {"PrintJob_SetPixelSize", printing_code_words::kPrintJobFirst + 1},
    {"PrintJob_PrintableSize", printing_code_words::kPrintJobFirst + 7},
    {"PrintJob_SetPrintableSize", printing_code_words::kPrintJobFirst + 1},
    {"PrintJob_OptionsWindow", printing_code_words::kPrintJobFirst + 8},
    {"PrintJob_Landscape", printing_code_words::kPrintJobFirst + 9},
    {"PrintJob_SetLandscape", printing_code_words::kPrintJobFirst + 10},
    {"PrintJob_ShouldFormatToStandardPaperSize", printing_code_words::kPrintJobFirst + 11},
    {"PrintJob_SetShouldFormatToStandardPaperSize", printing_code_words::kPrintJobFirst + 12},
    {"PrintJob_HasCoverPage", printing_code_words::kPrintJobFirst + 13},
    {"PrintJob_SetHasCoverPage", printing_code_words::kPrintJobFirst + 14},
    {"PrintJob_HasCoverPageComments", printing_code_words::kPrintJobFirst + 15},
    {"PrintJob_UsablePageSize", printing_code_words::kPrintJobFirst + 16},
    {"PrintJob_NewCanvas", printing_code_words::kPrintJobFirst + 17},
    {"PrintJob_Contact", printing_code_words::kPrintJobFirst + 18},
    {"PrintJob_SetContact", printing_code_words::kPrintJobFirst + 19},
    {"PrintJob_PageHeader", printing_code_words::kPrintJobFirst + 20},
    {"PrintJob_SetPageHeader", printing_code_words::kPrintJobFirst + 21},
    {"PrintJob_Destination", printing_code_words::kPrintJobFirst + 22},
    {"PrintJob_SetDestination", printing_code_words::kPrintJobFirst + 23},
    {"PrintJob_CurrentCardSubstitute", printing_code_words::kPrintJobFirst + 24},
    {"PrintJob_SetCurrentCardSubstitute", printing_code_words::kPrintJobFirst + 25},
    {"PrintJob_MapPageHeader", printing_code_words::kPrintJobFirst + 26},
    {"PrintJob_MapCoverPage", printing_code_words::kPrintJobFirst + 27},
};

// Pairs each name with the address of its global, so that registration reaches the variable itself
// and not a copy of its value.
const ImageIndexical kIndexicals[] = {
    {"iPrototypeCoverPage", &iPrototypeCoverPage},
    {"iStandardPrinterOptions", &iStandardPrinterOptions},
};

}  // namespace

// The first number passed here must be the one the names are built from, or the names would lead
// to the wrong routines.
void InstallPrintJobRoutines() {
  printing_code_words::InstallRoutines(printing_code_words::kPrintJobFirst, kRoutines, kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
