/*
 * Shows a date and a time of day over a stamp's picture and keeps them current until the stamp is
 * dated. The stored date is the switch the methods share: while it is 0, drawing reads the clock
 * and idling stores the current minute and asks for a redraw. Once a date is recorded, drawing
 * uses the stored values and idling adds nothing to the inherited answer. EnterTimeStampRoutines
 * registers the operation table, the routine names and the picture's global.
 */
#include "ViewSystem/Controls/TimeStamp.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "ViewSystem/Controls/ControlsCodeWords.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"

#define TAVEL_GENERATED_HEADER "TimeStamp.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TimeStamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Stops the build if the header's class number and the generated one ever differ.
static_assert(kTimeStampClass == TimeStamp_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iSentStampImage;

namespace {

constexpr uint32_t kMinute = 60000;
// Coordinates count 256 to the pixel, so a margin of 2 * kPixel is 512 units.
constexpr int32_t kPixel = 256;
// DateAsTextWithFormat's and TimeAsTextWithFormat's formats of the face.
constexpr uint32_t kFaceDateFormat = 4;
constexpr uint32_t kFaceTimeFormat = 0x101;

int32_t DateOf(RAMReference self) { return int32_t(ReadWordField(self, _TimeStamp_date_fixedOffset_)); }
uint32_t TimeOf(RAMReference self) { return ReadWordField(self, _TimeStamp_time_fixedOffset_); }
void SetTimeOf(RAMReference self, uint32_t time) { WriteWordField(self, _TimeStamp_time_fixedOffset_, time); }

// Runs the operation as the classes above TimeStamp define it, so an override here can include
// that behaviour without calling itself.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kTimeStampClass, self.Value(), operation, arguments));
}

// The text centred across the box at the baseline, in the style.
void PaintCentred(RAMReference text, RAMReference style, const Box& box, int32_t baseline) {
  if (text.IsNil()) return;
  const int32_t width = int32_t(uint32_t(Intrinsic(intrinsic_TextWidthInStyle, text.Value(), Arguments(style.Value()))));
  // Halving what the text leaves free gives equal margins: edges 0 and 25600 with a width of 5120
  // start the text at 10240. Text wider than the box sticks out equally on both sides.
  Dot at{(box.left + box.right - width) >> 1, baseline};
  Intrinsic(intrinsic_PaintText, text.Value(), Arguments(&at, style.Value()));
  // The text is used up here, so a caller must hand over one made for this call and not touch it
  // afterwards.
  Object_Destroy(text);
}

// A nil style counts as having no descent, which leaves just the fixed margin in the baseline
// sums.
int32_t DescentOf(RAMReference style) {
  return style.IsNil() ? 0 : int32_t(uint32_t(ObjectMethod(style.Value(), operation_Descent)));
}

}  // namespace

// Takes both values from one clock call, since two calls could fall on either side of midnight and
// pair a date with the wrong time. An earlier date is overwritten without a check.
void TimeStamp_RecordCurrentTime(RAMReference self) {
  const DateAndTime now = LocalDateAndTime();
  WriteWordField(self, _TimeStamp_date_fixedOffset_, uint32_t(now.date));
  SetTimeOf(self, now.time);
}

void TimeStamp_DroppedFromWindow(RAMReference self, RAMReference window) {
  Inherited(self, operation_DroppedFromWindow, Arguments(window.Value()));
  // The inherited handling may have destroyed the stamp, so its fields are written only if the
  // object still exists.
  if (Object_HasObject(self.Value())) TimeStamp_RecordCurrentTime(self);
}

bool TimeStamp_CanPlaceOnLockedCard(RAMReference self) {
  // Both references are tested for nil before the IDs are compared, so a missing picture never
  // counts as a match.
  const RAMReference image = Stamp_Image(self);
  // The stamp shows a shared copy: the same picture has the same direct ID.
  return !iSentStampImage.IsNil() && !image.IsNil() && Object_DirectID(image) == Object_DirectID(iSentStampImage);
}

void TimeStamp_Draw(RAMReference self) {
  Inherited(self, operation_Draw);
  int32_t date = DateOf(self);
  uint32_t time = TimeOf(self);
  // The clock values go into locals only. Writing them to the fields here would date the stamp
  // just by drawing it.
  if (date == 0) {
    const DateAndTime now = LocalDateAndTime();
    date = now.date;
    time = now.time;
  }
  const RAMReference image = Stamp_Image(self);
  if (image.IsNil()) return;
  Dot origin{};
  Viewable_Origin(self, &origin);
  Box box{};
  ObjectMethod(image.Value(), kImageContentBoxOperation, Arguments(&origin, &box));
  // Each baseline is raised by the descent, so the margin is measured from the lowest part of the
  // letters. In a box from 0 to 16384 with a descent of 768 in both styles, the date sits at 8192
  // - 768 - 512 = 6912 and the time at 16384 - 768 - 1536 = 14080.
  PaintCentred(DateAsTextWithFormat(date, kFaceDateFormat), iBook12Bold, box,
               ((box.top + box.bottom) >> 1) - DescentOf(iBook12Bold) - 2 * kPixel);
  PaintCentred(TimeAsTextWithFormat(time, kFaceTimeFormat), iBook12, box,
               box.bottom - DescentOf(iBook12) - 6 * kPixel);
}

uint32_t TimeStamp_Idle(RAMReference self) {
  const uint32_t inherited = Inherited(self, operation_Idle);
  if (DateOf(self) != 0) return inherited;
  const uint32_t now = LocalTime();
  // Integer division drops the part minute: 125000 becomes 120000.
  const uint32_t minute = now / kMinute * kMinute;
  // Idling can happen several times within a minute; comparing with the stored minute limits the
  // redraw request to a change.
  if (minute != TimeOf(self)) {
    SetTimeOf(self, minute);
    ObjectMethod(self.Value(), operation_DirtyContent);
  }
  // At 125000 the next boundary is 180000, so the wait asked for is 55000 ms. The inherited
  // request is passed along too, so it is not lost.
  return SoonerIdle(inherited, now < minute + kMinute ? minute + kMinute - now : 1);
}

namespace {

using namespace graphics_routines;
using controls_code_words::StampKindsCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_DroppedFromWindow.Value(), SystemCode(43601),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TimeStamp_DroppedFromWindow(Ref(s), Ref(a.words[0])), 0; }},
    {operation_CanPlaceOnLockedCard.Value(), StampKindsCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TimeStamp_CanPlaceOnLockedCard(Ref(s)) ? 1 : 0; }},
    {operation_RecordCurrentTime.Value(), StampKindsCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TimeStamp_RecordCurrentTime(Ref(s)), 0; }},
    {operation_Draw.Value(), StampKindsCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TimeStamp_Draw(Ref(s)), 0; }},
    {operation_Idle.Value(), StampKindsCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TimeStamp_Idle(Ref(s)); }},
};

// Each name must carry the same code as its entry in kOperations.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"TimeStamp_DroppedFromWindow", SystemCode(43601)},
    {"TimeStamp_CanPlaceOnLockedCard", StampKindsCode(0)},
    {"TimeStamp_RecordCurrentTime", StampKindsCode(1)},
    {"TimeStamp_Draw", StampKindsCode(2)},
    {"TimeStamp_Idle", StampKindsCode(3)},
};

const ImageIndexical kIndexicals[] = {{"iSentStampImage", &iSentStampImage}};

constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> TimeStampOperations() { return kOperationMethods; }

void EnterTimeStampRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
