/*
 * Calibrates the touchscreen by having the user touch a target shown at successive dots. The raw
 * readings at the first two dots give the raw bounds of the whole screen, the third dot checks
 * them, and the fourth is a second chance after a missed check. Calibrate puts the pad up at stage
 * 1; each touch is then judged on plain values by JudgeCalibrationTouch, and CalibrationPad_Touch
 * carries out the outcome. New bounds go to the touch server and to the vault, and
 * ReinitializeClass puts them back in force from the stored readings or the vault.
 */
#include "Applications/ControlPanel/CalibrationPad.h"

#include "SystemNumbers.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "Boot/DeviceIndependent/HiBoot.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "Input/InputQueue.h"
#include "Input/Fingerprint.h"
#include "Input/TouchCalibration.h"
#include "Input/TouchInput.h"
#include "Input/TouchscreenServer.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/Windows/DirtyScopes.h"
#include "ViewSystem/Windows/Window.h"

#define TAVEL_GENERATED_HEADER "CalibrationPad.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CalibrationPad.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kCalibrationPadClass == CalibrationPad_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCalibrationMessage;

namespace {

// One axis of the expected reading; 64 bits, as a raw span times a dot in
// view units can pass 2^31 for readings inside the converter's range.
int32_t ExpectedAxis(int32_t min, int32_t max, int32_t dot, int32_t pixels, int32_t pixelSize) {
  const int64_t extent = int64_t(pixels) * pixelSize;
  // An empty extent answers the minimum, which also avoids dividing by zero.
  if (extent <= 0) return min;
  // Multiplying before dividing keeps the precision. With readings 100 to 900 over 480 pixels of
  // 256 units, a dot at 12800 gives 12800 * 800 / 122880 = 83, plus 100, so 183.
  return int32_t(int64_t(dot) * (int64_t(max) - min) / extent + min);
}

int32_t Distance(int32_t a, int32_t b) { return a > b ? a - b : b - a; }

// One axis of the commit: the scale k (raw units per pixel, times 1024)
// from the two readings, then each edge's reading moved out from the
// reading at its dot by the dot's distance from that edge.
struct Axis {
  int32_t min, max;
};

Axis CommitAxis(int32_t minReading, int32_t maxReading, int32_t o1, int32_t o2, int32_t low, int32_t high,
                int32_t pixelSize) {
  // The dots must differ on this axis, which CommittedBounds checks first. Example: readings 200
  // and 700 at dots 2560 and 28160, with 256 units to a pixel, are 500 raw units over 100 pixels,
  // so k is 5 * 1024 = 5120.
  const int64_t k = (int64_t(maxReading) - minReading) * (int64_t(pixelSize) * 1024) / (int64_t(o2) - o1);
  // Continuing the example with edges 0 and 30720: each dot lies 10 pixels from its edge, or 50
  // raw units, so the bounds become 150 and 750. For the far edge the difference is negative, and
  // subtracting it moves the maximum outward.
  const int64_t min = minReading - ((int64_t(o1) - low) * k / pixelSize) / 1024;
  const int64_t max = maxReading - ((int64_t(o2) - high) * k / pixelSize) / 1024;
  return {int32_t(min), int32_t(max)};
}

}  // namespace

// Maps a dot to the raw reading the given bounds predict, each axis on its own: position 0 gives
// the minimum, and the full width or height of the screen gives the maximum.
Dot ExpectedRawPoint(const RawBounds& bounds, Dot dot, Dot pixelSize) {
  return {ExpectedAxis(bounds.min.h, bounds.max.h, dot.h, kCalibrationScreenColumns, pixelSize.h),
          ExpectedAxis(bounds.min.v, bounds.max.v, dot.v, kCalibrationScreenRows, pixelSize.v)};
}

