// The corridor, its doors and its scene in the view world: a corridor
// class over the scrolling and entrance mixins, a door class over the
// doorway mixins, and recording classes for what a door asks of the rest
// of the system (its sound, the zoom to its destination, a lock's
// TryToOpen) and for a touch. The corridor spans the screen's width from
// row 40 to row 200; its floor is 20 pixels high (the floor line at row
// 180) and objects stand 8 pixels apart. Coordinates are the screen's
// pixels.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "TestSupport/PicturePng.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "ViewSystem/Corridors/Building.h"
#include "ViewSystem/Corridors/CarpetedCorridor.h"
#include "ViewSystem/Corridors/Corridor.h"
#include "ViewSystem/Corridors/CorridorDirectory.h"
#include "ViewSystem/Corridors/CorridorScene.h"
#include "ViewSystem/Corridors/Door.h"
#include "ViewSystem/Corridors/HasDoorway.h"
#include "ViewSystem/Corridors/Road.h"
#include "ViewSystem/Scenes/CanContainEntrances.h"
#include "ViewSystem/Scenes/Entrance.h"
#include "ViewSystem/Scenes/HasDestination.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"
#include "ViewSystem/ViewFramework/HasBuiltInScrollArrows.h"
#include "ViewSystem/ViewFramework/HasLock.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "../ViewFramework/ViewWorld.h"

#define TAVEL_GENERATED_HEADER "Corridor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Door.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Road.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasDoorway.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "System.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CarpetedCorridor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Building.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CorridorDirectory.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t U = 0x100;
constexpr ClassNumber kRecorderClass{2000};  // under the door: sound and zoom
constexpr ClassNumber kTestLockClass{2001};
constexpr ClassNumber kTestTouchClass{2002};
constexpr ClassNumber kSoundClass{2003};
constexpr ClassNumber kTrackerClass{2004};  // under the corridor: ScrollTrack
// A picture reaching 2 pixels left of its origin, 1 up, 3 right and 2
// down; drawn, it paints the pixel at its origin and the one above, and
// says where. Its first word is its next picture, its second its name.
constexpr ClassNumber kPictureClass{2005};
constexpr ClassNumber kTestWindowClass{2006};  // what a directory shows
// Under the building: its shadowed picture and the hit test on it.
constexpr ClassNumber kPictureViewClass{2007};
constexpr ClassNumber kSignClass{2008};  // a building's sign: what it is told to say
constexpr ClassNumber kNamedPlaceClass{2009};  // a destination answering the name in its first word
constexpr uint32_t kCarpetWords = _CarpetedCorridor_offset_v_fixedOffset_ / 4 + 1;
constexpr uint32_t kBuildingMixins = _Building_logoImage_fixedOffset_ + 4;
constexpr uint32_t kBuildingWords = kBuildingMixins / 4 + 4;
constexpr uint32_t kDirectoryWords = _CorridorDirectory_target_fixedOffset_ / 4 + 1;
// The kinds of coupon the corridor's views tell apart. What their views
// inherit takes views, shadows, colours and borders and nothing else.
constexpr ClassNumber kViewCoupon{23}, kSoundCoupon{24}, kShadowCoupon{25}, kColorCoupon{27}, kBorderCoupon{57},
    kImageCoupon{58};
constexpr uint32_t kCorridorWords = _Corridor_knownItemNames_fixedOffset_ / 4 + 1;
constexpr uint32_t kRoadWords = _Road_stripeGap_fixedOffset_ / 4 + 1;
// The door's mixins after its own fields: the lock, the destination, then
// the doorway's picture and flag.
constexpr uint32_t kDoorMixins = _Door_knobImage_fixedOffset_ + 4;
constexpr uint32_t kDoorWords = kDoorMixins / 4 + 4;

std::vector<std::string> gEvents;
const char* const kPictureNames[] = {"?", "tile", "next", "logo", "lock", "sign", "arrow", "body"};
std::string Name(RAMReference picture) {
  const uint32_t n = picture.IsNil() ? 0 : ReadWordField(picture, 4);
  return n < std::size(kPictureNames) ? kPictureNames[n] : "?";
}
Dot OriginOf(RAMReference view) {
  Dot origin{};
  ObjectMethod(view.Value(), operation_Origin, Arguments(HostWord(&origin)));
  return origin;
}
std::string DrawnAt(const char* what, Dot dot) {
  return std::string(what) + " at " + std::to_string(dot.h / 0x100) + "," + std::to_string(dot.v / 0x100);
}
Dot gTouchStart{};
// A drag's later points, in pixels, one read at a time; it is done at the
// last.
std::vector<int32_t> gDrag;
size_t gDragAt = 0;
// The screen's pixels when the door zoomed.
std::vector<uint32_t> gPixelsAtZoom;
RAMReference gScreenMap;
// What the test lock shows.
RAMReference gLockPicture;

