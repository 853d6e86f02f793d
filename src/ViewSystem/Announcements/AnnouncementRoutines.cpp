/*
 * Binds the native routines of the announcement classes to the codes and operation numbers the
 * object runtime knows them by. Constant tables hold one row per routine, and a small lambda in
 * most rows unpacks the argument words, calls the C++ routine and turns its result back into a
 * word. The rows are used twice: EnterAnnouncementRoutines registers code, routine and name, while
 * MethodsOf builds the number-sorted method tables at compile time, which the functions ending in
 * Operations hand out. A method table carries codes and no routines, so EnterAnnouncementRoutines
 * must have run before a method found there can be carried out. The intrinsics and the two queue
 * routines are registered too, but have no method table.
 */
#include "ViewSystem/Announcements/AnnouncementRoutines.h"

#include <algorithm>
#include <array>

#include "BuildingBlocks/Text/TextCodeWords.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/Announcements/AnnouncementStamp.h"
#include "ViewSystem/Announcements/Carousel.h"
#include "ViewSystem/Announcements/InfoWindow.h"
#include "ViewSystem/Announcements/PublicAddress.h"
#include "ViewSystem/Announcements/AnnouncementsCodeWords.h"
#include "ViewSystem/Announcements/Announcer.h"
#include "ViewSystem/Announcements/StatusAnnouncement.h"
#include "ViewSystem/Announcements/TargetedAnnouncement.h"

// Each define names the generated header for the include right below it, so the two lines must
// stay together and in this order. BuiltInHeader.h is included three times with a different name
// each time, which works only because it can be read repeatedly.
#define TAVEL_GENERATED_HEADER "PublicAddress.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Carousel.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StatusAnnouncement.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "SystemNumbers.h"

namespace {

using namespace native_routine_table;
using namespace announcements_code_words;

using SystemRoutineCode::kAnnouncement_Announce;
using SystemRoutineCode::kAnnouncement_Retract;
using SystemRoutineCode::kAnnouncement_RetractList;
using SystemRoutineCode::kTargetedAnnouncement_SetTarget;

// One row of a table, filled by position, so the order of the fields matters to the tables below.
// MethodsOf reads number and code; Register reads name, code and routine. The code is thus the
// link between a method entry and its routine, and two rows must not share one. The lambdas used
// as routines capture nothing, which lets the tables be compile-time constants.
struct NumberedRoutine {
  uint32_t number;
  const char* name;
  CodeWord code;
  NativeRoutine routine;
};

// Answers 0 without looking at the receiver or the arguments. As SetDataStore it leaves the
// announcement's info as it was, although DataStore reads that info; for the yes-or-no operations
// CanAccept and ZoomFromWhere the 0 means no.
constexpr ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }
// Reads a boolean argument from the low byte of its word, whatever the higher bits hold: 0x101
// gives true, 0x100 gives false. A plain test of the whole word against zero would take 0x100 for
// true.
bool Flag(ArgumentWord word) { return (word & 0xFF) != 0; }