// The tolerance is in raw units and inclusive, and it applies to each axis separately, so the
// accepted area is a rectangle around the expected reading, not a circle.
bool CloseEnough(const RawBounds& bounds, Dot raw, Dot dot, int32_t tolerance, Dot pixelSize) {
  const Dot expected = ExpectedRawPoint(bounds, dot, pixelSize);
  return Distance(raw.h, expected.h) <= tolerance && Distance(raw.v, expected.v) <= tolerance;
}

// Unlike CloseEnough this compares two points in view units, so it tests the calibration by which
// the touch was converted.
bool CheckTouchHits(Dot point, Dot dot) {
  return Distance(point.h, dot.h) <= kCheckTolerance && Distance(point.v, dot.v) <= kCheckTolerance;
}

std::optional<RawBounds> CommittedBounds(Dot minReading, Dot maxReading, Dot o1, Dot o2, const Box& box,
                                         Dot pixelSize) {
  // Dots sharing a row or column would make the scale divide by zero. Origins that could not be
  // read are all zero and are turned away here too.
  if (o1.h == o2.h || o1.v == o2.v || pixelSize.h <= 0 || pixelSize.v <= 0) return std::nullopt;
  const Axis h = CommitAxis(minReading.h, maxReading.h, o1.h, o2.h, box.left, box.right, pixelSize.h);
  const Axis v = CommitAxis(minReading.v, maxReading.v, o1.v, o2.v, box.top, box.bottom, pixelSize.v);
  return RawBounds{{h.min, v.min}, {h.max, v.max}};
}

void CommitCalibration(const RawBounds& bounds) {
  // This order is also that of the vault's four sides: 0 and 1 are the horizontal and vertical
  // minimum, 2 and 3 the maximum. ReinitializeClass reads them back the same way, so the two must
  // change together.
  const int32_t values[4] = {bounds.min.h, bounds.min.v, bounds.max.h, bounds.max.v};
  const OperationNumber setters[4] = {boot_services::kSetHorizontalMinOperation, boot_services::kSetVerticalMinOperation,
                                      boot_services::kSetHorizontalMaxOperation, boot_services::kSetVerticalMaxOperation};
  if (!iTouchServer.IsNil() && Object_HasObject(iTouchServer.Value()))
    for (int i = 0; i < 4; ++i) ObjectMethod(iTouchServer.Value(), setters[i], Arguments(uint32_t(values[i])));
  const VaultRecord copy = VaultWorkingCopy();
  // The record is read before it is changed, so that writing it back carries the other fields
  // along with the four sides and the valid flag.
  ReadVaultFields(copy);
  for (uint32_t side = 0; side < 4; ++side) copy.SetCalibration(side, values[side]);
  copy.SetFlag1(VaultRecord::calibrationValid, true);
  WriteVaultFields(copy);
  System_CommitAllChangesSoon(kSystemClass);
}

// On an upside-down screen the raw reading taken at stage 1 is compared with the second dot, and
// the one at stage 2 with the first. The later stages compare points in view units and need no
// exchange.
uint32_t JudgedDot(uint32_t stage, bool upsideDown) {
  if (!upsideDown) return stage;
  if (stage == 1) return 2;
  if (stage == 2) return 1;
  return stage;
}

// Advancing runs 0, 1, 2, 3 and then completes; it never leads to stage 4, which only a miss at
// stage 3 reaches. On completion the stage stays as it was. The indicator comes on at stage 3,
// when the new bounds are already committed.
StageStep AdvanceStep(uint32_t stage) {
  const uint32_t next = stage + 1;
  StageStep step{.stage = next, .indicatorOn = next == 3};
  if (next >= 4) {
    step.stage = stage;
    step.complete = true;
  }
  return step;
}

// A miss at stage 3 moves on to the fourth dot without starting over. A miss at any other stage
// goes back to stage 1 and turns the touch indicator off, as it may have come on at stage 3.
StageStep StepAfterTouch(uint32_t stage, bool hit) {
  if (hit) {
    StageStep step = AdvanceStep(stage);
    step.redraw = true;
    return step;
  }
  if (stage == 3) return {.stage = 4, .honk = true};
  return {.stage = 1, .honk = true, .redraw = true, .indicatorOff = true};
}