class CorridorTest : public ViewWorld, public ::testing::Test {
 protected:
  CorridorTest() : ViewWorld(0xC0000) {
    EnterCorridorRoutines();
    EnterCanContainEntrancesRoutines();
    EnterEntranceRoutines();
    EnterHasDestinationRoutines();
    EnterHasLockRoutines();
    EnterHasBuiltInScrollArrowsRoutines();
    gEvents.clear();
    gPixelsAtZoom.clear();
    gDrag.clear();
    gDragAt = 0;
    using R = NativeCodeTable;
    const auto code = [](uint32_t n) { return SystemCode(22800 + n); };
    R::RegisterSystemRoutine(code(0), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("sound");
      return 0;
    });
    R::RegisterSystemRoutine(code(1), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back(std::string("zoom ") + (Viewable_Highlighted(RAMReference(uint32_t(s))) ? "open" : "closed"));
      for (int32_t v = 0; v < 320; ++v)
        for (int32_t h = 0; h < 480; ++h) gPixelsAtZoom.push_back(Raw(gScreenMap, h, v));
      return 0;
    });
    R::RegisterSystemRoutine(code(2), [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gEvents.push_back(std::string("try to open ") + (a.words[0] != 0 ? "by the door" : "by nothing"));
      return 0;
    });
    R::RegisterSystemRoutine(code(3), [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Dot*>(a.words[0]) = gTouchStart;
      return 0;
    });
    R::RegisterSystemRoutine(code(4), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("touch sound");
      return 0;
    });
    R::RegisterSystemRoutine(code(5), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("track");
      return 0;
    });
    R::RegisterSystemRoutine(code(6), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gLockPicture.Value();
    });
    R::RegisterSystemRoutine(code(7), [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const int32_t h = gDrag.empty() ? gTouchStart.h / U : gDrag[std::min(gDragAt, gDrag.size() - 1)];
      if (gDragAt < gDrag.size()) ++gDragAt;
      *reinterpret_cast<Dot*>(a.words[0]) = {h * U, gTouchStart.v};
      return 0;
    });
    R::RegisterSystemRoutine(code(8), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gDrag.empty() || gDragAt + 1 >= gDrag.size() ? 1 : 0;
    });
    R::RegisterSystemRoutine(code(9), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("honk");
      return 0;
    });
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{code(9), 0});
    DefinePictureRoutines();

    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), background = uint16_t(kBackgroundWithBorderClass.Value()),
                   scroller = uint16_t(kScrollerClass.Value()), micron = uint16_t(kScrollableByMicronClass.Value()),
                   hasScrolling = uint16_t(kHasScrollingClass.Value()),
                   entrances = uint16_t(kCanContainEntrancesClass.Value()),
                   arrows = uint16_t(kHasBuiltInScrollArrowsClass.Value()),
                   destination = uint16_t(kHasDestinationClass.Value()), entrance = uint16_t(kEntranceClass.Value()),
                   lock = uint16_t(kHasLockClass.Value()), doorway = uint16_t(kHasDoorwayClass.Value()),
                   recorder = uint16_t(kRecorderClass.Value()), tracker = uint16_t(kTrackerClass.Value());
    DefineScrollingClasses();
    auto mixin = [&](ClassNumber number, std::vector<uint32_t> precedence, std::span<const SystemMethod> methods) {
      world.classes.DefineClass(number, {.precedence = precedence, .operations = Sorted(Listed(methods))});
      world.SetFixedWords(number, 0);
    };
    mixin(kCanContainEntrancesClass, {1}, CanContainEntrancesOperations());
    mixin(kHasBuiltInScrollArrowsClass, {1}, HasBuiltInScrollArrowsOperations());
    mixin(kHasDestinationClass, {1}, HasDestinationOperations());
    mixin(kEntranceClass, {destination, 1}, EntranceOperations());
    mixin(kHasLockClass, {1}, HasLockOperations());
    mixin(kHasDoorwayClass, {entrance, destination, lock, 1}, HasDoorwayOperations());
    world.classes.DefineClass(kRecorderClass,
                              {.precedence = {1},
                               .operations = Sorted({{system_services::kPlaySoundOperation.Value(), kNativeMethodKind, code(0)},
                                                     {operation_ZoomToDestination.Value(), kNativeMethodKind, code(1)},
                                                     {operation_CanAcceptCoupon.Value(), kNativeMethodKind, Code(20)}})});
    world.SetFixedWords(kRecorderClass, 0);
    world.classes.DefineClass(kTrackerClass,
                              {.precedence = {1},
                               .operations = Sorted({{operation_ScrollTrack.Value(), kNativeMethodKind, code(5)},
                                                     {operation_CanAcceptCoupon.Value(), kNativeMethodKind, Code(20)}})});
    world.SetFixedWords(kTrackerClass, 0);
    const MixinFieldsOffset border{kBackgroundWithBorderClass, kViewWords * 4};
    world.classes.DefineClass(kDoorClass, {.precedence = {doorway, recorder, entrance, destination, lock, box, hasBorder,
                                                          background, view, 1},
                                           .operations = Sorted(Listed(DoorOperations())),
                                           .mixinOffsets = {border,
                                                            {kHasLockClass, kDoorMixins},
                                                            {kHasDestinationClass, kDoorMixins + 4},
                                                            {kHasDoorwayClass, kDoorMixins}}});
    world.SetFixedWords(kDoorClass, kDoorWords);
    world.classes.DefineClass(kCorridorClass,
                              {.precedence = {arrows, entrances, tracker, scroller, micron, hasScrolling, box, hasBorder,
                                              background, view, 1},
                               .operations = Sorted(Listed(CorridorOperations())),
                               .mixinOffsets = {border, {kHasScrollingClass, kCorridorWords * 4}}});
    world.SetFixedWords(kCorridorClass, kCorridorWords + 2);
    world.classes.DefineClass(kRoadClass,
                              {.precedence = {uint32_t(kCorridorClass.Value()), arrows, entrances, tracker, scroller, micron,
                                              hasScrolling, box, hasBorder, background, view, 1},
                               .operations = Sorted(Listed(RoadOperations())),
                               .mixinOffsets = {border, {kHasScrollingClass, kRoadWords * 4}}});
    world.SetFixedWords(kRoadClass, kRoadWords + 2);
    world.classes.DefineClass(kCarpetedCorridorClass,
                              {.precedence = {uint32_t(kCorridorClass.Value()), arrows, entrances, tracker, scroller, micron,
                                              hasScrolling, box, hasBorder, background, view, 1},
                               .operations = Sorted(Listed(CarpetedCorridorOperations())),
                               .mixinOffsets = {border, {kHasScrollingClass, kCarpetWords * 4}}});
    world.SetFixedWords(kCarpetedCorridorClass, kCarpetWords + 2);
    const uint16_t pictureView = uint16_t(kPictureViewClass.Value());
    world.classes.DefineClass(kBuildingClass, {.precedence = {doorway, recorder, entrance, destination, lock, pictureView,
                                                              view, 1},
                                               .operations = Sorted(Listed(BuildingOperations())),
                                               .mixinOffsets = {{kHasLockClass, kBuildingMixins},
                                                                {kHasDestinationClass, kBuildingMixins + 4},
                                                                {kHasDoorwayClass, kBuildingMixins}}});
    world.SetFixedWords(kBuildingClass, kBuildingWords);
    world.classes.DefineClass(kCorridorDirectoryClass, {.precedence = {recorder, box, hasBorder, background, view, 1},
                                                        .operations = Sorted(Listed(CorridorDirectoryOperations())),
                                                        .mixinOffsets = {border}});
    world.SetFixedWords(kCorridorDirectoryClass, kDirectoryWords);
    world.classes.DefineClass(kCorridorSceneClass, {.precedence = {view, 1},
                                                    .operations = Sorted(Listed(CorridorSceneOperations()))});
    world.SetFixedWords(kCorridorSceneClass, kViewWords);
    world.classes.DefineClass(kTestLockClass,
                              {.precedence = {1},
                               .operations = Sorted({{operation_TryToOpen.Value(), kNativeMethodKind, code(2)},
                                                     {operation_Image.Value(), kNativeMethodKind, code(6)}})});
    world.SetFixedWords(kTestLockClass, 1);
    world.classes.DefineClass(kTestTouchClass,
                              {.precedence = {1},
                               .operations = Sorted({{operation_StartPoint.Value(), kNativeMethodKind, code(3)},
                                                     {operation_LatestPoint.Value(), kNativeMethodKind, code(7)},
                                                     {operation_Done.Value(), kNativeMethodKind, code(8)}})});
    world.SetFixedWords(kTestTouchClass, 1);
    world.classes.DefineClass(kSoundClass,
                              {.precedence = {1},
                               .operations = Sorted({{system_services::kPlaySoundOperation.Value(), kNativeMethodKind, code(4)}})});
    world.SetFixedWords(kSoundClass, 1);
    CentreScreen();
    UseScreenCanvases();
    gScreenMap = screenCanvas;
    iTouchSound = Object_NewNear(kSoundClass, transientCluster, 0);
  }
  ~CorridorTest() override { iTouchSound = gLockPicture = iFloorArrow = iFloorRightArrow = iDowntown = nilObject; }

  static constexpr CodeWord Code(uint32_t n) { return SystemCode(22810 + n); }
  // The pictures, the window a directory shows, the view under a building
  // and the coupons.
  void DefinePictureRoutines() {
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(Code(0), [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Box*>(a.words[0]) = {2 * U, 1 * U, 3 * U, 2 * U};
      return 0;
    });
    R::RegisterSystemRoutine(Code(1), [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const Dot at = *reinterpret_cast<const Dot*>(a.words[0]);
      const RAMReference picture{uint32_t(s)};
      if (Name(picture) != "tile") gEvents.push_back(DrawnAt(Name(picture).c_str(), at));
      const Box mark{at.h, at.v - U, at.h + U, at.v + U};
      Canvas_PaintBox(CurrentCanvas(), CurrentClip(), &mark);
      return 0;
    });
    R::RegisterSystemRoutine(Code(2), [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const Dot at = *reinterpret_cast<const Dot*>(a.words[0]);
      *reinterpret_cast<Box*>(a.words[1]) = {at.h - 2 * U, at.v - U, at.h + 3 * U, at.v + 2 * U};
      return 0;
    });
    R::RegisterSystemRoutine(Code(3), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), 0);
    });
    R::RegisterSystemRoutine(Code(4), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back(Viewable_Highlighted(RAMReference(uint32_t(s))) ? "shadowed lit" : "shadowed unlit");
      return 0;
    });
    // The picture is hit left of its origin only.
    R::RegisterSystemRoutine(Code(5), [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return reinterpret_cast<const Dot*>(a.words[0])->h < OriginOf(RAMReference(uint32_t(s))).h ? 6 : 0;
    });
    R::RegisterSystemRoutine(Code(6), [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gEvents.push_back(Object_HasObject(a.words[0]) && Object_Implements(RAMReference(uint32_t(a.words[0])),
                                                                           kCorridorDirectoryClass)
                            ? "target the directory"
                            : "target something else");
      return 0;
    });
    R::RegisterSystemRoutine(Code(7), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("show or hide");
      return 0;
    });
    R::RegisterSystemRoutine(Code(8), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("arrows dirtied");
      return 0;
    });
    R::RegisterSystemRoutine(Code(9), [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const Dot at = *reinterpret_cast<const Dot*>(a.words[0]);
      *reinterpret_cast<Box*>(a.words[1]) = {at.h - 2 * U, at.v - 2 * U, at.h + 2 * U, at.v + 2 * U};
      return 0;
    });
    R::RegisterSystemRoutine(Code(20), [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const RAMReference coupon(uint32_t(a.words[0]));
      for (ClassNumber taken : {kViewCoupon, kShadowCoupon, kColorCoupon, kBorderCoupon})
        if (Object_ClassNumberOfObject(coupon) == taken) return 1;
      return 0;
    });
    world.classes.DefineClass(kPictureClass, {.precedence = {1},
                                              .operations = Sorted({{kThicknessOperation.Value(), kNativeMethodKind, Code(0)},
                                                                    {kDrawImageOperation.Value(), kNativeMethodKind, Code(1)},
                                                                    {kImageBoundsBoxOperation.Value(), kNativeMethodKind, Code(2)},
                                                                    {kImageContentBoxOperation.Value(), kNativeMethodKind, Code(9)},
                                                                    {kNextImageOperation.Value(), kNativeMethodKind, Code(3)}})});
    world.SetFixedWords(kPictureClass, 2);
    world.classes.DefineClass(kPictureViewClass,
                              {.precedence = {1},
                               .operations = Sorted({{operation_DrawShadowedImage.Value(), kNativeMethodKind, Code(4)},
                                                     {operation_InsideImage.Value(), kNativeMethodKind, Code(5)},
                                                     {operation_SetName.Value(), kNativeMethodKind, Code(11)},
                                                     {operation_CanAcceptCoupon.Value(), kNativeMethodKind, Code(20)}})});
    world.SetFixedWords(kPictureViewClass, 0);
    world.classes.DefineClass(kTestWindowClass,
                              {.precedence = {1},
                               .operations = Sorted({{operation_SetTarget.Value(), kNativeMethodKind, Code(6)},
                                                     {operation_ShowOrHide.Value(), kNativeMethodKind, Code(7)}})});
    world.SetFixedWords(kTestWindowClass, 0);
    R::RegisterSystemRoutine(Code(10), [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gEvents.push_back("sign says " + TextToString(RAMReference(uint32_t(a.words[0]))));
      return 0;
    });
    R::RegisterSystemRoutine(Code(11), [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gEvents.push_back("named " + TextToString(RAMReference(uint32_t(a.words[0]))));
      return 0;
    });
    R::RegisterSystemRoutine(Code(12), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), 0);
    });
    world.classes.DefineClass(kNamedPlaceClass, {.precedence = {1},
                                                 .operations = Sorted({{operation_Name.Value(), kNativeMethodKind, Code(12)}})});
    world.SetFixedWords(kNamedPlaceClass, 1);
    world.classes.DefineClass(kSignClass, {.precedence = {uint16_t(kViewableClass.Value()), 1},
                                           .operations = Sorted({{operation_ReplaceText.Value(), kNativeMethodKind, Code(10)}})});
    world.SetFixedWords(kSignClass, kViewWords);
    for (ClassNumber coupon : {kViewCoupon, kSoundCoupon, kShadowCoupon, kColorCoupon, kBorderCoupon, kImageCoupon}) {
      world.classes.DefineClass(coupon, {.precedence = {1}});
      world.SetFixedWords(coupon, 0);
    }
  }
  void EnterTexts() {
    InstallTextRoutines();
    EnterTextIntrinsics(IntrinsicList());
    std::vector<MethodEntry> textOperations;
    for (const SystemMethod& m : TextClassOperations()) textOperations.push_back(m.Entry());
    world.classes.DefineClass(kTextClass, {.precedence = {1}, .operations = textOperations});
    world.SetFixedWords(kTextClass, 0);
  }
  RAMReference NewPicture(uint32_t name, RAMReference next = nilObject) {
    const RAMReference picture = Object_NewNear(kPictureClass, transientCluster, 0);
    WriteReferenceField(picture, 0, next);
    WriteWordField(picture, 4, name);
    return picture;
  }
  static bool Accepts(RAMReference view, ClassNumber coupon) {
    const RAMReference c = Object_NewTransient(coupon, 0);
    return (ObjectMethod(view.Value(), operation_CanAcceptCoupon, Arguments(c.Value(), 1u)) & 0xFF) != 0;
  }

  RAMReference NewCorridor(int32_t size = 480, ClassNumber kind = kCorridorClass) {
    const RAMReference corridor = PlaceView(screen, {0, 40, 480, 200}, kind);
    Set(corridor, _Corridor_floorColor_fixedOffset_, int32_t(0xFFAAAAAA));
    Set(corridor, _Corridor_floorColorHighlighted_fixedOffset_, int32_t(kBlackColour));
    Set(corridor, _Corridor_floorHeight_fixedOffset_, 20 * U);
    Set(corridor, _Corridor_itemSpacing_fixedOffset_, 8 * U);
    Set(corridor, _Corridor_corridorSize_fixedOffset_, size * U);
    ObjectMethod(corridor.Value(), operation_SetPartColor, Arguments(kWhiteColour, 1u));
    return corridor;
  }
  static void Set(RAMReference object, uint32_t offset, int32_t value) { WriteWordField(object, offset, uint32_t(value)); }
  static int32_t Size(RAMReference corridor) { return int32_t(ObjectMethod(corridor.Value(), operation_CorridorSize)); }
  static int32_t ScrollH(RAMReference corridor) {
    Dot d{};
    ObjectMethod(corridor.Value(), operation_ScrollOffset, Arguments(HostWord(&d)));
    return d.h;
  }
  static void Scroll(RAMReference corridor, int32_t h) {
    Dot d{h, 0};
    ObjectMethod(corridor.Value(), operation_SetScrollOffset, Arguments(HostWord(&d)));
  }
  static Box Pixels(const Box& units) { return {units.left / U, units.top / U, units.right / U, units.bottom / U}; }
  // A door of the given pixels standing in the corridor, leading to the
  // destination.
  RAMReference NewDoor(RAMReference corridor, Box pixels, RAMReference to = nilObject) {
    const RAMReference door = PlaceView(corridor, pixels, kDoorClass);
    HasDestination_SetDestination(door, to);
    return door;
  }
  RAMReference Touch(Dot pixels) {
    gTouchStart = {pixels.h * U, pixels.v * U};
    return Object_NewNear(kTestTouchClass, transientCluster, 0);
  }
};

