// The redraw engine. Views never draw when they change: a change records a
// dirty box (an area and the view drawing must start from) in a table of
// eight entries, and RedrawNow later draws every recorded box into the
// buffer canvas, back to front through the tree and clipped to each view's
// content, then copies the union of what changed to the screen in one
// blit. Each box starts from the deepest view that is opaque over it (its
// depth); nil means the back of the whole screen (full depth).
//
// A window that buffers behind has the pixels under it kept in the drag
// buffer while it shows, so that hiding it puts them back instead of
// drawing what lay behind.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// The modes of a dirtying request.
inline constexpr uint32_t kDrawNormal = 0;
inline constexpr uint32_t kDrawHide = 1;
inline constexpr uint32_t kDrawShow = 2;

inline constexpr uint32_t kMaxDirtyBoxes = 8;

// One collected box. depth nil: full depth. show: made by a drawShow of the
// depth view, whose full redraw would start at opaqueDepth.
struct DirtyEntry {
  uint32_t depth = 0;
  uint8_t show = 0;
  uint32_t opaqueDepth = 0;
  Box box;

  friend constexpr bool operator==(const DirtyEntry&, const DirtyEntry&) = default;
};

// The state of one redraw.
struct DrawDirtyInfo {
  uint8_t forRedraw = 0;
  uint8_t drewBehind = 0;
  uint8_t first = 0;
  uint8_t fullBoxDrawn = 0;
  uint8_t drawing = 0;
  uint8_t outOfMemory = 0;
  uint32_t numDirtyBoxes = 0;
  uint32_t numFullDepthDirtyBoxes = 0;
  DirtyEntry dirtyBoxes[kMaxDirtyBoxes];
  Box* drawBox = nullptr;
  const Box* within = nullptr;
  RAMReference topLevelClip;
};

// One level of the drawing walk.
struct DrawDirtyClipInfo {
  RAMReference container;
  RAMReference contentClip;
  DrawDirtyClipInfo* superClipInfo = nullptr;
  DrawDirtyClipInfo* subClipInfo = nullptr;
};

// The don't-dirty level of the running actor.
void DontDirty();
void DoDirty();
bool ShouldDirty();

// No dirty box is kept for a while: DontDirty, and DoDirty at the scope's end.
class DirtyingSuspended {
 public:
  DirtyingSuspended() { DontDirty(); }
  ~DirtyingSuspended() { DoDirty(); }
  DirtyingSuspended(const DirtyingSuspended&) = delete;
  DirtyingSuspended& operator=(const DirtyingSuspended&) = delete;
};

void ConsiderDirtyBox(RAMReference view, const Box* box, uint32_t mode);
void AccumulateDirtyBox(const Box& box, RAMReference depth, uint8_t show, RAMReference opaqueDepth);
void UnionSameDepthBoxes(bool onlyIfOverlapping);
void GetDirtyBoxes(DrawDirtyInfo* info);
void DrawDirty(DrawDirtyInfo* info, DrawDirtyClipInfo* level);
bool CheckWithin(RAMReference view, Box* box, const Box* within);
void RedrawNowOffscreenCommon(RAMReference canvas, RAMReference container, const Box* within);
void RedrawNow();
void DirtyScreenBox(const Box* box);
void CopyPixelsToScreen(RAMReference canvas, const Box& box);
void CopyBoxPixels(RAMReference destination, RAMReference source, const Box& box);
void CopyBufferToScreen(RAMReference path);
void DirtyAll();
RAMReference GrabDragBuffer(const Box* box);
void DrawEngine(RAMReference view, bool forRedraw);
void SetFilledScreenTestRequest(uint32_t mode);
// The touches waiting now are not to be acted on: the next RedrawNow
// empties the input queue when it ends.
void FlushTouches();
bool TouchesToFlush();

// Blends a row-major run of pixels: every other pixel of the destination
// takes the source's, in a checkerboard tied to the row's parity.
void GhostBlit(Address source, Address destination, uint32_t sourceRow, uint32_t destinationRow, uint32_t width,
               uint32_t height, uint32_t power, bool oddRow);
// The mask GhostBlit starts an even row with, by pixel power.
uint32_t GhostBlitMask(uint32_t power);

// The table and the engine's state (for checks and tests).
uint32_t NumDirtyBoxes();
uint32_t NumFullDepthDirtyBoxes();
DirtyEntry DirtyBoxAt(uint32_t index);
void ClearDirtyBoxes();
// Takes the area out of every box of the table (a box it covers goes).
void SubtractFromDirtyBoxes(const Box& area);
Box ScreenDirtyBox();
void SetScreenDirtyBox(const Box& box);
RAMReference RedrawNowSemaphore();
void SetRedrawNowSemaphore(RAMReference semaphore);
struct SaveBehindState {
  RAMReference savingBehind;
  Box bounds;
  bool bitsAreNew;
  bool hiding;
  Box hidingBounds;
  RAMReference next;
};
SaveBehindState SaveBehind();
// The saved background is not to be put back (it is there already).
void StopPuttingBackTheBackground();
uint32_t FilledScreenTestMode();
// Clears the whole engine state (a test's fresh start).
void ResetRedrawEngine();

std::span<const GraphicsRoutine> RedrawEngineOperations();
std::span<const GraphicsRoutine> RedrawEngineIntrinsics();
void EnterRedrawEngineRoutines();
