// The calibration pad (class 1136, a Window): a window over the whole
// screen that shows a target at four places in turn. The first two touches
// are read raw and give the converter's readings at the screen's edges; the
// next touch (and, after a miss, one more) checks the new calibration with
// an ordinary calibrated touch.
//
// The pad's arithmetic and its stage table come first, which the pad's
// methods and the tests share: the raw reading the current calibration
// expects at a dot, the miss rule, the bounds a pair of readings commits,
// and where a judged touch takes the stage. The methods follow.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr uint32_t kCalibrationPadClassNumber = 1136;

// How far, in raw units on each axis, a calibration touch may land from the
// reading the current calibration expects at the target.
inline constexpr int32_t kUntrainedRawMissTolerance = 175;
// How far, in view units on each axis, a checking touch may land from the
// target.
inline constexpr int32_t kCheckTolerance = 2560;
// The screen the pad covers, in pixels.
inline constexpr int32_t kCalibrationScreenColumns = 480;
inline constexpr int32_t kCalibrationScreenRows = 320;

// Raw readings at the screen's left and top edges (min) and right and
// bottom edges (max).
struct RawBounds {
  Dot min;
  Dot max;

  friend constexpr bool operator==(const RawBounds&, const RawBounds&) = default;
};

// The raw reading the bounds expect at a dot of view units, with pixels of
// pixelSize view units: d x (max - min) / (pixels x pixel size) + min on
// each axis, truncating.
Dot ExpectedRawPoint(const RawBounds& bounds, Dot dot, Dot pixelSize);

// True when the raw reading lies within the tolerance of what the bounds
// expect at the dot, on both axes.
bool CloseEnough(const RawBounds& bounds, Dot raw, Dot dot, int32_t tolerance, Dot pixelSize);

// True when a calibrated point lies within kCheckTolerance of the dot.
bool CheckTouchHits(Dot point, Dot dot);

// The bounds that two raw readings commit: minReading taken at dot o1 and
// maxReading at dot o2, the pad's content box and the pixel size. Each
// division truncates toward zero. Nothing when the two dots share a
// coordinate or the pixel size is not positive (the mapping would divide
// by zero).
std::optional<RawBounds> CommittedBounds(Dot minReading, Dot maxReading, Dot o1, Dot o2, const Box& box,
                                         Dot pixelSize);

// Puts committed bounds in force and keeps them: hands them to the touch
// server (iTouchServer, when there is one) in the order h min, v min,
// h max, v max, stores them as the vault's calibration with
// calibrationValid set, and asks for the changes to be committed soon.
void CommitCalibration(const RawBounds& bounds);

// The dot (1 to 4) that a touch at a stage is judged against: the stage's
// own, except that on an upside-down screen stages 1 and 2 use each other's.
uint32_t JudgedDot(uint32_t stage, bool upsideDown);

// Where a judged touch takes the pad.
struct StageStep {
  uint32_t stage = 0;        // the stage afterwards (unchanged when complete)
  bool honk = false;         // the error honk (a miss)
  bool redraw = false;       // the content is marked dirty and drawn at once
  bool indicatorOn = false;  // the touch indicator is switched back on
  bool indicatorOff = false; // the touch indicator is switched off
  bool complete = false;     // calibration done: the pad closes

  friend constexpr bool operator==(const StageStep&, const StageStep&) = default;
};

// AdvanceStage's rule: the next stage, the indicator back on at 3, and done
// from 4 on (the stage then stays as it was).
StageStep AdvanceStep(uint32_t stage);

// A touch at a stage, a hit or a miss: a miss at stage 3 goes to stage 4
// without redrawing; any other miss switches the indicator off and goes
// back to stage 1; a hit advances.
StageStep StepAfterTouch(uint32_t stage, bool hit);

// The pad's readings and stage, as its fields keep them.
struct CalibrationReadings {
  uint32_t stage = 0;
  Dot minCorrection{};  // the reading at the first dot
  Dot maxCorrection{};  // the reading at the second dot
};

// Where the pad shows its targets: the four dots of the stages, its content
// box and the screen's pixel size, all in view units.
struct CalibrationTargets {
  Dot origins[4];
  Box box;
  Dot pixelSize;
};

// One touch judged: where it takes the stage, and the bounds it commits
// (a hit at stage 2 only).
struct TouchJudgement {
  StageStep step;
  std::optional<RawBounds> committed;
};

// Judges a touch with its raw and calibrated start points against the
// current bounds and moves the readings' stage on. Stages 1 and 2 compare
// the raw point with what the current bounds expect at the dot (upside
// down, at each other's dot, the reading then kept as the other
// correction), and a hit at stage 2 commits the two readings; stages 3 and
// 4 check the calibrated point.
TouchJudgement JudgeCalibrationTouch(CalibrationReadings& readings, const CalibrationTargets& targets,
                                     const RawBounds& current, Dot raw, Dot startPoint, bool upsideDown);

// The pad's methods (class 1136). Each reads and writes the pad's fields
// and calls the arithmetic above.
inline constexpr ClassNumber kCalibrationPadClass{kCalibrationPadClassNumber};

// The pad's message (the pad itself, iCalibrationPad, is the windows').
extern RAMReference iCalibrationMessage;

// The dots of the four stages, read from the pad's targetOrigins.
bool CalibrationPad_TargetOrigins(RAMReference self, Dot (&origins)[4]);
// The current calibration's bounds, as the touch converter maps with them.
RawBounds CurrentRawBounds();
// The screen canvas's pixel size in view units (256 each when unknown).
Dot CalibrationPixelSize();

void CalibrationPad_Calibrate(RAMReference self);
RAMReference CalibrationPad_Touch(RAMReference self, RAMReference touchInput);
bool CalibrationPad_AdvanceStage(RAMReference self);
void CalibrationPad_SetStage(RAMReference self, uint32_t stage);
void CalibrationPad_Draw(RAMReference self);
void CalibrationPad_ConstrainToolTarget(RAMReference self, RAMReference touchInput, RAMReference* tool,
                                        RAMReference* target);
void CalibrationPad_AboutToHide(RAMReference self);
void CalibrationPad_ReinitializeClass();

std::span<const SystemMethod> CalibrationPadOperations();
// The pad's routines, intrinsics and the indexicals it reads from the image.
void EnterCalibrationPadRoutines();