// An object goes in after the rightmost doorway, 8 pixels on, standing on
// the floor line; the corridor grows by its width and the spacing, and
// what stood right of the point moves by as much.
TEST_F(CorridorTest, AnObjectGoesInAfterTheRightmostDoorwayStandingOnTheFloor) {
  const RAMReference corridor = NewCorridor();
  NewDoor(corridor, {8, 100, 98, 180});
  const RAMReference plain = PlaceView(corridor, {200, 150, 230, 180});
  const RAMReference item = NewView(nilObject, {0, 0}, {40 * U, 60 * U});
  ObjectMethod(corridor.Value(), operation_InsertIntoCorridor, Arguments(item.Value(), 0u));
  EXPECT_EQ(Viewable_Superview(item), corridor);
  EXPECT_EQ(Pixels(BoundsBox(item)), (Box{106, 120, 146, 180}));
  EXPECT_EQ(Pixels(BoundsBox(plain)), (Box{248, 150, 278, 180})) << "moved by 40 + 8";
  EXPECT_EQ(Size(corridor), (480 + 48) * U);

  // Lifted, it stands that much above the floor line, after the doorway
  // still (a plain view does not count).
  const RAMReference lifted = NewView(nilObject, {0, 0}, {10 * U, 10 * U});
  ObjectMethod(corridor.Value(), operation_InsertIntoCorridor, Arguments(lifted.Value(), uint32_t(5 * U)));
  EXPECT_EQ(Pixels(BoundsBox(lifted)), (Box{106, 165, 116, 175}));
  EXPECT_EQ(Pixels(BoundsBox(item)), (Box{124, 120, 164, 180}));
}

TEST_F(CorridorTest, InsertingSpaceMovesOnlyWhatStartsRightOfThePoint) {
  const RAMReference corridor = NewCorridor();
  const RAMReference a = PlaceView(corridor, {10, 150, 50, 180});
  const RAMReference b = PlaceView(corridor, {60, 150, 100, 180});
  ObjectMethod(corridor.Value(), operation_InsertSpace, Arguments(uint32_t(20 * U), uint32_t(60 * U)));
  EXPECT_EQ(Pixels(BoundsBox(a)), (Box{10, 150, 50, 180}));
  EXPECT_EQ(Pixels(BoundsBox(b)), (Box{60, 150, 100, 180})) << "a left at the point is not right of it";
  ObjectMethod(corridor.Value(), operation_InsertSpace, Arguments(uint32_t(-20 * U), uint32_t(59 * U)));
  EXPECT_EQ(Pixels(BoundsBox(b)), (Box{40, 150, 80, 180})) << "a negative width closes";
  EXPECT_EQ(Size(corridor), 480 * U);
}

// Removing a door closes its width and the spacing, and the scroll offset
// follows; a view elsewhere is not touched.
TEST_F(CorridorTest, RemovingADoorClosesItsWidthAndTheSpacingAndMovesTheScrollOffset) {
  const RAMReference corridor = NewCorridor(1000);
  Scroll(corridor, 300 * U);
  ASSERT_EQ(ScrollH(corridor), 300 * U);
  const RAMReference first = NewDoor(corridor, {8, 100, 98, 180});
  const RAMReference second = NewDoor(corridor, {106, 100, 196, 180});
  const Box before = BoundsBox(second);
  ObjectMethod(corridor.Value(), operation_RemoveFromCorridor, Arguments(first.Value()));
  EXPECT_TRUE(Viewable_Superview(first).IsNil());
  EXPECT_EQ(Size(corridor), (1000 - 98) * U);
  EXPECT_EQ(ScrollH(corridor), (300 - 98) * U);
  // The door moved left by 98 in the corridor and the view by 98 right for
  // the scroll: it stays where it was on the screen.
  EXPECT_EQ(BoundsBox(second), before);
  const RAMReference elsewhere = PlaceView(screen, {300, 0, 310, 10});
  ObjectMethod(corridor.Value(), operation_RemoveFromCorridor, Arguments(elsewhere.Value()));
  EXPECT_EQ(Viewable_Superview(elsewhere), screen);
  EXPECT_EQ(Size(corridor), (1000 - 98) * U);
}

