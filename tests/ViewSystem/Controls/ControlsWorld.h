// What the stamp and button tests share: the view world with the image
// classes defined over their routines, the stamp class over its own, and
// helpers that make images from rows of characters ('.' white, digits the
// pixel value, '#' all ones) and read back what a drawing left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/BorderImage.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/ImageContent.h"
#include "Underpinnings/Kernel/Cachable.h"
#include "Underpinnings/Kernel/Cache.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/SharedObjectTables.h"
#include "ViewSystem/Controls/Button.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/ViewFramework/Border.h"
#include "ViewSystem/ViewFramework/ViewWorld.h"

using Rows = std::vector<std::string>;

class ControlsWorld : public ViewWorld {
 protected:
  ControlsWorld() {
    InstallImageRoutines();
    EnterImageIntrinsics(IntrinsicList());
    InstallBorderImageRoutines();
    InstallBorderRoutines();
    EnterStampRoutines();
    auto& classes = world.classes;
    classes.DefineClass(kImageClass, {.precedence = {kHasCountClass.Value(), 1},
                                      .operations = EntriesOf(ImageOperations()),
                                      .classOperations = EntriesOf(ImageClassOperations())});
    classes.DefineClass(kBorderClass, {.precedence = {1}, .operations = EntriesOf(BorderOperations())});
    classes.DefineClass(kBorderImageClass,
                        {.precedence = {kBorderClass.Value(), kImageClass.Value(), kHasCountClass.Value(), 1},
                         .operations = EntriesOf(BorderImageOperations())});
    world.SetFixedWords(kImageClass, ImageFields::size / 4);
    world.SetFixedWords(kBorderClass, 0);
    world.SetFixedWords(kBorderImageClass, BorderImageFields::size / 4);
    world.SetFixedWords(kCachableClass, 1);
    world.SetFixedWords(kCacheClass, cache_layout::kFieldWords);
    world.SetFixedWords(kSemaphoreClass, 1);
    // A stamp keeps its image as a shared copy: the clusters need their
    // tables of shared objects.
    shared_object_tables::DefineSharedObjectTables(world.classes);
    IntrinsicList().SetEntry(kComputeFullCRCIntrinsic.Value(), {shared_object_tables::StandInCode(4), 0});
    IntrinsicList().SetEntry(kSharedStateIntrinsic.Value(), {shared_object_tables::StandInCode(5), 0});
    // The view's automatic sound accessors, which the test world's view
    // class leaves out, come with the stamp.
    std::vector<SystemMethod> stampMethods = Listed(StampOperations());
    stampMethods.push_back({operation_Sound.Value(), uint8_t(2 * kAutoObjectReference), _Viewable_sound_fixedOffset_});
    stampMethods.push_back(
        {operation_SetSound.Value(), uint8_t(2 * kAutoObjectReference + 1), _Viewable_sound_fixedOffset_});
    classes.DefineClass(kStampClass, {.precedence = {uint16_t(kViewableClass.Value()), 1},
                                      .operations = Sorted(stampMethods)});
    world.SetFixedWords(kStampClass, kStampWords);
    // The button: a stamp with a border, its border's field behind the
    // image.
    EnterButtonRoutines();
    const uint16_t view = uint16_t(kViewableClass.Value()), stamp = uint16_t(kStampClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), timed = uint16_t(kHasTimedActionClass.Value());
    classes.DefineClass(kHasTimedActionClass, {.precedence = {1}});
    world.SetFixedWords(kHasTimedActionClass, 0);
    classes.DefineClass(kButtonClass, {.precedence = {hasBorder, background, timed, stamp, view, 1},
                                       .operations = Sorted(Listed(ButtonOperations())),
                                       .mixinOffsets = {{kBackgroundWithBorderClass, kStampWords * 4}}});
    world.SetFixedWords(kButtonClass, kButtonWords);
    UseScreenCanvases();
    CentreScreen();
    InitializeImageDrawing();
    Image_ReinitializeClass();
  }

 public:
  // A stamp's fields: the view's, then its image.
  static constexpr uint32_t kStampWords = kViewWords + 1;
  // A button's: the stamp's, then its border.
  static constexpr uint32_t kButtonWords = kStampWords + 1;
  static constexpr ClassNumber kHasTimedActionClass{193};

  // A pixel map holding the rows at the depth.
  RAMReference MapOfRows(const Rows& rows, uint8_t depth) {
    const int16_t width = int16_t(rows.empty() ? 0 : rows[0].size()), height = int16_t(rows.size());
    RAMReference map = NewMapOf(width, height, depth);
    const uint32_t ones = depth >= 32 ? 0xFFFFFFFFu : (1u << depth) - 1;
    for (int32_t v = 0; v < height; ++v)
      for (int32_t h = 0; h < width; ++h) {
        const char c = rows[size_t(v)][size_t(h)];
        const uint32_t value = c == '.' ? 0 : c == '#' ? ones : uint32_t(c - '0');
        if (value != 0) SetRaw(map, h, v, value);
      }
    return map;
  }
  // An image of the rows around the reference point `center` (in pixels
  // from the top left).
  RAMReference ImageOfRows(const Rows& rows, uint8_t depth = 1, PixelDot center = {0, 0},
                           ClassNumber imageClass = kImageClass) {
    RAMReference image = Object_NewNear(imageClass, transientCluster, 0);
    ImageRecord r;
    r.resolution = 256;
    r.depth = 1;
    WriteImageFields(image, r);
    const RAMReference map = MapOfRows(rows, depth);
    const PixelMapRecord f = Fields(map);
    const PixelDot size{int16_t(f.portBounds.right - f.portBounds.left),
                        int16_t(f.portBounds.bottom - f.portBounds.top)};
    PixelWorld::Ask(image, kChangeImageOperation, PixelDotWord(size), PixelDotWord(center), f.portPixels.Value(),
                    f.portRow, depth, 1);
    return image;
  }

  // A border image of the rows whose content (and repeated part) is the
  // box, in pixels of the picture.
  RAMReference BorderImageOfRows(const Rows& rows, PixelBox content, uint8_t depth = 2) {
    const RAMReference image = ImageOfRows(rows, depth, {0, 0}, kBorderImageClass);
    BorderImageFields fields(BeginModifyFlavor(image));
    fields.SetContentRect(content);
    fields.SetRepeatRect(content);
    Object_EndModifyFields(image);
    return image;
  }

  static RAMReference NewStamp(RAMReference image, RAMReference superview = nilObject, Dot origin = {0, 0},
                               ClassNumber stampClass = kStampClass) {
    const NewStampParameters parameters{image.Value(), superview.Value(), origin};
    return Object_NewNear(stampClass, transientCluster, HostWord(&parameters));
  }

  // The origin, relative to the screen, of a view whose origin lies at
  // screen pixel (h, v).
  Dot OnScreen(int32_t h, int32_t v) const {
    const Dot base = Origin(screen);
    return {h * 256 - base.h, v * 256 - base.v};
  }

  // The screen's pixels in the box (pixels), '.' for 0, digits for others.
  Rows Drawn(Box pixels) const {
    Rows rows;
    for (int32_t v = pixels.top; v < pixels.bottom; ++v) {
      std::string row;
      for (int32_t h = pixels.left; h < pixels.right; ++h) {
        const uint32_t p = Raw(screenCanvas, h, v);
        row += p == 0 ? '.' : char('0' + p);
      }
      rows.push_back(row);
    }
    return rows;
  }
  void RedrawAll() {
    Intrinsic(intrinsic_DirtyAll);
    Intrinsic(intrinsic_RedrawNow);
  }
};