TouchJudgement JudgeCalibrationTouch(CalibrationReadings& readings, const CalibrationTargets& targets,
                                     const RawBounds& current, Dot raw, Dot startPoint, bool upsideDown) {
  const uint32_t stage = readings.stage;
  const uint32_t dotNumber = JudgedDot(stage, upsideDown);
  // A stage outside 1 to 4 gets a zero dot, which is not used: such a touch counts as a hit and
  // merely advances.
  const Dot dot = dotNumber >= 1 && dotNumber <= 4 ? targets.origins[dotNumber - 1] : Dot{};
  TouchJudgement judgement;
  bool hit = true;
  if (stage == 1 || stage == 2) {
    hit = CloseEnough(current, raw, dot, kUntrainedRawMissTolerance, targets.pixelSize);
    // The choice follows the dot judged, not the stage: the first dot's reading is always the
    // minimum. Upright, stage 1 fills minCorrection; upside down, stage 1 fills maxCorrection and
    // stage 2 minCorrection. CommittedBounds relies on this, as it pairs the minimum with the
    // first origin.
    if (hit) ((stage == 1) != upsideDown ? readings.minCorrection : readings.maxCorrection) = raw;
    // Stage 2 is entered by a hit at stage 1, so both readings are at hand here. A miss commits
    // nothing.
    if (hit && stage == 2)
      judgement.committed = CommittedBounds(readings.minCorrection, readings.maxCorrection, targets.origins[0],
                                            targets.origins[1], targets.box, targets.pixelSize);
  } else if (stage == 3 || stage == 4) {
    hit = CheckTouchHits(startPoint, dot);
  }
  judgement.step = StepAfterTouch(stage, hit);
  readings.stage = judgement.step.stage;
  return judgement;
}

// The pad's methods.

namespace {

constexpr CodeWord CalibrationPadCode(uint32_t slot) { return SystemCode(36400 + slot); }

bool There(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedObjectMethod(kCalibrationPadClass, self.Value(), operation, arguments);
}

uint32_t Stage(RAMReference self) { return ReadWordField(self, _CalibrationPad_stage_fixedOffset_); }

// A dot is stored as two adjacent words, h first and v four bytes after it.
Dot ReadDot(RAMReference self, uint32_t offset) {
  return {int32_t(ReadWordField(self, offset)), int32_t(ReadWordField(self, offset + 4))};
}
void WriteDot(RAMReference self, uint32_t offset, Dot dot) {
  WriteWordField(self, offset, uint32_t(dot.h));
  WriteWordField(self, offset + 4, uint32_t(dot.v));
}

CalibrationReadings ReadReadings(RAMReference self) {
  return {Stage(self), ReadDot(self, _CalibrationPad_minCorrection_h_fixedOffset_),
          ReadDot(self, _CalibrationPad_maxCorrection_h_fixedOffset_)};
}

void WriteReadings(RAMReference self, const CalibrationReadings& readings) {
  WriteWordField(self, _CalibrationPad_stage_fixedOffset_, readings.stage);
  WriteDot(self, _CalibrationPad_minCorrection_h_fixedOffset_, readings.minCorrection);
  WriteDot(self, _CalibrationPad_maxCorrection_h_fixedOffset_, readings.maxCorrection);
}

bool UpsideDown() {
  return There(iSystem) && (ObjectMethod(iSystem.Value(), kUpsideDownScreenOperation) & 0xFF) != 0;
}

void SetEverCalibrated() {
  if (iSystem.IsNil()) return;
  const uint32_t flags = System_Word(iSystem, SystemFields::flagsOffset);
  // The bit is defined within the top byte of the flags word, hence the shift by 24;
  // EverCalibrated shifts the other way. The other flags are kept.
  System_SetWord(iSystem, SystemFields::flagsOffset, flags | uint32_t(SystemFields::kEverCalibratedBit) << 24);
}

bool EverCalibrated() {
  return There(iSystem) &&
         (System_Word(iSystem, SystemFields::flagsOffset) >> 24 & SystemFields::kEverCalibratedBit) != 0;
}

// Every touch made while the pad is up is its own: none is left for the
// views under it.
void EmptyInputQueue() {
  if (There(iInputQueue)) ObjectMethod(iInputQueue.Value(), kInputQueueClearOperation);
}

// The system's random numbers take the time of each calibration touch.
void SeedFromTouch() { SeedRandomFromLocalTime(); }

CalibrationTargets Targets(RAMReference self) {
  CalibrationTargets targets{};
  // The answer can be ignored because the origins are cleared when the list cannot be read, and
  // CommittedBounds gives no bounds for such dots.
  CalibrationPad_TargetOrigins(self, targets.origins);
  Viewable_ContentBox(self, &targets.box);
  targets.pixelSize = CalibrationPixelSize();
  return targets;
}

void RedrawContent(RAMReference self) {
  ObjectMethod(self.Value(), operation_DirtyContent);
  RedrawNow();
}

}  // namespace