TEST_F(CorridorTest, MakeActiveClosesAGapWiderThanTheMaximumAndScrollsToTheStart) {
  struct Case {
    int32_t gap;  // units
    int32_t right;
  } cases[] = {{20481, 100 * U + 8192 + 40 * U}, {20480, 100 * U + 20480 + 40 * U}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    const RAMReference corridor = NewCorridor(2000);
    Scroll(corridor, 50 * U);
    const RAMReference a = PlaceView(corridor, {60, 150, 100, 180});
    const RAMReference b = NewView(corridor, {0, 0}, {40 * U, 30 * U});
    MoveBy(b, {BoundsBox(a).right + c.gap - BoundsBox(b).left, BoundsBox(a).top - BoundsBox(b).top});
    ObjectMethod(corridor.Value(), operation_MakeActive);
    const bool closed = c.gap > 20480;
    EXPECT_EQ(ScrollH(corridor), closed ? 0 : 50 * U);
    EXPECT_EQ(BoundsBox(b).right - BoundsBox(a).right, (closed ? 8192 : 20480) + 40 * U);
    Viewable_Unlink(corridor);
  }
}

// The floor: its band filled with the floor colour from the floor line
// down, the line itself painted black where the wall is another colour.
TEST_F(CorridorTest, TheFloorFillsItsBandUnderABlackLine) {
  const RAMReference corridor = NewCorridor(960);
  for (int32_t scroll : {0, 100}) {
    SCOPED_TRACE(scroll);
    Scroll(corridor, scroll * U);
    DirtyAll();
    RedrawNow();
    std::vector<uint8_t> ink;
    int32_t wrong = 0;
    for (int32_t v = 0; v < 320; ++v)
      for (int32_t h = 0; h < 480; ++h) {
        const uint32_t expected = v >= 40 && v < 200 ? (v == 180 ? 3u : v > 180 ? 2u : 0u) : 0u;
        const uint32_t got = Raw(screenCanvas, h, v);
        wrong += got != expected;
        ink.push_back(uint8_t(got * 85));
      }
    testsupport::WritePicturePng("corridor-floor-" + std::to_string(scroll), 480, 320, ink);
    EXPECT_EQ(wrong, 0);
  }
}

// The open door's picture, drawn out by hand: '#' black, 'D' the dark
// grey, 'L' the light grey, '.' untouched; the content box runs from (4, 3)
// to (28, 23) and the door is 8 pixels deep.
const char* const kOpenDoor[] = {
    "..................................", "..................................", "..................................",
    "....##LLLLLLLLLLLLLLLLLLLLLLL.....", "....DD##LLLLLLLLLLLLLLLLLLLLL.....", "....D.DD##LLLLLLLLLLLLLLLLLLL.....",
    "....D...DD##LLLLLLLLLLLLLLLLL.....", "....D.....DD##LLLLLLLLLLLLLLL.....", "....D.......DD##LLLLLLLLLLLLL.....",
    "....D.........DD##LLLLLLLLLLL.....", "....D...........DD##LLLLLLLLL.....", "....D.............D#LLLLLLLLL.....",
    "....D..............#LLLLLLLLL.....", "....D..............#LLLLLLLLL.....", "....D..............#LLLLLLLLL.....",
    "....D.............D#LLLLLLLLL.....", "....D...........DD##LLLLLLLLL.....", "....D.........DD##LLLLLLLLLLL.....",
    "....D.......DD##LLLLLLLLLLLLL.....", "....D.....DD##LLLLLLLLLLLLLLL.....", "....D...DD##LLLLLLLLLLLLLLLLL.....",
    "....D.DD##LLLLLLLLLLLLLLLLLLL.....", "....DD##LLLLLLLLLLLLLLLLLLLLL.....", "....##LLLLLLLLLLLLLLLLLLLLLLL.....",
    "..................................", "..................................",
};
const char* const kDoorFrame[] = {
    "..................................", "..................................", "..................................",
    ".....LLLLLLLLLLLLLL#LLLLLLLLL.....", "...................#LLLLLLLLL.....", "...................#LLLLLLLLL.....",
    "...................#LLLLLLLLL.....", "...................#LLLLLLLLL.....", "...................#LLLLLLLLL.....",
    "...................#LLLLLLLLL.....", "...................#LLLLLLLLL.....", "...................#LLLLLLLLL.....",
    "...................#LLLLLLLLL.....", "...................#LLLLLLLLL.....", "...................#LLLLLLLLL.....",
    "...................#LLLLLLLLL.....", "...................#LLLLLLLLL.....", "...................#LLLLLLLLL.....",
    "...................#LLLLLLLLL.....", "...................#LLLLLLLLL.....", "...................#LLLLLLLLL.....",
    "...................#LLLLLLLLL.....", "...................#LLLLLLLLL.....", "...................#LLLLLLLLL.....",
    "..................................", "..................................",
};

uint32_t Ink(char c) { return c == '#' ? 3u : c == 'D' ? 1u : c == 'L' ? 2u : 0u; }

