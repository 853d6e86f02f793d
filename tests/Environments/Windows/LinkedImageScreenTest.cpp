// The simulated device booted on the linked system image, headless: the
// image holds the pixel classes and the host screen's, every one of their
// methods bound to the simulator's routines, so the boot makes the host's
// 4-bit screen object and what the system draws into the screen canvas
// shows in the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "BootedNameBar.h"
#include "DeskOracle.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/ImagePixels.h"
#include "BuildingBlocks/Graphics/IndirectPixels.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "Environments/Windows/HostPixels.h"
#include "Environments/Windows/WindowsDisplay.h"
#include "Environments/Windows/WindowsScreenWindow.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/Host/SystemImageBinding.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "TestSupport/PicturePng.h"
#include "Underpinnings/Kernel/Cachable.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "Underpinnings/ObjectFramework/AutoPurgeable.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace {

const std::string kSystemImage = std::string(TAVEL_SYSTEM_DEFINITIONS_DIR) + "/System.o";

std::vector<uint8_t> ImageBytes() {
  std::ifstream in(kSystemImage, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using Prefixes = std::vector<std::string>;

bool OfTheClasses(const Prefixes& classes, const std::string& name) {
  return std::any_of(classes.begin(), classes.end(),
                     [&](const std::string& prefix) { return name.rfind(prefix, 0) == 0; });
}

// The simulator enters `count` routines of the classes (by the "Class_"
// prefixes of their names), the image calls every one of them, and every
// name the image calls is entered.
void ExpectTheImageCallsEveryRoutineOf(const Prefixes& classes, size_t count) {
  SimulatorRun run;
  const std::map<std::string, CodeWord>& entered = NativeCodeTable::RoutineNames();
  size_t routines = 0;
  for (const auto& [name, code] : entered) routines += OfTheClasses(classes, name);
  EXPECT_EQ(routines, count);
  Host::SystemImageBinding bound =
      Host::BindSystemImage(ImageBytes(), std::map<std::string, uint32_t>(entered.begin(), entered.end()));
  ASSERT_TRUE(bound.error.empty()) << bound.error;
  EXPECT_TRUE(bound.unregisteredNames.empty()) << bound.unregisteredNames.front();
  for (const std::string& name : bound.uncalledRoutines)
    EXPECT_FALSE(OfTheClasses(classes, name)) << name << " is entered but no method of the image calls it";
}

TEST(LinkedImagePixelClassesTest, EveryRoutineOfThePixelClassesIsCalledByTheImage) {
  // The canvas's 24, the map's 27 and its drawing modules' 15, the storage
  // classes' 23, the indirect maps' 14 and the host screen's 6.
  ExpectTheImageCallsEveryRoutineOf({"Canvas_", "PixelMap_", "Pixels_", "NonRelocatablePixels_", "ScreenPixels_",
                                     "IndirectPixels_", "IndirectPixelMap_", "UpsideDownPixelMap_", "HostPixels_",
                                     "WindowsScreenWindow_", "ImagePixels_"},
                                    109);
}

TEST(LinkedImageFontClassesTest, EveryRoutineOfTheFontClassesIsCalledByTheImage) {
  // The description's 4 and its intrinsic, the bitmap font's 9 and 3
  // intrinsics, the composite font's 9, the large font's 8, and the two
  // tables' one each.
  ExpectTheImageCallsEveryRoutineOf({"FontDescription_", "BitmapFont_", "CompositeFont_", "LargeBitmapFont_",
                                     "GlyphNumberTable_", "BitmapGlyphData_"},
                                    36);
}

TEST(LinkedImageImageClassesTest, EveryRoutineOfTheImageClassesIsCalledByTheImage) {
  // The image's 24 operations (the two pixel openings share one routine, as
  // do its two empty thicknesses), 2 class operations and 11 intrinsics,
  // the border image's 6 and the border's 5.
  ExpectTheImageCallsEveryRoutineOf({"Image_", "BorderImage_", "Border_"}, 48);
}

TEST(LinkedImagePathClassesTest, EveryRoutineOfThePathsAndTheMeasurementsIsCalledByTheImage) {
  // The path's 21 operations and 2 intrinsics, its shapes' 4 operations and
  // the measurement's 25 intrinsics, all entered by InstallPixelClassRoutines,
  // which the simulator and the device program both run.
  ExpectTheImageCallsEveryRoutineOf({"Path_", "Measurement_"}, 52);
}

TEST(LinkedImageCollectorClassTest, EveryRoutineOfTheCollectorsClassIsCalledByTheImage) {
  // Its reinitialisation and its thirteen intrinsics.
  ExpectTheImageCallsEveryRoutineOf({"GarbageCollector_"}, 14);
}

TEST(LinkedImageTextClassesTest, EveryRoutineOfTheTextFieldsClassesIsCalledByTheImage) {
  // The text container's 15; the text field's 106: 15 of its making,
  // layout, store and life, 18 of its flag accessors, measures, colours,
  // form and hot text, 33 of its selection, keys, edits, size, pen and the
  // pen's hot text, 3 of its drawing
  // and label, 3 of its caret's bounds, layout and outline, 2 of its
  // styles, 3 of the pen's tools and parts, 9 of its coupons, copying and
  // balloon, 15 intrinsics of the one selection and 3 operations on its
  // outline, 2 of its search; the searchable's 1, the text coupon's 4 and
  // the search result's 1.
  ExpectTheImageCallsEveryRoutineOf({"TextContainer_", "TextField_", "CanBeSearched_", "TextCoupon_", "TextSearchResult_"},
                                    127);
}

TEST(LinkedImageTextClassesTest, EveryRoutineOfTheTextFieldsVariantsIsCalledByTheImage) {
  // The delegating field's Action; the restricted field's 2, the digit
  // field's 2 and the time field's 2; the elided field's Draw; the
  // structured field's 5 (its list's accessors are automatic); the body
  // field's 5.
  ExpectTheImageCallsEveryRoutineOf({"ActionDelegatingField_", "RestrictedField_", "DigitField_", "TimeField_",
                                     "ElidedTextField_", "StructuredField_", "BodyField_"},
                                    18);
}

TEST(LinkedImageTextInputClassesTest, EveryRoutineOfTheConversionEnginesIsCalledByTheImage) {
  // The engine's 8 and its 2 intrinsics; the recognizer's 10 and 2
  // intrinsics; the converter's 8; the segment array's 14 and 10
  // intrinsics; the output pieces' 4 and 3 intrinsics.
  ExpectTheImageCallsEveryRoutineOf({"PatternMatchingEngine_", "HandwritingRecognizer_", "TextInputConverter_",
                                     "SegmentArray_", "OutputPieceArray_"},
                                    61);
}

TEST(LinkedImageContactClassesTest, EveryRoutineOfTheContactClassesIsCalledByTheImage) {
  // The contact's 2; the full contact's 54, its 6 of groups and its 2
  // intrinsics; the simple
  // contact's 19 and its intrinsic; the address's 22, the telephone's 6 and
  // the 2 names of the address's routines it overrides with, the postal
  // address's 16, the e-mail address's 8 and the binary address's 1; the
  // name formatter's 4 and the postal formatter's 2.
  ExpectTheImageCallsEveryRoutineOf({"Contact_", "FullContact_", "SimpleContact_", "AddressInfo_",
                                     "TelephoneAddressInfo_", "PostalAddressInfo_", "EMailAddressInfo_",
                                     "DataAddressInfo_", "SystemNameFormatter_", "PostalAddressFormatter_"},
                                    145);
}

TEST(LinkedImageNameCardsClassesTest, EveryRoutineOfTheNameCardsClassesIsCalledByTheImage) {
  // The master list's 24, the scene's 22, the name card's 2 and the index
  // card's 2.
  ExpectTheImageCallsEveryRoutineOf({"ContactsMasterList_", "NameCardsScene_", "NameCard_", "IndexCard_"}, 50);
}

TEST(LinkedImageTextClassesTest, EveryRoutineOfTheTextClassesIsCalledByTheImage) {
  // The text holder's 73 operations and the text layer's 26 intrinsics,
  // the text's own 16 and the holder's 2 it names for itself (it mixes the
  // holder in after Object); the sort orders' 5, the collation's 7 and 2
  // intrinsics, the contact lists' 2, the sort name's 2 and the case
  // converter's 1.
  ExpectTheImageCallsEveryRoutineOf({"HasText_", "Text_", "HasSortOrder_", "ForwardSortOrder_", "BinarySortOrder_",
                                     "HasContactSortOrder_", "SystemTextComparison_", "HasSortText_",
                                     "SystemCaseConverter_"},
                                    136);
}

class LinkedImageScreenTest : public ::testing::Test {
 protected:
  LinkedImageScreenTest() {
    std::fill(window_.Pixels().begin(), window_.Pixels().end(), kUntouched);
    SetScreenImageWindow(&window_);
  }
  ~LinkedImageScreenTest() override { SetScreenImageWindow(nullptr); }

  uint32_t At(int32_t h, int32_t v) { return window_.Pixels()[size_t(v) * 480 + size_t(h)]; }
  void Picture(const char* name) {
    if (!testsupport::PicturesWanted()) return;
    std::vector<uint8_t> ink;
    for (uint32_t p : window_.Pixels()) ink.push_back(uint8_t(255 - (p & 0xFF)));  // ink: 255 is black
    testsupport::WritePicturePng(name, 480, 320, ink);
  }

  static constexpr uint32_t kUntouched = 0x123456;
  SimulatorWorld world_;
  Host::HeadlessWindow window_{{"screen", 0, 0, 480, 320}};
};

TEST_F(LinkedImageScreenTest, TheBootMakesTheHostScreenAndItsDrawingShowsInTheWindow) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  PowerOnSimulatedDevice();
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  // The power-on came back with the collector's recurring timer armed and
  // due later.
  ASSERT_FALSE(garbageCollectionTimer.IsNil());
  EXPECT_FALSE(QueuedTimerElement(garbageCollectionTimer).IsNil());
  ASSERT_FALSE(screenCanvas.IsNil());
  EXPECT_EQ(Object_ClassNumberOfObject(screenCanvas), kWindowsScreenWindowClass);
  const PixelMapRecord screen = ReadPixelMapFields(screenCanvas);
  EXPECT_EQ(screen.portDepth, 4u) << "the host's screen, not the device's 2-bit one";
  EXPECT_EQ(screen.portBounds, (PixelBox{0, 0, 480, 320}));
  EXPECT_EQ(Object_ClassNumberOfObject(screen.portPixels), kIndirectPixelsClass);
  EXPECT_EQ(ReadPixelMapFields(bufferCanvas).portDepth, 4u);

  // The system draws through the screen canvas's own operations.
  const Box box{100 * 256, 50 * 256, 140 * 256, 60 * 256};
  ObjectMethod(screenCanvas.Value(), kPaintBoxOperation, Arguments(nilObject.Value(), &box));
  const Box gray{200 * 256, 100 * 256, 202 * 256, 101 * 256};
  ObjectMethod(screenCanvas.Value(), kFillBoxOperation, Arguments(nilObject.Value(), &gray, 0xFF808080u, 0u));
  Picture("linked-image-screen");
  struct Row {
    int32_t h, v;
    uint32_t rgb;
  } rows[] = {
      {100, 51, 0x000000}, {139, 60, 0x000000}, {120, 55, 0x000000},  // raster rows 50 to 59, one row down
      // around it the desk shows, as the loop below checks
      {0, 17, 0xA0A0A0},   {479, 17, 0xA0A0A0},  // the boot scene's grey line along its top
      {0, 0, 0xFFFFFF},  // above the raster: the boot picture whitened the whole client first
  };
  for (const Row& row : rows) EXPECT_EQ(At(row.h, row.v), row.rgb) << row.h << ", " << row.v;
  // Below the line the boot scene, the desk, shows its surface, its
  // entrances and the control bar aside; the painted box and the grey dot
  // are the test's.
  const desk_oracle::BootedDesk desk = desk_oracle::TheBootedDesk();
  ASSERT_TRUE(desk.found);
  size_t notDesk = 0;
  for (int32_t v = 18; v < 320; ++v)
    for (int32_t h = 0; h < 480; ++h) {
      if ((h >= 100 && h < 140 && v >= 51 && v < 61) || (h >= 200 && h < 202 && v == 101)) continue;
      if (desk_oracle::InAnEntrance(desk, h, v - 1) || desk_oracle::UnderTheControlBar(v - 1)) continue;
      const uint32_t expected = desk_oracle::HostGrey(desk.levels[size_t(v - 1) * 480 + size_t(h)]);
      if (At(h, v) != expected && notDesk++ < 5) ADD_FAILURE() << "not the desk at " << h << ", " << v;
    }
  EXPECT_EQ(notDesk, 0u);
  // Above the scene, the name bar names the boot scene, pixel for pixel.
  const std::vector<uint32_t> bar = booted_name_bar::ExpectedBarColours();
  EXPECT_GT(std::count(bar.begin(), bar.end(), 0u), 0) << "the name has ink";
  size_t wrong = 0;
  for (int32_t v = 0; v < booted_name_bar::kBarHeight; ++v)
    for (int32_t h = 0; h < 480; ++h)
      if (At(h, v + 1) != bar[size_t(v) * 480 + size_t(h)] && wrong++ < 5)
        ADD_FAILURE() << "not the name bar at " << h << ", " << v + 1;
  EXPECT_EQ(wrong, 0u);
  // Mid gray on 16 levels: an exact grey of the screen's table, not white
  // or black.
  const uint32_t g = At(200, 101);
  EXPECT_NE(std::find(std::begin(kScreenGrayTable), std::end(kScreenGrayTable), uint8_t(g & 0xFF)),
            std::end(kScreenGrayTable));
  EXPECT_EQ(g, (g & 0xFF) * 0x010101u);
  EXPECT_NE(g, 0x000000u);
  EXPECT_NE(g, 0xFFFFFFu);
  PowerOffSimulatedDevice();
}

// Image pixels on the linked image: a Pixels (a map keeps its raster in
// their extra data) that is a cache value, purgeable by the image cache.
TEST_F(LinkedImageScreenTest, ImagePixelsArePixelsAndACachableValueOfTheImageCache) {
  PowerOnSimulatedDevice();
  const RAMReference map = Object_NewTransient(kPixelMapClass, 0);
  const Box box{0, 0, 40 * 256, 10 * 256};
  const PixelDot resolution{256, 256};
  PixelMap_AllocPixels(map, &box, &resolution, 1, nilObject, kImagePixelsClass);
  const RAMReference pixels = ReadPixelMapFields(map).portPixels;
  ASSERT_EQ(Object_ClassNumberOfObject(pixels), kImagePixelsClass);
  for (ClassNumber ancestor : {kPixelsClass, kCachableClass, kAutoPurgeableClass})
    EXPECT_TRUE(Object_Implements(pixels, ancestor)) << ancestor.Value();
  EXPECT_EQ(Object_ExtraSize(pixels), 80u) << "10 rows of two 32-bit words";

  iImageCache = Object_NewTransient(kObjectListClass, 0);
  EXPECT_EQ(ObjectMethod(pixels.Value(), kPurgeableOwnerOperation), iImageCache.Value());
  ObjectMethod(pixels.Value(), kSetCachableCacheEntryOperation, Arguments(ArgumentWord(7)));
  EXPECT_EQ(ObjectMethod(pixels.Value(), kCachableCacheEntryOperation), 7u);
  iImageCache = nilObject;
  PowerOffSimulatedDevice();
}

}  // namespace