bool CalibrationPad_TargetOrigins(RAMReference self, Dot (&origins)[4]) {
  // Clearing first means that every early return leaves four zero dots, never undefined ones.
  for (Dot& dot : origins) dot = {};
  const RAMReference list = ReadReferenceField(self, _CalibrationPad_targetOrigins_fixedOffset_);
  if (!There(list) || !Object_Implements(list, kFixedListClass)) return false;
  // Four dots of two words each, whether the list holds dots or words.
  const uint32_t stride = uint32_t(ObjectMethod(list.Value(), operation_Stride));
  // The 32 bytes must be a whole number of elements: a stride of 8 gives 4 dots and a stride of 4
  // gives 8 words, while 12 is refused. This also keeps the read within the buffer below.
  if (stride == 0 || sizeof origins % stride != 0) return false;
  const uint32_t elements = uint32_t(sizeof origins) / stride;
  if (FixedList_Count(list) < elements) return false;
  // The elements as the list keeps them: words with their most
  // significant byte first.
  uint8_t bytes[32] = {};
  FixedList_ElementsAt(list, 1, elements, bytes);
  const auto word = [&bytes](int i) {
    const uint8_t* b = bytes + 4 * i;
    // Bytes 00 00 14 00 give 5120, and FF FF FF 00 give -256. The shifts are done unsigned and
    // converted last.
    return int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
  };
  for (int i = 0; i < 4; ++i) origins[i] = {word(2 * i), word(2 * i + 1)};
  return true;
}

RawBounds CurrentRawBounds() {
  const TouchCalibration c = CurrentTouchCalibration();
  return {{int32_t(c.horizontalMin), int32_t(c.verticalMin)}, {int32_t(c.horizontalMax), int32_t(c.verticalMax)}};
}

// Each axis falls back to 256 units when there is no canvas or its answer is not positive, so
// callers can divide by the result.
Dot CalibrationPixelSize() {
  PixelDot size{256, 256};
  if (There(screenCanvas)) ObjectMethod(screenCanvas.Value(), kPixelSizeOperation, Arguments(&size));
  return {size.h > 0 ? size.h : 256, size.v > 0 ? size.v : 256};
}

void CalibrationPad_SetStage(RAMReference self, uint32_t stage) {
  Dot origins[4];
  CalibrationPad_TargetOrigins(self, origins);
  const RAMReference target = ReadReferenceField(self, _CalibrationPad_target_fixedOffset_);
  if (stage >= 1 && stage <= 4 && There(target)) {
    const Dot dot = origins[stage - 1];
    // The stage field still holds the previous stage here. From 0 the target is placed directly,
    // and from a later stage it hops to the new dot; writing the field before this line would lose
    // that difference.
    ObjectMethod(target.Value(), Stage(self) == 0 ? operation_SetOrigin : operation_Hop, Arguments(HostWord(&dot)));
  }
  WriteWordField(self, _CalibrationPad_stage_fixedOffset_, stage);
}