TEST_F(CorridorTest, AnOpenDoorIsDrawnAsItsFrameAndItsLeafPixelForPixel) {
  // The same drawing reached as the system's intrinsic.
  IntrinsicList().SetEntry(intrinsic_DrawOpenHighlight.Value(),
                           TransitionVector{DoorIntrinsics()[0].code, 0});
  struct Case {
    const char* picture;
    bool frameOnly;
    const char* const* art;
    bool intrinsic = false;
  } cases[] = {{"door-open", false, kOpenDoor},
               {"door-open-frame-only", true, kDoorFrame},
               {"door-open-frame-only-intrinsic", true, kDoorFrame, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    const RAMReference map = NewMapOf(34, 26, 2);
    const RAMReference canvas = SetCurrentCanvas(map);
    const Box all{0, 0, 34 * U, 26 * U};
    const RAMReference clip = SetCurrentClipBox(&all);
    Box door{4 * U, 3 * U, 28 * U, 23 * U};
    if (c.intrinsic) {
      Intrinsic(intrinsic_DrawOpenHighlight, HostWord(&door), Arguments(uint32_t(8 * U), c.frameOnly ? 1u : 0u));
    } else {
      DrawOpenHighlight(door, 8 * U, c.frameOnly);
    }
    SetCurrentClip(clip);
    SetCurrentCanvas(canvas);
    std::vector<uint8_t> ink;
    int32_t wrong = 0;
    for (int32_t v = 0; v < 26; ++v)
      for (int32_t h = 0; h < 34; ++h) {
        const uint32_t got = Raw(map, h, v);
        wrong += got != Ink(c.art[v][h]);
        ink.push_back(uint8_t(got * 85));
      }
    testsupport::WritePicturePng(c.picture, 34, 26, ink);
    EXPECT_EQ(wrong, 0);
  }
}

// A tap on a door plays its sound, draws it open on the screen before the
// zoom to its destination, and closes it again; a locked door leaves it to
// the lock.
TEST_F(CorridorTest, GoingThroughADoorDrawsItOpenThenZoomsAndALockedDoorAsksItsLock) {
  const RAMReference corridor = NewCorridor();
  const RAMReference destination = NewView();
  const RAMReference door = NewDoor(corridor, {100, 80, 190, 180}, destination);
  DirtyAll();
  RedrawNow();
  ObjectMethod(door.Value(), operation_Tap, Arguments(Touch({140, 120}).Value()));
  EXPECT_EQ(gEvents, (std::vector<std::string>{"sound", "zoom open"}));
  EXPECT_FALSE(Viewable_Highlighted(door));
  ASSERT_EQ(gPixelsAtZoom.size(), 480u * 320u);
  std::vector<uint8_t> ink;
  for (uint32_t value : gPixelsAtZoom) ink.push_back(uint8_t(value * 85));
  testsupport::WritePicturePng("corridor-door-going-through", 480, 320, ink);
  // The leaf's first slice edge: black at the top edge's line, dark below.
  const auto at = [](int32_t h, int32_t v) { return gPixelsAtZoom[size_t(v) * 480 + size_t(h)]; };
  EXPECT_EQ(at(185, 100), 2u) << "the light band inside the right edge";
  EXPECT_EQ(at(181, 87), 3u) << "the opening's edge";
  EXPECT_EQ(at(100, 130), 1u) << "the dark hinge line";

  gEvents.clear();
  const RAMReference lock = Object_NewNear(kTestLockClass, transientCluster, 0);
  HasLock_SetLock(door, lock);
  ObjectMethod(door.Value(), operation_Touch, Arguments(Touch({140, 120}).Value()));
  EXPECT_EQ(gEvents, (std::vector<std::string>{"sound", "try to open by the door"}));
}

// A doorway whose destination is gone has no label and leaves its
// corridor at MakeActive, closing its space; one with a destination stays.
TEST_F(CorridorTest, ADoorwayWhoseDestinationIsGoneLeavesItsCorridor) {
  const RAMReference corridor = NewCorridor(1000);
  const RAMReference kept = NewView();
  const RAMReference gone = NewView();
  const RAMReference stays = NewDoor(corridor, {8, 100, 98, 180}, kept);
  const RAMReference leaves = NewDoor(corridor, {106, 100, 196, 180}, gone);
  const RAMReference after = NewDoor(corridor, {204, 100, 294, 180}, kept);
  Object_Destroy(gone);
  EXPECT_TRUE(RAMReference(uint32_t(ObjectMethod(leaves.Value(), operation_Label))).IsNil());
  ObjectMethod(stays.Value(), operation_MakeActive);
  ObjectMethod(leaves.Value(), operation_MakeActive);
  EXPECT_FALSE(Object_HasObject(leaves.Value()));
  EXPECT_EQ(Viewable_Count(corridor), 2u);
  EXPECT_EQ(Pixels(BoundsBox(after)), (Box{106, 100, 196, 180}));
  EXPECT_EQ(Size(corridor), (1000 - 98) * U);
}

// A door without a label is as narrow as a door may be; the objects right
// of it move by the change.
TEST_F(CorridorTest, ADoorWithoutALabelTakesTheNarrowestWidthAndMovesWhatFollows) {
  const RAMReference corridor = NewCorridor();
  const RAMReference door = NewDoor(corridor, {8, 100, 58, 180});
  const RAMReference next = PlaceView(corridor, {66, 150, 96, 180});
  ObjectMethod(door.Value(), operation_AdjustSize);
  EXPECT_EQ(ContentBox(door).right - ContentBox(door).left, 23040);
  EXPECT_EQ(Pixels(BoundsBox(next)), (Box{106, 150, 136, 180}));
  EXPECT_EQ(Size(corridor), (480 + 40) * U);
}

// A touch on the floor: near the left edge it pages toward the start only
// when scrolled, near the right edge toward the end while there is more;
// elsewhere the floor follows the pen; above the floor nothing happens.
TEST_F(CorridorTest, ATouchOnTheFloorPagesAtTheEndsAndFollowsThePenElsewhere) {
  struct Case {
    const char* name;
    int32_t scroll;
    Dot at;
    std::vector<std::string> events;
    int32_t scrollAfter;
  } cases[] = {
      {"left strip, scrolled", 600, {71, 190}, {"touch sound"}, 120},
      {"left strip, at the start", 0, {71, 190}, {"track"}, 0},
      {"right strip", 0, {470, 190}, {"touch sound"}, 480},
      {"the middle", 0, {240, 190}, {"track"}, 0},
      {"the wall", 600, {10, 120}, {}, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gEvents.clear();
    const RAMReference corridor = NewCorridor(1440);
    Scroll(corridor, c.scroll * U);
    ObjectMethod(corridor.Value(), operation_Touch, Arguments(Touch(c.at).Value()));
    EXPECT_EQ(gEvents, c.events);
    EXPECT_EQ(ScrollH(corridor), c.scrollAfter * U);
    Viewable_Unlink(corridor);
  }
}

// The scene's corridor is its first corridor subview; what is installed
// into the scene goes to it, and the arrow keys page it.
TEST_F(CorridorTest, TheSceneHandsItsCorridorWhatIsInstalledAndPagesItByTheArrowKeys) {
  const RAMReference scene = PlaceView(screen, {0, 0, 480, 320}, kCorridorSceneClass);
  EXPECT_TRUE(CorridorScene_Corridor(scene).IsNil()) << "an empty corridor scene";
  PlaceView(scene, {0, 0, 10, 10});
  const RAMReference corridor = PlaceView(scene, {0, 40, 480, 200}, kCorridorClass);
  Set(corridor, _Corridor_floorHeight_fixedOffset_, 20 * U);
  Set(corridor, _Corridor_itemSpacing_fixedOffset_, 8 * U);
  Set(corridor, _Corridor_corridorSize_fixedOffset_, 1440 * U);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(scene.Value(), operation_Corridor))), corridor);

  const RAMReference item = NewView(nilObject, {0, 0}, {40 * U, 60 * U});
  ObjectMethod(scene.Value(), operation_InstallInto, Arguments(item.Value()));
  EXPECT_EQ(Viewable_Superview(item), corridor);

  struct Key {
    uint16_t key;
    uint32_t taken;
    int32_t scroll;
  } keys[] = {{0x1D, 1, 480}, {0x1D, 1, 960}, {0x1C, 1, 480}};
  for (const Key& k : keys) {
    SCOPED_TRACE(k.key);
    EXPECT_EQ(CorridorScene_TypeKeys(scene, &k.key, 1), k.taken);
    EXPECT_EQ(ScrollH(corridor), k.scroll * U);
  }
}

}  // namespace

