// What the stamp and button tests share: the view world with the image
// classes, the stamp and button classes over their routines, and helpers
// that make border images and read back what a drawing left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/ImageClasses.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/SharedObjectTables.h"
#include "ViewSystem/Controls/Button.h"
#include "ViewSystem/Controls/ButtonBackdrop.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/ViewFramework/ViewWorld.h"

class ControlsWorld : public WithImages<ViewWorld> {
 protected:
  ControlsWorld() {
    EnterStampRoutines();
    auto& classes = world.classes;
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
    // The backdrop: a box with its rows' fields behind the border.
    EnterButtonBackdropRoutines();
    classes.DefineClass(kButtonBackdropClass, {.precedence = {uint16_t(kBoxClass.Value()), hasBorder, background, view, 1},
                                               .operations = Sorted(Listed(ButtonBackdropOperations())),
                                               .mixinOffsets = {{kBackgroundWithBorderClass, kViewWords * 4}}});
    world.SetFixedWords(kButtonBackdropClass, kBackdropWords);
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
  // A backdrop's: the box's, then its row image, row height and overlap.
  static constexpr uint32_t kBackdropWords = kBorderedViewWords + 3;
  static constexpr ClassNumber kHasTimedActionClass{193};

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