// Announcement, in slot order.
constexpr NumberedRoutine kAnnouncementRoutines[] = {
    {operation_OnScreen.Value(), "Announcement_OnScreen", AnnouncementCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Announcement_OnScreen(Ref(s)) ? 1 : 0; }},
    {operation_SetPublicAddress.Value(), "Announcement_SetPublicAddress", AnnouncementCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The receiver arrives apart from the arguments, so words[0] is the first argument after
       // it, here the window.
       Announcement_SetPublicAddress(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Present.Value(), "Announcement_Present", AnnouncementCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Announcement_Present(Ref(s));
       return 0;
     }},
    {operation_RetractWithoutHiding.Value(), "Announcement_RetractWithoutHiding", AnnouncementCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Announcement_RetractWithoutHiding(Ref(s));
       return 0;
     }},
    {operation_DataStore.Value(), "Announcement_DataStore", AnnouncementCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Announcement_Info(Ref(s)).Value(); }},
    {operation_SetDataStore.Value(), "Announcement_SetDataStore", AnnouncementCode(5), &Nothing},
    {operation_AnnounceQuietly.Value(), "Announcement_AnnounceQuietly", AnnouncementCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Announcement_AnnounceQuietly(Ref(s));
       return 0;
     }},
    {operation_Announce.Value(), "Announcement_Announce", kAnnouncement_Announce,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Announce and Retract have codes of their own from SystemRoutineCode instead of an
       // AnnouncementCode index. The indexes therefore run on from 6 to 7 across these two rows,
       // and an index is not the row's position in the table.
       Announcement_Announce(Ref(s));
       return 0;
     }},
    {operation_Retract.Value(), "Announcement_Retract", kAnnouncement_Retract,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Announcement_Retract(Ref(s));
       return 0;
     }},
    {operation_PersistentAnnouncement.Value(), "Announcement_PersistentAnnouncement", AnnouncementCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The flag is named by its place, counted from the top bit of the first flag byte:
       // kPersistent is 10, so it is bit 10 - 8 = 2 from the top of the second byte, mask 0x20.
       // Inserting an enumerator before it would move the bit.
       return Announcement_Flag(Ref(s), AnnouncementFlag::kPersistent) ? 1 : 0;
     }},
    {operation_SetPersistentAnnouncement.Value(), "Announcement_SetPersistentAnnouncement", AnnouncementCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Announcement_SetFlag(Ref(s), AnnouncementFlag::kPersistent, Flag(a.words[0]));
       return 0;
     }},
    {operation_Abort.Value(), "Announcement_Abort", AnnouncementCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Aborting a plain announcement is the same as retracting it. The call goes straight to
       // Announcement_Retract and does not send the Retract operation, so a class with its own
       // Retract needs its own Abort as well, as StatusAnnouncement has.
       Announcement_Retract(Ref(s));
       return 0;
     }},
    {operation_SetInfo.Value(), "Announcement_SetInfo", AnnouncementCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Announcement_SetInfo(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_TextMapping.Value(), "Announcement_TextMapping", AnnouncementCode(11),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iStandardTextMapping.Value(); }},
    {operation_DoInstallAnnouncement.Value(), "Announcement_DoInstallAnnouncement", AnnouncementCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // This is where an install comes back from the announcer. The argument tells whether it
       // began as AnnounceQuietly, since both ways of announcing end in this one operation.
       Announcement_DoInstallAnnouncement(Ref(s), Flag(a.words[0]));
       return 0;
     }},
    {operation_DoRemoveAnnouncement.Value(), "Announcement_DoRemoveAnnouncement", AnnouncementCode(13),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Announcement_DoRemoveAnnouncement(Ref(s));
       return 0;
     }},
};

// Announcement's intrinsics.
constexpr NumberedRoutine kAnnouncementIntrinsics[] = {
    {intrinsic_RetractList.Value(), "Announcement_RetractList", kAnnouncement_RetractList,
     [](ArgumentWord list, A, uint32_t) -> ArgumentWord {
       // An intrinsic has no announcement as receiver here: the first word is the list itself. The
       // two intrinsics below do take the announcement in that place.
       Announcement_RetractList(Ref(list));
       return 0;
     }},
    {intrinsic_AlreadyInCarousel.Value(), "Announcement_AlreadyInCarousel", AnnouncementCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The indexes 20 and 21 come from the same AnnouncementCode family as 0 to 13 in the table
       // above, so new operations and new intrinsics have to be numbered without meeting each
       // other.
       return Announcement_AlreadyInCarousel(Ref(s), Ref(a.words[0])) ? 1 : 0;
     }},
    {intrinsic_RegisterWithCarousel.Value(), "Announcement_RegisterWithCarousel", AnnouncementCode(21),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Announcement_RegisterWithCarousel(Ref(s));
       return 0;
     }},
};