namespace {

// A doorway dropped at least half as tall as the corridor (a door counting
// a pixel more) stands on the floor line; a smaller one and a plain view
// stay where dropped.
TEST_F(CorridorTest, ADroppedDoorwayAtLeastHalfAsTallAsTheCorridorStandsOnTheFloor) {
  struct Case {
    const char* name;
    Box dropped;
    bool door;
    Box after;
  } cases[] = {
      {"a tall door", {100, 60, 190, 150}, true, {100, 90, 190, 180}},
      {"a door a pixel short of half", {100, 60, 190, 139}, true, {100, 101, 190, 180}},
      {"a door two pixels short of half", {100, 60, 190, 138}, true, {100, 60, 190, 138}},
      {"a plain view", {100, 60, 190, 150}, false, {100, 60, 190, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference corridor = NewCorridor();
    const RAMReference item = c.door ? NewDoor(corridor, c.dropped) : PlaceView(corridor, c.dropped);
    ObjectMethod(corridor.Value(), operation_MovedContents, Arguments(item.Value()));
    EXPECT_EQ(Pixels(ContentBox(item)), c.after);
    Viewable_Unlink(corridor);
  }
}

// The corridor's flags fill their byte from the top (authoringMode, then
// useBuiltInScrollArrows) and a doorway's one flag is the top bit of its
// byte, as the object compiler packs them: the classes' accessors and the
// automatic ones read each from a byte packed by hand, and no other bit.
TEST_F(CorridorTest, TheFlagsAreReadFromTheBitsTheObjectCompilerPacks) {
  const RAMReference corridor = NewCorridor();
  const RAMReference door = NewDoor(corridor, {8, 100, 98, 180});
  const uint32_t corridorFlags = TAVEL_FIELD_BYTE(_Corridor_authoringMode_fixedOffset_);
  struct Case {
    const char* name;
    uint8_t packed;
    bool authoring, arrows;
  } cases[] = {
      {"authoringMode", 0x80, true, false},
      {"useBuiltInScrollArrows", 0x40, false, true},
      {"the other bits", 0x3F, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteByteField(corridor, corridorFlags, c.packed);
    EXPECT_EQ(ObjectMethod(corridor.Value(), operation_UseBuiltInScrollArrows) & 0xFF, c.arrows ? 1u : 0u);
    EXPECT_EQ(AutomaticBitGet(corridor, _Corridor_useBuiltInScrollArrows_fixedOffset_), c.arrows);
    EXPECT_EQ(AutomaticBitGet(corridor, _Corridor_authoringMode_fixedOffset_), c.authoring);
  }
  WriteByteField(corridor, corridorFlags, 0);
  ObjectMethod(corridor.Value(), operation_SetAuthoringMode, Arguments(1u));
  EXPECT_EQ(ReadByteField(corridor, corridorFlags), 0x80u);

  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "authoring only" : "for everyone");
    AutomaticMixinBitSet(door, _HasDoorway_authoringModeOnly_fixedOffset_, kHasDoorwayClass, on);
    EXPECT_EQ(HasDoorway_AuthoringModeOnly(door), on);
    HasDoorway_SetAuthoringModeOnly(door, !on);
    EXPECT_EQ(AutomaticMixinBitGet(door, _HasDoorway_authoringModeOnly_fixedOffset_, kHasDoorwayClass), !on);
  }
}

// An entrance for authoring only goes on the floor only while the system
// is in authoring mode, read where the system's automatic setter stores
// it: the sixth flag from the top of the system's first byte.
TEST_F(CorridorTest, AnAuthoringOnlyEntranceGoesInOnlyInTheSystemsAuthoringMode) {
  constexpr ClassNumber kSystemObjectClass{82};
  world.SetFixedWords(kSystemObjectClass, (_System_fixedOffset_ + _System_leafSize_) / 4);
  iSystem = Object_NewTransient(kSystemObjectClass, 0);
  for (const bool authoring : {false, true}) {
    SCOPED_TRACE(authoring ? "authoring" : "user");
    WriteByteField(iSystem, TAVEL_FIELD_BYTE(_System_authoringMode_fixedOffset_), authoring ? 0x04 : 0xFB);
    EXPECT_EQ(AutomaticBitGet(iSystem, _System_authoringMode_fixedOffset_), authoring);
    const RAMReference corridor = NewCorridor();
    const RAMReference door = PlaceView(screen, {300, 10, 390, 90}, kDoorClass);
    HasDoorway_SetAuthoringModeOnly(door, true);
    ObjectMethod(corridor.Value(), operation_InstallEntrance, Arguments(door.Value()));
    EXPECT_EQ(Viewable_Superview(door) == Object_DirectID(corridor), authoring);
    Viewable_Unlink(corridor);
  }
  iSystem = nilObject;
}

// Leaving authoring mode takes the authoring-only doors out (the corridor
// closes up) and keeps them; entering it again puts them back on the floor.
TEST_F(CorridorTest, AuthoringOnlyDoorsLeaveWithAuthoringModeAndComeBackWithIt) {
  const RAMReference corridor = NewCorridor(1000);
  AutomaticBitSet(corridor, _Corridor_authoringMode_fixedOffset_, true);
  const RAMReference plain = NewDoor(corridor, {8, 100, 98, 180});
  const RAMReference a = NewDoor(corridor, {106, 100, 196, 180});
  const RAMReference b = NewDoor(corridor, {204, 100, 294, 180});
  for (RAMReference door : {a, b}) HasDoorway_SetAuthoringModeOnly(door, true);
  ObjectMethod(corridor.Value(), operation_SetAuthoringMode, Arguments(1u));
  EXPECT_EQ(Viewable_Count(corridor), 3u) << "already in authoring mode";

  ObjectMethod(corridor.Value(), operation_SetAuthoringMode, Arguments(0u));
  EXPECT_EQ(Viewable_Count(corridor), 1u);
  EXPECT_EQ(Size(corridor), (1000 - 2 * 98) * U);
  const RAMReference inactive = ReadReferenceField(corridor, _Corridor_inactiveList_fixedOffset_);
  ASSERT_TRUE(Object_HasObject(inactive.Value()));
  EXPECT_EQ(ObjectMethod(inactive.Value(), operation_Count), 2u);
  EXPECT_EQ(Pixels(BoundsBox(plain)), (Box{8, 100, 98, 180}));

  ObjectMethod(corridor.Value(), operation_SetAuthoringMode, Arguments(1u));
  EXPECT_EQ(ObjectMethod(inactive.Value(), operation_Count), 0u);
  EXPECT_EQ(Viewable_Count(corridor), 3u);
  EXPECT_EQ(Size(corridor), 1000 * U);
  for (RAMReference door : {a, b}) {
    EXPECT_EQ(Viewable_Superview(door), corridor);
    EXPECT_EQ(BoundsBox(door).bottom, 180 * U) << "on the floor";
  }
}

}  // namespace

namespace {

// The road's dashes: 16 pixels long, 16 apart, 4 high with their bottoms
// at row 200 - (40 + 4) / 2 = 178, moving left with the scroll; the floor
// under them and its line as in any corridor.
TEST_F(CorridorTest, TheRoadsDashesScrollWithItPixelForPixel) {
  const RAMReference road = NewCorridor(960, kRoadClass);
  Set(road, _Corridor_floorHeight_fixedOffset_, 40 * U);
  Set(road, _Road_stripeColor_fixedOffset_, int32_t(kBlackColour));
  Set(road, _Road_stripeLength_fixedOffset_, 16 * U);
  Set(road, _Road_stripeGap_fixedOffset_, 16 * U);
  for (int32_t scroll : {0, 40}) {
    SCOPED_TRACE(scroll);
    Scroll(road, scroll * U);
    DirtyAll();
    RedrawNow();
    std::vector<uint8_t> ink;
    int32_t wrong = 0;
    for (int32_t v = 0; v < 320; ++v)
      for (int32_t h = 0; h < 480; ++h) {
        uint32_t expected = 0;
        if (v == 160) expected = 3;
        if (v > 160 && v < 200) expected = v >= 174 && v < 178 && (h + scroll) % 32 < 16 ? 3 : 2;
        const uint32_t got = Raw(screenCanvas, h, v);
        wrong += got != expected;
        ink.push_back(uint8_t(got * 85));
      }
    testsupport::WritePicturePng("road-" + std::to_string(scroll), 480, 320, ink);
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace

namespace {

// Dragging the floor moves everything at or right of the pen and the
// corridor's size with it; leftward it stops 1024 units right of what
// stays, honking once there; with nothing to move it honks.
TEST_F(CorridorTest, DraggingTheFloorMovesWhatIsRightOfThePenUpToTheLimit) {
  struct Case {
    const char* name;
    int32_t start;
    std::vector<int32_t> drag;
    Box second;  // where the second door ends
    int32_t size;
    std::vector<std::string> events;
  } cases[] = {
      {"to the right", 150, {170, 190}, {146, 100, 236, 180}, 520, {}},
      {"to the left, up to the limit", 150, {148, 140, 130, 120}, {102, 100, 192, 180}, 476, {"honk"}},
      {"back from the limit", 150, {140, 120, 160}, {116, 100, 206, 180}, 490, {"honk"}},
      {"nothing right of the pen", 300, {320}, {106, 100, 196, 180}, 480, {"honk"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gEvents.clear();
    const RAMReference corridor = NewCorridor();
    const RAMReference first = NewDoor(corridor, {8, 100, 98, 180});
    const RAMReference second = NewDoor(corridor, {106, 100, 196, 180});
    gDrag = c.drag;
    gDragAt = 0;
    ObjectMethod(corridor.Value(), operation_MoveTouch, Arguments(Touch({c.start, 190}).Value()));
    EXPECT_EQ(Pixels(BoundsBox(first)), (Box{8, 100, 98, 180}));
    EXPECT_EQ(Pixels(BoundsBox(second)), c.second);
    EXPECT_EQ(Size(corridor), c.size * U);
    EXPECT_EQ(gEvents, c.events);
    Viewable_Unlink(corridor);
  }
}

}  // namespace

namespace {

// In the hallway's corridor a new entrance is a copy of the prototype door
// leading to the destination, as narrow as a door may be with no name to
// show; another corridor makes none of its own.
TEST_F(CorridorTest, TheHallwaysCorridorMakesNewEntrancesFromThePrototypeDoor) {
  const RAMReference corridor = NewCorridor();
  const RAMReference other = NewCorridor();
  const RAMReference prototype = NewView(kDoorClass, nilObject, {0, 0});
  SetSize(prototype, {50 * U, 90 * U});
  iCorridor = corridor;
  iDoor = prototype;
  const RAMReference destination = NewView();
  const RAMReference door(uint32_t(
      ObjectMethod(corridor.Value(), operation_CreateEntrance, Arguments(destination.Value(), 0u))));
  ASSERT_TRUE(Object_HasObject(door.Value()));
  EXPECT_NE(door, prototype);
  EXPECT_TRUE(Object_Implements(door, kDoorClass));
  EXPECT_EQ(HasDestination_Destination(door), destination);
  EXPECT_EQ(ContentBox(door).right - ContentBox(door).left, 23040);
  EXPECT_TRUE(HasDestination_Destination(prototype).IsNil()) << "the prototype is untouched";
  const RAMReference none(uint32_t(
      ObjectMethod(other.Value(), operation_CreateEntrance, Arguments(destination.Value(), 0u))));
  EXPECT_FALSE(Object_HasObject(none.Value()) && Object_Implements(none, kDoorClass));
  iCorridor = iDoor = nilObject;
}

}  // namespace

namespace {

// A subview out of sight is scrolled 32 pixels inside the visible part;
// one in sight leaves the scroll alone.
TEST_F(CorridorTest, RevealingASubviewOutOfSightScrollsItInside) {
  struct Case {
    const char* name;
    int32_t scroll;
    Box at;  // in the corridor, unscrolled
    int32_t scrollAfter;
  } cases[] = {
      {"past the right edge", 0, {500, 150, 540, 180}, 92},
      {"before the left edge", 300, {200, 150, 240, 180}, 168},
      {"in sight", 300, {400, 150, 440, 180}, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference corridor = NewCorridor(1440);
    const RAMReference view = PlaceView(corridor, c.at);
    Scroll(corridor, c.scroll * U);
    ObjectMethod(corridor.Value(), operation_RevealViewable, Arguments(view.Value()));
    EXPECT_EQ(ScrollH(corridor), c.scrollAfter * U);
    Viewable_Unlink(corridor);
  }
}

// The floor's colour is part 0x80's: set and read as a part, and a touch
// below the floor line hits it.
TEST_F(CorridorTest, TheFloorIsItsOwnPart) {
  const RAMReference corridor = NewCorridor();
  ObjectMethod(corridor.Value(), operation_SetPartColor, Arguments(0xFF555555u, 0x80u));
  EXPECT_EQ(ObjectMethod(corridor.Value(), operation_PartColor, Arguments(0x80u)), 0xFF555555u);
  EXPECT_EQ(ReadWordField(corridor, _Corridor_floorColor_fixedOffset_), 0xFF555555u);
  for (const auto& [v, part] : {std::pair{181, 0x80u}, std::pair{179, 1u}}) {
    SCOPED_TRACE(v);
    const Dot dot{240 * U, v * U};
    EXPECT_EQ(ObjectMethod(corridor.Value(), operation_CalcInsidePart, Arguments(HostWord(&dot))), part);
  }
}

}  // namespace

namespace {

// A door reaching below the floor line hides nothing under the floor: its
// opaque box stops at the line; outside a corridor it is the inherited.
TEST_F(CorridorTest, ADoorsOpaqueBoxStopsAtTheFloorLine) {
  const RAMReference corridor = NewCorridor();
  const RAMReference door = NewDoor(corridor, {100, 100, 190, 195});
  EXPECT_EQ(Pixels(OpaqueBox(door)).bottom, 180);
  const RAMReference alone = PlaceView(screen, {100, 100, 190, 195}, kDoorClass);
  EXPECT_EQ(Pixels(OpaqueBox(alone)).bottom, 195);
}

// The storeroom door's word: applied to the door that leads to the
// storeroom itself (in any case) it runs the intrinsic and renames nothing;
// any other text there, or the word on any other door, renames the door's
// destination.
TEST_F(CorridorTest, TheStoreroomDoorsWordRunsItsIntrinsicAndNamesNothing) {
  EnterTexts();
  using R = NativeCodeTable;
  const auto code = [](uint32_t n) { return SystemCode(45250 + n); };
  R::RegisterSystemRoutine(code(0), [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    std::string x = TextToString(RAMReference(uint32_t(s))), y = TextToString(RAMReference(uint32_t(a.words[0])));
    for (std::string* t : {&x, &y})
      for (char& c : *t) c = char(std::tolower(uint8_t(c)));
    return x == y ? 1 : 0;
  });
  R::RegisterSystemRoutine(code(1), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    gEvents.push_back("let loose");
    return 0;
  });
  R::RegisterSystemRoutine(code(2), [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    gEvents.push_back("named " + TextToString(RAMReference(uint32_t(a.words[0]))));
    return 0;
  });
  IntrinsicList().SetEntry(kIsTextSimilarIntrinsic.Value(), TransitionVector{code(0), 0});
  IntrinsicList().SetEntry(kActivateTribblesIntrinsic.Value(), TransitionVector{code(1), 0});
  constexpr ClassNumber kPlaceClass{2367};
  world.classes.DefineClass(kPlaceClass, {.precedence = {1},
                                          .operations = Sorted({{operation_SetName.Value(), kNativeMethodKind, code(2)}})});
  world.SetFixedWords(kPlaceClass, 1);
  const RAMReference storeroom = Object_NewNear(kPlaceClass, transientCluster, 0),
                     elsewhere = Object_NewNear(kPlaceClass, transientCluster, 0);
  iStoreroom = storeroom;
  const RAMReference corridor = NewCorridor();
  const RAMReference storeroomDoor = NewDoor(corridor, {8, 100, 98, 180}, storeroom),
                     otherDoor = NewDoor(corridor, {106, 100, 196, 180}, elsewhere);
  struct Case {
    RAMReference door;
    const char* text;
    std::vector<std::string> events;
  } const cases[] = {
      {storeroomDoor, "marblewaxpigeon", {"let loose"}},
      {storeroomDoor, "MarbleWaxPigeon", {"let loose"}},
      {storeroomDoor, "Attic", {"named Attic"}},
      {otherDoor, "marblewaxpigeon", {"named marblewaxpigeon"}},
  };
  for (const Case& c : cases) {
    gEvents.clear();
    const Dot at{0, 0};
    ObjectMethod(c.door.Value(), operation_ApplyText, Arguments(NewTextFromLiteral(c.text).Value(), HostWord(&at)));
    EXPECT_EQ(gEvents, c.events) << c.text;
  }

  // A text coupon: the storeroom's door takes the word, and any door takes
  // any text while the system is authoring; otherwise texts are refused as
  // the door's inherited answer refuses them.
  static RAMReference couponText;
  R::RegisterSystemRoutine(code(3), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return couponText.Value();
  });
  constexpr ClassNumber kTextCoupon{200}, kSystemObjectClass{82};
  world.classes.DefineClass(kTextCoupon, {.precedence = {1},
                                          .operations = Sorted({{operation_CouponObject.Value(), kNativeMethodKind, code(3)}})});
  world.SetFixedWords(kTextCoupon, 1);
  world.SetFixedWords(kSystemObjectClass, (_System_fixedOffset_ + _System_leafSize_) / 4);
  iSystem = Object_NewTransient(kSystemObjectClass, 0);
  struct CouponCase {
    RAMReference door;
    const char* text;
    bool authoring, taken;
  } const couponCases[] = {
      {storeroomDoor, "MarbleWaxPigeon", false, true}, {storeroomDoor, "Attic", false, false},
      {otherDoor, "marblewaxpigeon", false, false},    {otherDoor, "Attic", true, true},
  };
  for (const CouponCase& c : couponCases) {
    WriteByteField(iSystem, TAVEL_FIELD_BYTE(_System_authoringMode_fixedOffset_), c.authoring ? 0x04 : 0xFB);
    couponText = NewTextFromLiteral(c.text);
    EXPECT_EQ(Accepts(c.door, kTextCoupon), c.taken) << c.text << (c.authoring ? " while authoring" : "");
  }
  couponText = iSystem = nilObject;
  iStoreroom = nilObject;
}

}  // namespace

namespace {

// The carpet: one mark (a pixel and the one above) per tile, every 5
// pixels across from 3 pixels in (2 for the tile's left reach and 1 of
// offset), moving with the scroll, and every 3 pixels down from the first
// row at the floor line (its marks fall outside the floor band and are
// cut off: the wall above the line stays bare).
TEST_F(CorridorTest, TheCarpetTilesTheFloorBandFromItsOffsetAndScrollsWithIt) {
  const RAMReference corridor = NewCorridor(960, kCarpetedCorridorClass);
  WriteReferenceField(corridor, _CarpetedCorridor_tile_fixedOffset_, NewPicture(1));
  Set(corridor, _CarpetedCorridor_offset_h_fixedOffset_, 1 * U);
  Set(corridor, _CarpetedCorridor_offset_v_fixedOffset_, -2 * U);
  for (int32_t scroll : {0, 7}) {
    SCOPED_TRACE(scroll);
    Scroll(corridor, scroll * U);
    DirtyAll();
    RedrawNow();
    std::vector<uint8_t> ink;
    int32_t wrong = 0;
    for (int32_t v = 0; v < 320; ++v)
      for (int32_t h = 0; h < 480; ++h) {
        const bool row = v >= 182 && v < 200 && (v - 182) % 3 != 2;
        const bool column = (h - 3 + scroll) % 5 == 0;
        uint32_t expected = v >= 40 && v < 200 ? (v == 180 ? 3u : v > 180 ? 2u : 0u) : 0u;
        if (row && column) expected = 3;
        const uint32_t got = Raw(screenCanvas, h, v);
        wrong += got != expected;
        ink.push_back(uint8_t(got * 85));
      }
    testsupport::WritePicturePng("corridor-carpet-" + std::to_string(scroll), 480, 320, ink);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(Raw(screenCanvas, 3 - scroll + 5 * 10, 182), 3u);
  }
}

// The floor's arrows: the back one 4 pixels in from the left past its
// reach, the forward one as far from the right, both halfway up the floor
// band (an odd height halves toward zero).
TEST_F(CorridorTest, TheFloorArrowsStandInsideTheEndsHalfwayUpTheFloor) {
  const RAMReference corridor = NewCorridor();
  iFloorArrow = NewPicture(6);
  iFloorRightArrow = NewPicture(6);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(corridor.Value(), operation_ScrollArrowImage, Arguments(1u)))),
            iFloorArrow);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(corridor.Value(), operation_ScrollArrowImage, Arguments(0u)))),
            iFloorRightArrow);
  struct Case {
    int32_t floorHeight;
    int32_t v;
  } const cases[] = {{20 * U, 190 * U}, {5121, 200 * U - 2560}};
  for (const Case& c : cases) {
    Set(corridor, _Corridor_floorHeight_fixedOffset_, c.floorHeight);
    Dot back{}, forward{};
    ObjectMethod(corridor.Value(), operation_ScrollArrowPositions, Arguments(HostWord(&back), HostWord(&forward)));
    EXPECT_EQ(back, (Dot{2 * U + 1024, c.v})) << c.floorHeight;
    EXPECT_EQ(forward, (Dot{480 * U - 3 * U - 1024, c.v})) << c.floorHeight;
  }
  for (const bool on : {true, true, false}) {
    ObjectMethod(corridor.Value(), operation_SetUseBuiltInScrollArrows, Arguments(on ? 1u : 0u));
    EXPECT_EQ(ObjectMethod(corridor.Value(), operation_UseBuiltInScrollArrows) & 0xFF, on ? 1u : 0u);
  }
}

