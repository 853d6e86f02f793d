// RenderServer (class 591, an Actor): draws one print job.
//   Init               stores the job; a stack of 8192 bytes, priority 100
//   Main               Render(target, job) into new canvases (a second one
//                      to turn the bands of a landscape job), then the end
//                      word; a failure other than iServerAborted aborts the
//                      print server
//   Abort              FailSoon(self, iServerAborted)
//   IndexicalForActor  iCurrentCard is the job's current card substitute;
//                      every other indexical is itself
//   Finalize           aborts the print server while the link is still set
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "RenderServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kRenderServerClass{591};
namespace render_server_fields {
inline constexpr uint32_t kPrintJob = _RenderServer_printJob_fixedOffset_;
inline constexpr uint32_t kCanvas = _RenderServer_canvas_fixedOffset_;
inline constexpr uint32_t kRotatedCanvas = _RenderServer_rotatedCanvas_fixedOffset_;
inline constexpr uint32_t kPrintServer = _RenderServer_printServer_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_RenderServer_fixedOffset_ + _RenderServer_leafSize_) / 4;
}  // namespace render_server_fields
inline constexpr uint32_t kRenderServerStackSize = 8192;
inline constexpr int16_t kRenderServerPriority = 100;

struct NewRenderServerParameters {
  RAMReference printJob;
};

void RenderServer_Init(RAMReference self, const NewRenderServerParameters* parameters);
void RenderServer_Main(RAMReference self);
void RenderServer_Abort(RAMReference self);
RAMReference RenderServer_IndexicalForActor(RAMReference self, RAMReference indexical);
void RenderServer_Finalize(RAMReference self);

void InstallRenderServerRoutines();
