// PaintTextInBox of a plain, left-aligned label that fits its box: the
// quick path straight to the canvas, measured beside the same label
// right-aligned in a box of exactly its width, which draws the same pixels
// through a transient one-line formatter and its clipped drawing (the slow
// path). The goal: the quick path takes less than half the slow path's
// time. Both draw with the booted system image's 12-point Book font into
// a 2-bit pixel map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Common/SideBySide.h"
#include "Environments/Windows/BootedImage.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

// The label, where the collections the benchmark runs see it.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gLabel;

RAMReference NewMap(int32_t width, int32_t height) {
  const RAMReference map = Object_NewTransient(kPixelMapClass, 0);
  const Box box{0, 0, Px(width), Px(height)};
  const PixelDot resolution{256, 256};
  PixelMap_AllocPixels(map, &box, &resolution, 2, nilObject, kPixelsClass);
  return map;
}

// The map's pixel bytes.
std::vector<uint8_t> Bytes(RAMReference map) {
  const PixelMapRecord f = ReadPixelMapFields(map);
  const PixelHandle handle = ReadPixelsOf(f.portPixels, nullptr);
  const Address pixels = BeginReadPixels(handle.buffer, handle.offset);
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < 30u * f.portRow; ++i) bytes.push_back(Board::Load8(pixels + i));
  EndReadPixels(handle.buffer);
  return bytes;
}

void BM_PaintTextInBoxQuickAgainstSlowPath(benchmark::State& state) {
  if (!bench::BootLinkedImageOnce().empty()) {
    state.SkipWithError(bench::BootLinkedImageOnce().c_str());
    return;
  }
  const std::u16string label = u"Tuesday 12";
  // A lasting text (a new text is an ephemeral one, and the rounds recycle
  // the ephemerals).
  const RAMReference text = gLabel = Object_NewTransient(kTextClass, 0);
  ReplaceTextWithCharacters(text, label.data(), uint32_t(label.size()));
  const int32_t width = TextWidthInStyle(text, iBook12);
  const Box box{Px(4), Px(4), Px(4) + width, Px(24)};
  const RAMReference savedClip = SetCurrentClip(nilObject);
  // Both sides draw the same pixels, and some.
  const RAMReference quick = NewMap(120, 30), slow = NewMap(120, 30);
  SetCurrentCanvas(quick);
  PaintTextInBox(text, &box, iBook12, kLeftAlignment);
  SetCurrentCanvas(slow);
  PaintTextInBox(text, &box, iBook12, kRightAlignment);
  const std::vector<uint8_t> quickBytes = Bytes(quick);
  if (quickBytes != Bytes(slow) || std::count(quickBytes.begin(), quickBytes.end(), 0) == int64_t(quickBytes.size())) {
    state.SkipWithError("the two paths do not draw the same label");
    return;
  }
  const RAMReference savedCanvas = SetCurrentCanvas(NewMap(120, 30));
  // Outside the timed part: the slow path's clips are working paths, given
  // back as after an input, and the locators of the objects it destroys
  // are reclaimed by a collection now and then, as the system's
  // housekeeping timer would.
  uint32_t rounds = 0;
  auto setUp = [&rounds] {
    RecycleCurrentActorEphemerals();
    if (++rounds % 512 == 0) DeallocateGarbage();
  };
  bench::SideBySideWithSetUp(
      state, 1, 0.5, setUp,
      [&] { PaintTextInBox(text, &box, iBook12, kRightAlignment); },
      [&] { PaintTextInBox(text, &box, iBook12, kLeftAlignment); });
  if (HasText_TextLength(text) != label.size()) state.SkipWithError("the label was lost");
  gLabel = nilObject;
  SetCurrentClip(savedClip);
  SetCurrentCanvas(savedCanvas);
}

BENCHMARK(BM_PaintTextInBoxQuickAgainstSlowPath)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