// What each of the corridor's views takes, against what they inherit
// (views, shadows, colours and borders).
TEST_F(CorridorTest, EachOfTheCorridorsViewsTakesItsOwnCoupons) {
  const RAMReference corridor = NewCorridor();
  const RAMReference door = NewDoor(corridor, {8, 100, 98, 180});
  const RAMReference building = NewView(kBuildingClass, screen, {-140 * U, -100 * U});
  const RAMReference directory = PlaceView(screen, {10, 10, 30, 30}, kCorridorDirectoryClass);
  struct Case {
    const char* view;
    RAMReference object;
    ClassNumber coupon;
    bool taken;
  } const cases[] = {
      {"corridor", corridor, kShadowCoupon, false}, {"corridor", corridor, kBorderCoupon, false},
      {"corridor", corridor, kViewCoupon, true},    {"corridor", corridor, kColorCoupon, true},
      {"corridor", corridor, kImageCoupon, false},  {"building", building, kShadowCoupon, false},
      {"building", building, kBorderCoupon, false}, {"building", building, kColorCoupon, true},
      {"building", building, kImageCoupon, false},  {"door", door, kShadowCoupon, false},
      {"door", door, kImageCoupon, true},           {"door", door, kBorderCoupon, true},
      {"door", door, kSoundCoupon, false},          {"directory", directory, kColorCoupon, false},
      {"directory", directory, kSoundCoupon, true}, {"directory", directory, kImageCoupon, true},
      {"directory", directory, kShadowCoupon, true}, {"directory", directory, kViewCoupon, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Accepts(c.object, c.coupon), c.taken) << c.view << " " << c.coupon.Value();
}

// A building takes its picture's bounds at its origin for its box, is hit
// where its picture is, falls back to its logo and goes downtown.
TEST_F(CorridorTest, ABuildingIsAsLargeAsItsPictureAndHitWhereThePictureIs) {
  // Its origin at the screen's pixel (100, 60): the screen's own origin is
  // its middle.
  const RAMReference building = NewView(kBuildingClass, screen, {-140 * U, -100 * U});
  const RAMReference logo = NewPicture(3);
  WriteReferenceField(building, _Building_logoImage_fixedOffset_, logo);
  ObjectMethod(building.Value(), operation_SetImage, Arguments(NewPicture(7).Value()));
  EXPECT_EQ(Pixels(ContentBox(building)), (Box{98, 59, 103, 62}));
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(building.Value(), operation_FallbackImage))), logo);
  iDowntown = NewView();
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(building.Value(), operation_DefaultReceiverForSelf))), iDowntown);
  const auto part = [&](Dot pixels) {
    const Dot dot{pixels.h * U, pixels.v * U};
    return uint32_t(ObjectMethod(building.Value(), operation_CalcInsidePart, Arguments(HostWord(&dot))));
  };
  EXPECT_EQ(part({99, 60}), 6u) << "on the picture";
  EXPECT_EQ(part({101, 60}), 0u) << "inside the box, off the picture";
}