// The announcer's side of the interception: an object bound to iAnnouncer in place of the default
// one receives these two operations first and decides whether to pass them on.
constexpr NumberedRoutine kAnnouncerRoutines[] = {
    {operation_InstallAnnouncement.Value(), "Announcer_InstallAnnouncement", AnnouncerCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The receiver is the announcer, so the announcement moves to word 0 and the flag to word
       // 1. In DoInstallAnnouncement the announcement is the receiver and the flag is in word 0;
       // the two layouts are easily confused.
       Announcer_InstallAnnouncement(Ref(s), Ref(a.words[0]), Flag(a.words[1]));
       return 0;
     }},
    {operation_RemoveAnnouncement.Value(), "Announcer_RemoveAnnouncement", AnnouncerCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Announcer_RemoveAnnouncement(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

// Present, Announce, Retract and Abort carry the same operation numbers as in Announcement's table
// but StatusAnnouncement's own codes. There is no row for AnnounceQuietly here, only for the form
// with an abort argument.
constexpr NumberedRoutine kStatusAnnouncementRoutines[] = {
    {operation_Present.Value(), "StatusAnnouncement_Present", StatusAnnouncementCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       StatusAnnouncement_Present(Ref(s));
       return 0;
     }},
    {operation_Announce.Value(), "StatusAnnouncement_Announce", StatusAnnouncementCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       StatusAnnouncement_Announce(Ref(s));
       return 0;
     }},
    {operation_Retract.Value(), "StatusAnnouncement_Retract", StatusAnnouncementCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       StatusAnnouncement_Retract(Ref(s));
       return 0;
     }},
    {operation_UpdateStatusIndicator.Value(), "StatusAnnouncement_UpdateStatusIndicator", StatusAnnouncementCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The argument is a plain number, not a reference, so it is narrowed to 32 bits instead of
       // going through Ref.
       StatusAnnouncement_UpdateStatusIndicator(Ref(s), uint32_t(a.words[0]));
       return 0;
     }},
    {operation_Abort.Value(), "StatusAnnouncement_Abort", StatusAnnouncementCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       StatusAnnouncement_Abort(Ref(s));
       return 0;
     }},
    {operation_ResetScope.Value(), "StatusAnnouncement_ResetScope", StatusAnnouncementCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       StatusAnnouncement_ResetScope(Ref(s));
       return 0;
     }},
    {operation_LimitScope.Value(), "StatusAnnouncement_LimitScope", StatusAnnouncementCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The only row of this table with a result: the number StatusAnnouncement_LimitScope
       // returns goes back to the caller unchanged, where the other rows answer 0.
       return StatusAnnouncement_LimitScope(Ref(s), uint32_t(a.words[0]), uint32_t(a.words[1]));
     }},
    {operation_AnnounceWithAbort.Value(), "StatusAnnouncement_AnnounceWithAbort", StatusAnnouncementCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StatusAnnouncement_AnnounceWithAbort(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_AnnounceQuietlyWithAbort.Value(), "StatusAnnouncement_AnnounceQuietlyWithAbort",
     StatusAnnouncementCode(8), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StatusAnnouncement_AnnounceQuietlyWithAbort(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

// RetractWithoutHiding replaces the row of the same number in Announcement's table. SetTarget
// takes its code from SystemRoutineCode, so the TargetedAnnouncementCode indexes start at 0 with
// Notice.
constexpr NumberedRoutine kTargetedAnnouncementRoutines[] = {
    {operation_SetTarget.Value(), "TargetedAnnouncement_SetTarget", kTargetedAnnouncement_SetTarget,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TargetedAnnouncement_SetTarget(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Notice.Value(), "TargetedAnnouncement_Notice", TargetedAnnouncementCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TargetedAnnouncement_Notice(Ref(s), Ref(a.words[0]), Flag(a.words[1]));
       return 0;
     }},
    {operation_RetractWithoutHiding.Value(), "TargetedAnnouncement_RetractWithoutHiding", TargetedAnnouncementCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TargetedAnnouncement_RetractWithoutHiding(Ref(s));
       return 0;
     }},
};

constexpr NumberedRoutine kAnnouncementStampRoutines[] = {
    {operation_Action.Value(), "AnnouncementStamp_Action", AnnouncementStampCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AnnouncementStamp_Action(Ref(s));
       return 0;
     }},
};

// Action and SetTarget also appear in the stamp's and the targeted announcement's tables. That is
// no clash, because a number has to be unique only within one class's table, while the codes
// differ between the classes.
constexpr NumberedRoutine kCarouselRoutines[] = {
    {operation_ChangedContents.Value(), "Carousel_ChangedContents", CarouselCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Carousel_ChangedContents(Ref(s), Ref(a.words[0]), Flag(a.words[1]));
       return 0;
     }},
    {operation_InNameBar.Value(), "Carousel_InNameBar", CarouselCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Carousel_InNameBar(Ref(s)) ? 1 : 0; }},
    {operation_Idle.Value(), "Carousel_Idle", CarouselCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Carousel_Idle(Ref(s)); }},
    {operation_Action.Value(), "Carousel_Action", CarouselCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Carousel_Action(Ref(s));
       return 0;
     }},
    {operation_SetTarget.Value(), "Carousel_SetTarget", CarouselCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Carousel_SetTarget(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_AdjustSize.Value(), "Carousel_AdjustSize", CarouselCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Carousel_AdjustSize(Ref(s));
       return 0;
     }},
};

