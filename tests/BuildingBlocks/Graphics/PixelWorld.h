// What the pixel-map tests share: a path world with the pixel classes
// defined over their routines (Canvas with its shapes and intrinsics,
// PixelMap, the indirect and upside-down maps and the five storage classes), helpers that send the maps' operations, and the
// screen set up as the boot will: a 480 x 320 map at resolution 256 and
// depth 2 over the frame buffer, and a buffer canvas aligned with it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/FlipAndRotate.h"
#include "BuildingBlocks/Graphics/FloodFill.h"
#include "BuildingBlocks/Graphics/ImagePixels.h"
#include "BuildingBlocks/Graphics/IndirectPixelMap.h"
#include "BuildingBlocks/Graphics/IndirectPixels.h"
#include "BuildingBlocks/Graphics/NonRelocatablePixels.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "BuildingBlocks/Graphics/ScreenPixels.h"
#include "BuildingBlocks/Graphics/ShrinkGray.h"
#include "BuildingBlocks/Graphics/UpsideDownPixelMap.h"
#include "Hardware/Basics/DisplayServer.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "PathWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "TestSupport/PicturePng.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// Joins the two lists and sorts by operation number, whatever order the tables are written in.
// std::sort promises no order among equal numbers, so a number should appear once across both
// lists.
inline std::vector<MethodEntry> EntriesOf(std::span<const SystemMethod> methods,
                                         std::span<const SystemMethod> more = {}) {
  std::vector<MethodEntry> entries;
  for (const SystemMethod& m : methods) entries.push_back(m.Entry());
  for (const SystemMethod& m : more) entries.push_back(m.Entry());
  std::sort(entries.begin(), entries.end(),
            [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
  return entries;
}

// The pixel map's own operations, the fills', the flood's, the flips' and
// the blitter's, in number order.
inline std::vector<MethodEntry> PixelMapEntries() {
  // begin and end come from separate calls, so the operation functions must answer views of one
  // lasting table. The blitter's list is joined by EntriesOf, which also does the sorting.
  std::vector<SystemMethod> methods(PixelMapOperations().begin(), PixelMapOperations().end());
  methods.insert(methods.end(), FillOperations().begin(), FillOperations().end());
  methods.insert(methods.end(), FloodFillOperations().begin(), FloodFillOperations().end());
  methods.insert(methods.end(), FlipAndRotateOperations().begin(), FlipAndRotateOperations().end());
  return EntriesOf(methods, BlitterOperations());
}

class PixelWorld : public PathWorld {
 protected:
  // Routines are installed and intrinsics entered first, then the classes are defined over them
  // and given their field sizes; tests can create objects once this has run. The default heap of
  // 0x80000 bytes is small enough for a test to exhaust with one large raster.
  explicit PixelWorld(uint32_t heapSize = 0x80000) : PathWorld(heapSize) {
    InstallPixelsRoutines();
    InstallNonRelocatablePixelsRoutines();
    InstallScreenPixelsRoutines();
    InstallIndirectPixelsRoutines();
    InstallImagePixelsRoutines();
    InstallPixelMapRoutines();
    InstallFillRoutines();
    InstallFloodFillRoutines();
    InstallFlipAndRotateRoutines();
    InstallShrinkGrayRoutines();
    EnterShrinkGrayIntrinsics(IntrinsicList());
    EnterFillIntrinsics(IntrinsicList());
    InstallBlitterRoutines();
    InstallCanvasRoutines();
    InstallIndirectPixelMapRoutines();
    InstallUpsideDownPixelMapRoutines();
    EnterCanvasIntrinsics(IntrinsicList());
    EnterPixelsIntrinsics(IntrinsicList());
    EnterPixelMapIntrinsics(IntrinsicList());
    EnterBlitterIntrinsics(IntrinsicList());
    auto& classes = world.classes;
    classes.DefineClass(kTestExceptionClass, {.precedence = {1}});
    classes.DefineClass(kCanvasClass, {.precedence = {1}, .operations = EntriesOf(CanvasOperations())});
    // precedence lists the classes that this one inherits from, nearest first and ending in 1;
    // kUpsideDownPixelMapClass further down names the indirect map, the pixel map, the canvas and
    // 1.
    classes.DefineClass(kPixelMapClass, {.precedence = {kCanvasClass.Value(), 1},
                                         .operations = PixelMapEntries()});
    // Sizing is a class operation, since it is asked of a storage class and not of an object; that
    // is why kPixelsClass carries a second list.
    classes.DefineClass(kPixelsClass, {.precedence = {1},
                                       .operations = EntriesOf(PixelsOperations()),
                                       .classOperations = EntriesOf(PixelsClassOperations())});
    classes.DefineClass(kNonRelocatablePixelsClass,
                        {.precedence = {1},
                         .operations = EntriesOf(NonRelocatablePixelsOperations()),
                         .classOperations = EntriesOf(NonRelocatablePixelsClassOperations())});
    classes.DefineClass(kScreenPixelsClass, {.precedence = {kNonRelocatablePixelsClass.Value(), 1},
                                             .operations = EntriesOf(ScreenPixelsOperations()),
                                             .classOperations = EntriesOf(ScreenPixelsClassOperations())});
    classes.DefineClass(kIndirectPixelsClass, {.precedence = {kPixelsClass.Value(), 1},
                                               .operations = EntriesOf(IndirectPixelsOperations())});
    classes.DefineClass(kImagePixelsClass, {.precedence = {790, kPixelsClass.Value(), 1},
                                            .operations = EntriesOf(ImagePixelsOperations())});
    classes.DefineClass(kIndirectPixelMapClass, {.precedence = {kPixelMapClass.Value(), kCanvasClass.Value(), 1},
                                                 .operations = EntriesOf(IndirectPixelMapOperations())});
    classes.DefineClass(kUpsideDownPixelMapClass, {.precedence = {kIndirectPixelMapClass.Value(), kPixelMapClass.Value(),
                                                                  kCanvasClass.Value(), 1},
                                                   .operations = EntriesOf(UpsideDownPixelMapOperations())});
    // The counts are in 4-byte words, so the byte sizes are divided by 4. A subclass gets its
    // whole field size and not just what it adds: kIndirectPixelMapClass has the same count as
    // kPixelMapClass.
    world.SetFixedWords(kIndirectPixelMapClass, PixelMapFields::size / 4);
    world.SetFixedWords(kUpsideDownPixelMapClass, kUpsideDownPixelMapFieldsSize / 4);
    world.SetFixedWords(kCanvasClass, 0);
    world.SetFixedWords(kPixelMapClass, PixelMapFields::size / 4);
    // No fixed fields: the pixels themselves lie in the object's extra space, whose size is the
    // pixel byte count.
    world.SetFixedWords(kPixelsClass, 0);
    world.SetFixedWords(kNonRelocatablePixelsClass, FixedPixelsFields::size / 4);
    world.SetFixedWords(kScreenPixelsClass, FixedPixelsFields::size / 4);
    world.SetFixedWords(kIndirectPixelsClass, IndirectPixelsFields::size / 4);
    world.SetFixedWords(kImagePixelsClass, 1);
  }

 public:
  // Sends an operation to an object, with unused argument words as 0. The answer is cut to 32
  // unsigned bits, so a caller expecting a negative number casts it back to int32_t.
  static uint32_t Ask(RAMReference object, OperationNumber operation, ArgumentWord a = 0, ArgumentWord b = 0,
                      ArgumentWord c = 0, ArgumentWord d = 0, ArgumentWord e = 0, ArgumentWord f = 0) {
    return uint32_t(ObjectMethod(object.Value(), operation, Arguments(a, b, c, d, e, f)));
  }
  // The first word travels apart from the others and need not be an object: the Begin intrinsics
  // accept 0 there.
  static uint32_t Call(IntrinsicNumber intrinsic, ArgumentWord first, ArgumentWord a = 0, ArgumentWord b = 0,
                       ArgumentWord c = 0, ArgumentWord d = 0, ArgumentWord e = 0) {
    return uint32_t(Intrinsic(intrinsic, first, Arguments(a, b, c, d, e)));
  }

  // The map has nil pixels and a row of 0 until an allocating operation runs on it.
  RAMReference NewMap() { return Object_NewNear(kPixelMapClass, transientCluster, 0); }
  static PixelMapRecord Fields(RAMReference map) { return ReadPixelMapFields(map); }

  // A map over the unit box at the resolution, through the operation.
  static void Alloc(RAMReference map, Box box, PixelDot resolution, uint8_t depth, RAMReference pixels = nilObject,
                    ClassNumber pixelClass = kPixelsClass) {
    // HostWord passes addresses of the by-value parameters, which live until Ask returns. With nil
    // pixels the map resizes the storage it has or makes one of pixelClass; a given storage
    // replaces the old one.
    Ask(map, kAllocPixelsOperation, HostWord(&box), HostWord(&resolution), depth, pixels.Value(), pixelClass.Value());
  }
  RAMReference NewMapOf(int16_t width, int16_t height, uint8_t depth, ClassNumber pixelClass = kPixelsClass) {
    RAMReference map = NewMap();
    Alloc(map, {0, 0, width * 256, height * 256}, {256, 256}, depth, nilObject, pixelClass);
    return map;
  }

  static void SetPixel(RAMReference map, Dot dot, uint32_t colour, RAMReference clip = nilObject) {
    Ask(map, kModifyPixelOperation, clip.Value(), HostWord(&dot), colour);
  }
  static uint32_t GetPixel(RAMReference map, Dot dot) { return Ask(map, kReadPixelOperation, HostWord(&dot)); }
  // The dot of raster pixel (h, v) on a map at resolution 256 (the dots
  // within half a pixel of it map to it).
  static Dot At(int32_t h, int32_t v) { return {h * 256, v * 256}; }

  // The address of the map's pixels (its storage opened for reading).
  static Address PixelsOf(RAMReference map) {
    // Fetch the address again after an allocation, which can resize or replace the storage.
    PixelHandle handle = ReadPixelsOf(Fields(map).portPixels, nullptr);
    return BeginReadPixels(handle.buffer, handle.offset);
  }

  // The raw value of raster pixel (h, v) (at depths 1 to 8), every pixel
  // row by row, and a picture of the map when pictures are wanted.
  static uint32_t Raw(RAMReference map, int32_t h, int32_t v) {
    // Pixels start at the byte's most significant bit. At depth 2, pixel 5 begins at bit 10: byte
    // 1, with 2 bits before it, so the shift is 8 - 2 - 2 = 4. Beyond 8 bits a pixel spans bytes
    // and the unsigned shift would wrap, hence the limit on depth.
    PixelMapRecord f = Fields(map);
    uint32_t bits = 1u << f.portPower, bit = uint32_t(h) << f.portPower;
    uint8_t byte = Board::Load8(PixelsOf(map) + uint32_t(v) * f.portRow + (bit >> 3));
    return (byte >> (8 - bits - (bit & 7))) & ((1u << bits) - 1);
  }
  // Goes past colour conversion, clipping and bounds, so h and v must lie in the raster. The mask
  // keeps the other pixels of the byte and cuts value to the pixel's width.
  static void SetRaw(RAMReference map, int32_t h, int32_t v, uint32_t value) {
    PixelMapRecord f = Fields(map);
    uint32_t bits = 1u << f.portPower, bit = uint32_t(h) << f.portPower;
    Address at = PixelsOf(map) + uint32_t(v) * f.portRow + (bit >> 3);
    uint32_t shift = 8 - bits - (bit & 7), mask = ((1u << bits) - 1) << shift;
    Board::Store8(at, uint8_t((Board::Load8(at) & ~mask) | (value << shift & mask)));
  }
  // Starts at column 0 and not at portBounds.left, so pixel (h, v) is at index v * right + h even
  // in an aligned map, whose first columns can lie outside its raster.
  static std::vector<uint32_t> Snapshot(RAMReference map) {
    PixelMapRecord f = Fields(map);
    std::vector<uint32_t> pixels;
    for (int32_t v = 0; v < f.portBounds.bottom; ++v)
      for (int32_t h = 0; h < f.portBounds.right; ++h) pixels.push_back(Raw(map, h, v));
    return pixels;
  }
  static void Picture(const std::string& name, RAMReference map) {
    if (!testsupport::PicturesWanted()) return;
    PixelMapRecord f = Fields(map);
    uint32_t width = uint32_t(f.portBounds.right), height = uint32_t(f.portBounds.bottom);
    // The largest pixel value, 3 at depth 2, scales the ink to the range 0 to 255: value 2 becomes
    // 170. Like Raw, this holds up to 8 bits a pixel.
    uint32_t top = (1u << (1u << f.portPower)) - 1;
    std::vector<uint8_t> ink;
    for (uint32_t p : Snapshot(map)) ink.push_back(uint8_t(p * 255 / top));
    testsupport::WritePicturePng(name, width, height, ink);
  }
  // The screen map over the frame buffer, and the buffer canvas aligned
  // with it.
  RAMReference NewScreenMap() {
    RAMReference map = NewMap();
    NewScreenPixelsParameters parameters{DisplayServer::FrameBuffer()};
    // Made near the map, so that the storage shares its cluster; fixed storage from elsewhere is
    // reported by a check when the map takes it.
    RAMReference screen = Object_NewNear(kScreenPixelsClass, map, HostWord(&parameters));
    Alloc(map, {0, 0, int32_t(kScreenWidth) * 256, int32_t(kScreenHeight) * 256}, {256, 256}, 2, screen,
          kScreenPixelsClass);
    return map;
  }
  // A null box takes the model's whole raster. Depth and resolution are not passed and come from
  // the model, along with the position within a word.
  RAMReference NewAlignedMap(RAMReference model, const Box* box = nullptr, ClassNumber pixelClass = kPixelsClass) {
    RAMReference map = NewMap();
    Ask(map, kAllocAlignedPixelsOperation, HostWord(box), model.Value(), nilObject.Value(), pixelClass.Value());
    return map;
  }
};