// Drawn lit: the picture unlit with its shadow, then the picture's next
// one in its middle, the logo from the top-right corner and the lock in
// the middle; the logo is cut at the building's box.
TEST_F(CorridorTest, ALitBuildingShowsThePicturesNextOneItsLogoAndItsLock) {
  const RAMReference building = NewView(kBuildingClass, screen, {-140 * U, -100 * U});
  ObjectMethod(building.Value(), operation_SetImage, Arguments(NewPicture(7, NewPicture(2)).Value()));
  WriteReferenceField(building, _Building_logoImage_fixedOffset_, NewPicture(3));
  Set(building, _Building_logoCenter_h_fixedOffset_, 1 * U);
  Set(building, _Building_logoCenter_v_fixedOffset_, 0);
  gLockPicture = NewPicture(4);
  HasLock_SetLock(building, Object_NewNear(kTestLockClass, transientCluster, 0));
  for (const bool lit : {false, true}) {
    SCOPED_TRACE(lit);
    Viewable_SetHighlighted(building, lit);
    gEvents.clear();
    DirtyAll();
    RedrawNow();
    std::vector<std::string> expected{"shadowed unlit"};
    if (lit) expected.push_back("next at 100,60");
    expected.insert(expected.end(), {"logo at 102,59", "lock at 100,60"});
    EXPECT_EQ(gEvents, expected);
    EXPECT_EQ(Viewable_Highlighted(building), lit);
    EXPECT_EQ(Raw(screenCanvas, 102, 59), 3u);
    EXPECT_EQ(Raw(screenCanvas, 102, 58), 0u) << "the logo's mark above the box is cut off";
  }
}

// The directory draws its picture at its origin; a tap plays its sound
// and, with a window to show, tells the window it is the directory's and
// shows or hides it.
TEST_F(CorridorTest, TheDirectoryShowsOrHidesItsWindowAndDrawsItsPicture) {
  const RAMReference directory = PlaceView(screen, {10, 10, 30, 30}, kCorridorDirectoryClass);
  ObjectMethod(directory.Value(), operation_SetImage, Arguments(NewPicture(6).Value()));
  gEvents.clear();
  DirtyAll();
  RedrawNow();
  EXPECT_EQ(gEvents, (std::vector<std::string>{DrawnAt("arrow", OriginOf(directory))}));
  const RAMReference window = Object_NewNear(kTestWindowClass, transientCluster, 0);
  struct Case {
    RAMReference target;
    std::vector<std::string> events;
  } const cases[] = {{nilObject, {"sound"}}, {window, {"sound", "target the directory", "show or hide"}}};
  for (const Case& c : cases) {
    ObjectMethod(directory.Value(), operation_SetTarget, Arguments(c.target.Value()));
    EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(directory.Value(), operation_Target))), c.target);
    gEvents.clear();
    ObjectMethod(directory.Value(), operation_Tap, Arguments(Touch({20, 20}).Value()));
    EXPECT_EQ(gEvents, c.events);
  }
}

// A door's label, at its usual place, stands 43 pixels below its picture's
// lowest reach (2 pixels) from the content's top, keeping its height; the
// open door moves it 3 pixels left.
TEST_F(CorridorTest, ADoorsLabelStandsUnderItsPictureAndMovesWithTheOpenDoor) {
  const RAMReference corridor = NewCorridor();
  const RAMReference door = NewDoor(corridor, {8, 100, 98, 180});
  const auto label = [&]() {
    Box box{};
    ObjectMethod(door.Value(), operation_CalcLabelBox, Arguments(HostWord(&box)));
    return box;
  };
  const Box plain = label();
  struct Case {
    bool picture, open;
    int32_t shift;
  } const cases[] = {{false, false, 0}, {true, false, 0}, {false, true, -768}, {true, true, -768}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.picture) + std::to_string(c.open));
    HasDoorway_SetImage(door, c.picture ? NewPicture(2) : nilObject);
    Viewable_SetHighlighted(door, c.open);
    const Box box = label();
    EXPECT_EQ(box.left, plain.left + c.shift);
    EXPECT_EQ(box.right, plain.right + c.shift);
    EXPECT_EQ(box.bottom - box.top, plain.bottom - plain.top);
    EXPECT_EQ(box.top, c.picture ? 100 * U + 2 * U + 11008 : plain.top);
  }
}

}  // namespace

namespace {

// On the road itself a new entrance is a copy of the prototype building
// named after its destination, on its sign too, leading there with the
// picture given; another road makes none of its buildings.
TEST_F(CorridorTest, TheRoadMakesNewEntrancesFromThePrototypeBuilding) {
  const RAMReference road = NewCorridor(480, kRoadClass);
  const RAMReference other = NewCorridor(480, kRoadClass);
  const RAMReference prototype = NewView(kBuildingClass, nilObject, {0, 0});
  NewView(kSignClass, prototype, {0, 0});
  iRoad = road;
  iBuilding = prototype;
  EnterTexts();
  const RAMReference destination = Object_NewNear(kNamedPlaceClass, transientCluster, 0);
  WriteReferenceField(destination, 0, NewTextFromLiteral("Museum"));
  const RAMReference picture = NewPicture(7);
  gEvents.clear();
  const RAMReference building(uint32_t(
      ObjectMethod(road.Value(), operation_CreateEntrance, Arguments(destination.Value(), picture.Value()))));
  ASSERT_TRUE(Object_HasObject(building.Value()));
  EXPECT_NE(building, prototype);
  EXPECT_TRUE(Object_Implements(building, kBuildingClass));
  EXPECT_EQ(Viewable_Count(prototype), 1u);
  EXPECT_EQ(Viewable_Count(building), 1u);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"named Museum", "sign says Museum"}));
  EXPECT_EQ(HasDestination_Destination(building), destination);
  EXPECT_EQ(HasDoorway_Image(building), picture);
  const Dot o = OriginOf(prototype);
  EXPECT_EQ(ContentBox(building), (Box{o.h - 2 * U, o.v - U, o.h + 3 * U, o.v + 2 * U}))
      << "the picture's bounds at the prototype's origin";
  EXPECT_TRUE(HasDestination_Destination(prototype).IsNil()) << "the prototype is untouched";
  gEvents.clear();
  const RAMReference none(uint32_t(
      ObjectMethod(other.Value(), operation_CreateEntrance, Arguments(destination.Value(), 0u))));
  EXPECT_FALSE(Object_HasObject(none.Value()) && Object_Implements(none, kBuildingClass));
  EXPECT_TRUE(gEvents.empty());
  iRoad = iBuilding = nilObject;
}

}  // namespace