// The codes come from three families, InfoWindowCode, InfoWindowMoreCode and InfoWindowTextCode,
// each counted from 0. Index 0 therefore occurs three times without naming the same routine; when
// adding a row, take the next free index of the family it belongs to.
constexpr NumberedRoutine kInfoWindowRoutines[] = {
    {operation_ClearInfoTopic.Value(), "InfoWindow_ClearInfoTopic", InfoWindowMoreCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InfoWindow_ClearInfoTopic(Ref(s));
       return 0;
     }},
    {operation_ShowOrHideInfoTopic.Value(), "InfoWindow_ShowOrHideInfoTopic", InfoWindowMoreCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InfoWindow_ShowOrHideInfoTopic(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_ShowInfoTopic.Value(), "InfoWindow_ShowInfoTopic", InfoWindowCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InfoWindow_ShowInfoTopic(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_HideInfoTopic.Value(), "InfoWindow_HideInfoTopic", InfoWindowCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InfoWindow_HideInfoTopic(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_AboutToHide.Value(), "InfoWindow_AboutToHide", InfoWindowMoreCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InfoWindow_AboutToHide(Ref(s));
       return 0;
     }},
    {operation_PopulateTextFields.Value(), "InfoWindow_PopulateTextFields", InfoWindowTextCode(0),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The receiver is dropped on purpose of the signature: InfoWindow_PopulateTextFields takes
       // just the two references passed as arguments, so it cannot tell which window was asked.
       InfoWindow_PopulateTextFields(Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {operation_SetInfoTopic.Value(), "InfoWindow_SetInfoTopic", InfoWindowTextCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InfoWindow_SetInfoTopic(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_GoToAndReveal.Value(), "InfoWindow_GoToAndReveal", InfoWindowMoreCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InfoWindow_GoToAndReveal(Ref(s));
       return 0;
     }},
    // An info window takes nothing dropped on it.
    {operation_CanAccept.Value(), "InfoWindow_CanAccept", InfoWindowMoreCode(4), &Nothing},
    {operation_Tap.Value(), "InfoWindow_Tap", InfoWindowMoreCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InfoWindow_Tap(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Touch.Value(), "InfoWindow_Touch", InfoWindowMoreCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return InfoWindow_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_TouchTarget.Value(), "InfoWindow_TouchTarget", InfoWindowMoreCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InfoWindow_TouchTarget(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {operation_ZoomFromWhere.Value(), "InfoWindow_ZoomFromWhere", InfoWindowMoreCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The word holds the host address of a Box, not an object reference, so HostPointer turns
       // it back into a pointer; Ref would be the wrong reading.
       return InfoWindow_ZoomFromWhere(Ref(s), HostPointer<Box*>(a.words[0])) ? 1 : 0;
     }},
    {operation_ConstrainToolTarget.Value(), "InfoWindow_ConstrainToolTarget", InfoWindowMoreCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Word 0 is a reference, but words 1 and 2 are addresses of references. The routine can
       // thus read and replace the caller's own variables, which is how it can give something back
       // although the operation itself answers 0.
       InfoWindow_ConstrainToolTarget(Ref(s), Ref(a.words[0]), HostPointer<RAMReference*>(a.words[1]),
                                      HostPointer<RAMReference*>(a.words[2]));
       return 0;
     }},
};

// ShowInfoTopic and ZoomFromWhere stand in the info window's table too; the rows here give them
// PublicAddress's own codes and so its own behaviour.
constexpr NumberedRoutine kPublicAddressRoutines[] = {
    {operation_ShowInfoTopic.Value(), "PublicAddress_ShowInfoTopic", PublicAddressCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PublicAddress_ShowInfoTopic(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_SetCurrentAnnouncement.Value(), "PublicAddress_SetCurrentAnnouncement", PublicAddressCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PublicAddress_SetCurrentAnnouncement(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Disappear.Value(), "PublicAddress_Disappear", PublicAddressCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PublicAddress_Disappear(Ref(s));
       return 0;
     }},
    // A public address never zooms.
    {operation_ZoomFromWhere.Value(), "PublicAddress_ZoomFromWhere", PublicAddressCode(3), &Nothing},
    {operation_PersistentWindow.Value(), "PublicAddress_PersistentWindow", PublicAddressCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PublicAddress_PersistentWindow(Ref(s)) ? 1 : 0; }},
    {operation_KeepFrontmost.Value(), "PublicAddress_KeepFrontmost", PublicAddressCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PublicAddress_KeepFrontmost(Ref(s)) ? 1 : 0; }},
};

// The deferral queue's batch and the look for another announcement after a
// retraction, run soon on the user actor.
const Routine kQueueRoutines[] = {
    {kAnnounceRetractNowCode,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // No announcement is passed: the batch finds its work in the queue's two lists. These rows
       // have no operation number or name either, since the routines are run by code and not sent
       // to an object.
       AnnounceRetractNow();
       return 0;
     }},
    {kAnnounceAnotherNowCode,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       AnnounceAnotherNow();
       return 0;
     }},
};

// Pairs each name with the address of its variable, not with its value, because the variables are
// nil until the image binds them. The compiler does not check that string and variable belong
// together, so they must be changed as a pair.
const ImageIndexical kIndexicals[] = {
    {"iCurrentAnnouncement", &iCurrentAnnouncement},
    {"iCurrentStatusAnnouncement", &iCurrentStatusAnnouncement},
    {"iAnnouncer", &iAnnouncer},
    {"iSystemCarousel", &iSystemCarousel},
    {"iPrototypeAnnouncementStamp", &iPrototypeAnnouncementStamp},
    {"iDefaultErrorAnnouncementName", &iDefaultErrorAnnouncementName},
    {"iDefaultInformationAnnouncementName", &iDefaultInformationAnnouncementName},
    {"iNoInfoAvail", &iNoInfoAvail},
    {"iDismissSound", &iDismissSound},
    {"iPublicAddress", &iPublicAddress},
};

// Taking the table by reference to an array lets the compiler find N, so no row count has to be
// kept up by hand when rows are added.
template <size_t N>
void Register(const NumberedRoutine (&table)[N]) {
  // For StatusAnnouncement_Present, for example, the first call ties StatusAnnouncementCode(0) to
  // the lambda and the second ties the name to that same code. The operation number plays no part
  // here.
  for (const NumberedRoutine& entry : table) {
    NativeCodeTable::RegisterSystemRoutine(entry.code, entry.routine);
    NativeCodeTable::RegisterRoutineName(entry.name, entry.code);
  }
}

// The method entries, sorted by number as method tables are.
template <size_t N>
constexpr std::array<SystemMethod, N> MethodsOf(const NumberedRoutine (&table)[N]) {
  std::array<SystemMethod, N> methods{};
  // Number and code are copied together, so the sort below moves them as one and cannot separate
  // an operation from its code. The routine and the name stay behind in the source table.
  for (size_t i = 0; i < N; ++i) methods[i] = {table[i].number, kNativeMethodKind, table[i].code};
  // The rows above may stand in any order because of this sort: Announce (0x3ed) comes out just
  // before Retract (0x3ee) wherever their rows are. Numbers must not repeat within a table, since
  // std::sort does not promise an order for equal ones.
  std::sort(methods.begin(), methods.end(),
            [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return methods;
}

// Evaluated at compile time, so the sorted tables exist before any start-up code runs and no
// initialisation order has to be minded. A new class needs a line here, a function below that
// hands its table out, and a Register call in EnterAnnouncementRoutines.
constexpr auto kAnnouncementMethods = MethodsOf(kAnnouncementRoutines);
constexpr auto kAnnouncerMethods = MethodsOf(kAnnouncerRoutines);
constexpr auto kStatusAnnouncementMethods = MethodsOf(kStatusAnnouncementRoutines);
constexpr auto kAnnouncementStampMethods = MethodsOf(kAnnouncementStampRoutines);
constexpr auto kTargetedAnnouncementMethods = MethodsOf(kTargetedAnnouncementRoutines);
constexpr auto kCarouselMethods = MethodsOf(kCarouselRoutines);
constexpr auto kInfoWindowMethods = MethodsOf(kInfoWindowRoutines);
constexpr auto kPublicAddressMethods = MethodsOf(kPublicAddressRoutines);

}  // namespace

// The span refers to a constant array that lasts as long as the program, so callers may keep it
// and need not free anything. Its entries are in number order, not in the slot order of the source
// table.
std::span<const SystemMethod> AnnouncementOperations() { return kAnnouncementMethods; }
std::span<const SystemMethod> AnnouncerOperations() { return kAnnouncerMethods; }
std::span<const SystemMethod> StatusAnnouncementOperations() { return kStatusAnnouncementMethods; }
std::span<const SystemMethod> AnnouncementStampOperations() { return kAnnouncementStampMethods; }
std::span<const SystemMethod> TargetedAnnouncementOperations() { return kTargetedAnnouncementMethods; }
std::span<const SystemMethod> CarouselOperations() { return kCarouselMethods; }
std::span<const SystemMethod> InfoWindowOperations() { return kInfoWindowMethods; }
std::span<const SystemMethod> PublicAddressOperations() { return kPublicAddressMethods; }

// Enters each table's routines under their codes. A table left out here would still show its
// operations in the class's method table, but their codes would have no routine entered by this
// function.
void EnterAnnouncementRoutines() {
  Register(kAnnouncementRoutines);
  Register(kAnnouncementIntrinsics);
  Register(kAnnouncerRoutines);
  Register(kStatusAnnouncementRoutines);
  Register(kTargetedAnnouncementRoutines);
  Register(kAnnouncementStampRoutines);
  Register(kCarouselRoutines);
  Register(kInfoWindowRoutines);
  Register(kPublicAddressRoutines);
  // The queue routines are of the plain Routine type, with a code and a function only, so they go
  // through RegisterSystemRoutines and not through Register, which needs a name.
  RegisterSystemRoutines(kQueueRoutines);
  RegisterImageIndexicals(kIndexicals);
}
