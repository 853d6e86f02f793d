#include "Applications/ControlPanel/CalibrationPad.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

// One axis of the expected reading; 64 bits, as a raw span times a dot in
// view units can pass 2^31 for readings inside the converter's range.
int32_t ExpectedAxis(int32_t min, int32_t max, int32_t dot, int32_t pixels, int32_t pixelSize) {
  const int64_t extent = int64_t(pixels) * pixelSize;
  if (extent <= 0) return min;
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
  const int64_t k = (int64_t(maxReading) - minReading) * (int64_t(pixelSize) * 1024) / (int64_t(o2) - o1);
  const int64_t min = minReading - ((int64_t(o1) - low) * k / pixelSize) / 1024;
  const int64_t max = maxReading - ((int64_t(o2) - high) * k / pixelSize) / 1024;
  return {int32_t(min), int32_t(max)};
}

}  // namespace

Dot ExpectedRawPoint(const RawBounds& bounds, Dot dot, Dot pixelSize) {
  return {ExpectedAxis(bounds.min.h, bounds.max.h, dot.h, kCalibrationScreenColumns, pixelSize.h),
          ExpectedAxis(bounds.min.v, bounds.max.v, dot.v, kCalibrationScreenRows, pixelSize.v)};
}

bool CloseEnough(const RawBounds& bounds, Dot raw, Dot dot, int32_t tolerance, Dot pixelSize) {
  const Dot expected = ExpectedRawPoint(bounds, dot, pixelSize);
  return Distance(raw.h, expected.h) <= tolerance && Distance(raw.v, expected.v) <= tolerance;
}

bool CheckTouchHits(Dot point, Dot dot) {
  return Distance(point.h, dot.h) <= kCheckTolerance && Distance(point.v, dot.v) <= kCheckTolerance;
}

std::optional<RawBounds> CommittedBounds(Dot minReading, Dot maxReading, Dot o1, Dot o2, const Box& box,
                                         Dot pixelSize) {
  if (o1.h == o2.h || o1.v == o2.v || pixelSize.h <= 0 || pixelSize.v <= 0) return std::nullopt;
  const Axis h = CommitAxis(minReading.h, maxReading.h, o1.h, o2.h, box.left, box.right, pixelSize.h);
  const Axis v = CommitAxis(minReading.v, maxReading.v, o1.v, o2.v, box.top, box.bottom, pixelSize.v);
  return RawBounds{{h.min, v.min}, {h.max, v.max}};
}

void CommitCalibration(const RawBounds& bounds) {
  const int32_t values[4] = {bounds.min.h, bounds.min.v, bounds.max.h, bounds.max.v};
  const OperationNumber setters[4] = {boot_services::kSetHorizontalMinOperation, boot_services::kSetVerticalMinOperation,
                                      boot_services::kSetHorizontalMaxOperation, boot_services::kSetVerticalMaxOperation};
  if (!iTouchServer.IsNil() && Object_HasObject(iTouchServer.Value()))
    for (int i = 0; i < 4; ++i) ObjectMethod(iTouchServer.Value(), setters[i], Arguments(uint32_t(values[i])));
  const VaultRecord copy = VaultWorkingCopy();
  ReadVaultFields(copy);
  for (uint32_t side = 0; side < 4; ++side) copy.SetCalibration(side, values[side]);
  copy.SetFlag1(VaultRecord::calibrationValid, true);
  WriteVaultFields(copy);
  System_CommitAllChangesSoon(kSystemClass);
}

uint32_t JudgedDot(uint32_t stage, bool upsideDown) {
  if (!upsideDown) return stage;
  if (stage == 1) return 2;
  if (stage == 2) return 1;
  return stage;
}

StageStep AdvanceStep(uint32_t stage) {
  const uint32_t next = stage + 1;
  StageStep step{.stage = next, .indicatorOn = next == 3};
  if (next >= 4) {
    step.stage = stage;
    step.complete = true;
  }
  return step;
}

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
  const Dot dot = dotNumber >= 1 && dotNumber <= 4 ? targets.origins[dotNumber - 1] : Dot{};
  TouchJudgement judgement;
  bool hit = true;
  if (stage == 1 || stage == 2) {
    hit = CloseEnough(current, raw, dot, kUntrainedRawMissTolerance, targets.pixelSize);
    if (hit) ((stage == 1) != upsideDown ? readings.minCorrection : readings.maxCorrection) = raw;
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