// Answers true when calibration is complete, and then leaves the stage and the target alone.
bool CalibrationPad_AdvanceStage(RAMReference self) {
  const StageStep step = AdvanceStep(Stage(self));
  if (step.indicatorOn) TouchInput_EnableTouchIndicator();
  if (step.complete) return true;
  Intrinsic(IntrinsicNumber(intrinsic_SetStage), self.Value(), Arguments(step.stage));
  return false;
}

void CalibrationPad_Calibrate(RAMReference self) {
  // While recorded input is being played, the pad is not put up at all.
  if (There(iCurrentTouchInput) && Object_Implements(iCurrentTouchInput, kRecordedInputClass)) return;
  // Stage 0 makes the AdvanceStage below arrive at stage 1, with the target placed at its dot
  // instead of hopping there from an earlier run.
  WriteWordField(self, _CalibrationPad_stage_fixedOffset_, 0);
  TouchInput_DisableTouchIndicator();
  {
    // Dirtying is suspended while the pad is sized, shown and set to its first stage. The scope
    // must close before DirtyShow, which marks the pad for the redraw that follows.
    windows_scopes::SuspendedDontDirtyLevel suspended;
    Box screen{};
    if (There(iScreen)) Viewable_ContentBox(iScreen, &screen);
    ObjectMethod(self.Value(), operation_SetContentBox, Arguments(HostWord(&screen)));
    ObjectMethod(self.Value(), operation_Appear);
    ObjectMethod(self.Value(), operation_AdvanceStage);
    if (!iTouchTool.IsNil()) iCurrentTool = iTouchTool;
  }
  ObjectMethod(self.Value(), operation_DirtyShow);
  RedrawContent(self);
  EmptyInputQueue();
}

RAMReference CalibrationPad_Touch(RAMReference self, RAMReference touchInput) {
  Dot raw{}, start{};
  ObjectMethod(touchInput.Value(), kRawStartPointOperation, Arguments(HostWord(&raw)));
  ObjectMethod(touchInput.Value(), kStartPointOperation, Arguments(HostWord(&start)));
  CalibrationReadings readings = ReadReadings(self);
  // Judging overwrites readings.stage, so the stage at which the touch was made is saved first.
  const uint32_t stage = readings.stage;
  const TouchJudgement judgement =
      JudgeCalibrationTouch(readings, Targets(self), CurrentRawBounds(), raw, start, UpsideDown());
  if (stage >= 1 && stage <= 3) SeedFromTouch();
  // The new readings are stored with the old stage, because AdvanceStage steps on from the stored
  // one. After a hit at stage 1, storing the judged stage 2 would make it go on to 3 and skip the
  // second dot.
  WriteReadings(self, {stage, readings.minCorrection, readings.maxCorrection});
  // The commit comes before the step to stage 3, so the check there is made with the new bounds in
  // force.
  if (judgement.committed) CommitCalibration(*judgement.committed);
  const StageStep& step = judgement.step;
  bool complete = false;
  if (step.honk) {
    Intrinsic(system_services::kHonkIntrinsic);
    if (step.indicatorOff) TouchInput_DisableTouchIndicator();
    // After a miss the judged stage, 1 or 4, is set directly, since AdvanceStage could not reach
    // it.
    Intrinsic(IntrinsicNumber(intrinsic_SetStage), self.Value(), Arguments(step.stage));
    if (step.redraw) RedrawContent(self);
  } else {
    const RAMReference sound = ReadReferenceField(self, _Viewable_sound_fixedOffset_);
    if (There(sound)) ObjectMethod(sound.Value(), system_services::kPlaySoundOperation);
    complete = (ObjectMethod(self.Value(), operation_AdvanceStage) & 0xFF) != 0;
    RedrawContent(self);
  }
  if (complete) {
    ObjectMethod(self.Value(), operation_Unlink);
    // This flag is what ReinitializeClass asks for before it restores anything, so a calibration
    // that was never completed is not restored there.
    SetEverCalibrated();
  }
  EmptyInputQueue();
  return self;
}

void CalibrationPad_Draw(RAMReference self) {
  Inherited(self, operation_Draw);
  const uint32_t stage = Stage(self);
  if (stage == 0 || !There(iCalibrationMessage)) return;
  const RAMReference style(uint32_t(ObjectMethod(self.Value(), operation_TextStyle, Arguments(uint32_t(-2)))));
  if (!There(style)) return;
  Box box{};
  Viewable_BoundsBox(self, &box);
  const Dot pixel = CalibrationPixelSize();
  const int32_t height = TextStyle_Ascent(style) + TextStyle_Descent(style);
  Dot at{};
  // The message keeps clear of the target in each stage. At stage 1 it starts 23 pixels from the
  // left edge, near the top; at stage 2 its own width is subtracted, so that it ends 24 pixels
  // from the right edge, near the bottom. Later stages place it by the pad's relative origin.
  if (stage == 1) {
    at = {box.left + 23 * pixel.h, box.top + height + 50 * pixel.v};
  } else if (stage == 2) {
    at = {box.right - 24 * pixel.h - TextWidthInStyle(iCalibrationMessage, style), box.bottom - 52 * pixel.v};
  } else {
    Dot origin{};
    ObjectMethod(self.Value(), operation_RelativeOrigin, Arguments(HostWord(&origin)));
    at = {23 * pixel.h, origin.v + 24 * pixel.v + height};
  }
  PaintText(iCalibrationMessage, &at, style);
}

void CalibrationPad_ConstrainToolTarget(RAMReference self, RAMReference touchInput, RAMReference* tool,
                                        RAMReference* target) {
  // The inherited method may choose the tool, but its target is then replaced by the pad, so the
  // touch goes to the pad wherever it lands.
  Inherited(self, operation_ConstrainToolTarget, Arguments(touchInput.Value(), HostWord(tool), HostWord(target)));
  *target = Object_DirectID(self);
}

void CalibrationPad_AboutToHide(RAMReference self) {
  Inherited(self, operation_AboutToHide);
  // Touches still waiting when the pad goes away are dropped, so they do not reach the views
  // behind it.
  FlushTouches();
}

void CalibrationPad_ReinitializeClass() {
  if (!EverCalibrated() || !There(iCalibrationPad)) return;
  // The server class is reinitialized first, so that the bounds set below are the last word.
  ClassMethod(kTouchscreenServerClass, kReinitializeClassOperation);
  const RAMReference pad = Object_DirectID(iCalibrationPad);
  const CalibrationReadings readings = ReadReadings(pad);
  const CalibrationTargets targets = Targets(pad);
  const std::optional<RawBounds> bounds = CommittedBounds(readings.minCorrection, readings.maxCorrection,
                                                          targets.origins[0], targets.origins[1], targets.box,
                                                          targets.pixelSize);
  // Each maximum must lie above its minimum. Equal readings, such as two zeros, yield equal bounds
  // and fail this test.
  const auto usable = [](const RawBounds& b) { return b.max.h > b.min.h && b.max.v > b.min.v; };
  if (bounds && usable(*bounds)) {
    CommitCalibration(*bounds);
    return;
  }
  // Readings that were never taken, or that the restart did not keep, give
  // bounds with no span, which would pin every touch to one edge: the
  // bounds the last calibration kept in the vault are put in force instead.
  const VaultRecord copy = VaultWorkingCopy();
  ReadVaultFields(copy);
  // CommitCalibration sets this flag together with the four sides; without it the kept values are
  // not used.
  if (!copy.Flag1(VaultRecord::calibrationValid)) return;
  const RawBounds kept{{copy.Calibration(0), copy.Calibration(1)}, {copy.Calibration(2), copy.Calibration(3)}};
  if (usable(kept)) CommitCalibration(kept);
}

namespace {

using namespace graphics_routines;

// Each row ties an operation to a code slot, and the name table below repeats the slots, so a
// changed number must change in both. AutoMove is answered by doing nothing, which leaves the pad
// in place, and KeepFrontmost answers yes.
constexpr GraphicsRoutine kOperations[] = {
    {operation_AboutToHide.Value(), CalibrationPadCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CalibrationPad_AboutToHide(Ref(s));
       return 0;
     }},
    {operation_Draw.Value(), CalibrationPadCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CalibrationPad_Draw(Ref(s));
       return 0;
     }},
    {operation_AutoMove.Value(), CalibrationPadCode(2), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_Touch.Value(), CalibrationPadCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return CalibrationPad_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_ConstrainToolTarget.Value(), CalibrationPadCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CalibrationPad_ConstrainToolTarget(Ref(s), Ref(a.words[0]), P<RAMReference>(a.words[1]),
                                          P<RAMReference>(a.words[2]));
       return 0;
     }},
    {operation_KeepFrontmost.Value(), CalibrationPadCode(5), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_Calibrate.Value(), CalibrationPadCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CalibrationPad_Calibrate(Ref(s));
       return 0;
     }},
    {operation_AdvanceStage.Value(), CalibrationPadCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CalibrationPad_AdvanceStage(Ref(s)) ? 1 : 0; }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"CalibrationPad_AboutToHide", CalibrationPadCode(0)},
    {"CalibrationPad_Draw", CalibrationPadCode(1)},
    {"CalibrationPad_AutoMove", CalibrationPadCode(2)},
    {"CalibrationPad_Touch", CalibrationPadCode(3)},
    {"CalibrationPad_ConstrainToolTarget", CalibrationPadCode(4)},
    {"CalibrationPad_KeepFrontmost", CalibrationPadCode(5)},
    {"CalibrationPad_Calibrate", CalibrationPadCode(6)},
    {"CalibrationPad_AdvanceStage", CalibrationPadCode(7)},
    {"CalibrationPad_ReinitializeClass", CalibrationPadCode(8)},
    {"CalibrationPad_CloseEnough", CalibrationPadCode(9)},
    {"CalibrationPad_SetStage", CalibrationPadCode(10)},
};

ArgumentWord ReinitializeClassRoutine(ArgumentWord, const ArgumentWords&, uint32_t) {
  CalibrationPad_ReinitializeClass();
  return 0;
}

// CloseEnough (raw, dot, tolerance) against the current calibration.
ArgumentWord CloseEnoughRoutine(ArgumentWord raw, const ArgumentWords& a, uint32_t) {
  // The routine is called without an object: the receiver word carries the pointer to the raw
  // point, and the argument words hold the pointer to the dot and the tolerance.
  return CloseEnough(CurrentRawBounds(), *P<const Dot>(raw), *P<const Dot>(a.words[0]), int32_t(a.words[1]),
                     CalibrationPixelSize())
             ? 1
             : 0;
}

ArgumentWord SetStageRoutine(ArgumentWord pad, const ArgumentWords& a, uint32_t) {
  CalibrationPad_SetStage(Ref(pad), uint32_t(a.words[0]));
  return 0;
}

// The message is an object of the system image (CalibrationObjects.odef);
// the windows' routines enter the pad itself.
const ImageIndexical kIndexicals[] = {
    {"iCalibrationMessage", &iCalibrationMessage},
};

}  // namespace

std::span<const SystemMethod> CalibrationPadOperations() { return kMethods; }

void EnterCalibrationPadRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  // Slots 8 to 10 have no row in the operation table, so they are registered one by one under the
  // slots the name table gives them.
  NativeCodeTable::RegisterSystemRoutine(CalibrationPadCode(8), &ReinitializeClassRoutine);
  NativeCodeTable::RegisterSystemRoutine(CalibrationPadCode(9), &CloseEnoughRoutine);
  NativeCodeTable::RegisterSystemRoutine(CalibrationPadCode(10), &SetStageRoutine);
  RegisterImageIndexicals(kIndexicals);
}
