// The world the scene tests share: the view world's 2-bit screen of 480 x
// 320 pixels with its redraw and drag buffers, the scene class over the
// panel, and small classes around it: a test scene (its name given by the
// test, its closes and opens recorded), a window, a view that counts its
// drawings, a mini card standing for a target, a door with a lock, and the
// system object with scene captures on. The scene area of the screen runs
// from row 24 to the bottom.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/AutoPurgeable.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Scenes/SceneAdditions.h"
#include "ViewSystem/ViewFramework/ScreenCapture.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "../ViewFramework/ViewWorld.h"

// The macro names the header that the next include takes in, so each define has to stay directly
// above its own include.
#define TAVEL_GENERATED_HEADER "System.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Screen.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Scene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace scene_tests {

// Units per pixel in box coordinates: the screen's width of 480 pixels is written 480 * 256 =
// 122880.
inline constexpr int32_t P = 256;
inline constexpr ClassNumber kSceneClass{277};
inline constexpr ClassNumber kTestSceneClass{1931};
inline constexpr ClassNumber kWindowClass{178};
inline constexpr ClassNumber kCountingDrawClass{1932};
inline constexpr ClassNumber kMiniCardClass{113};
inline constexpr ClassNumber kHasLockClass{596};
inline constexpr ClassNumber kLockedDoorClass{1933};
inline constexpr ClassNumber kSystemObjectClass{82};
inline constexpr ClassNumber kTestCardClass{1934};   // its stack, its default scene
inline constexpr ClassNumber kTestStackClass{1935};  // its scene
// The scene's own fields start at its fixed offset, after the inherited ones, so offset plus leaf
// size is the whole object in bytes; dividing by 4 gives the words that SetFixedWords takes.
inline constexpr uint32_t kSceneWords = (_Scene_fixedOffset_ + _Scene_leafSize_) / 4;

// What the test classes saw.
inline std::vector<std::string> gEvents;
// Filled and searched by direct ID, so a scene reached through another kind of reference to it is
// still found.
inline std::set<uint32_t> gNamed;  // direct IDs of named scenes
inline uint32_t gDrawCount = 0;
// A byte offset into the object. It is a global because the routines that read it capture nothing.
inline uint32_t gReferenceOffset = 0;  // a mini card's target, a door's lock

// The tools' intrinsics, recorded.
inline const GraphicsRoutine kToolIntrinsics[] = {
    {intrinsic_SetTouchTool.Value(), SystemCode(17910),
     [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
       gEvents.push_back("touch tool");
       return 0;
     }},
    {intrinsic_SetTool.Value(), SystemCode(17911),
     [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
       gEvents.push_back("tool");
       return 0;
     }},
};

// The constructor builds the world in order: routines under their codes, classes whose methods
// name those codes, then the screen and the system's objects made from those classes. The events,
// names and system references are shared by the whole process, so only one such world can be in
// use at a time; the constructor empties the records and the destructor drops the references.
class SceneWorld : public ViewWorld {
 protected:
  explicit SceneWorld(uint32_t heapSize = 0x100000) : ViewWorld(heapSize) {
    EnterSceneRoutines();
    EnterScreenCaptureRoutines();
    RegisterGraphicsRoutines(kToolIntrinsics);
    EnterGraphicsIntrinsics(IntrinsicList(), kToolIntrinsics);
    // These records outlive a fixture, so without clearing them a test would see the events, names
    // and draw count of the one before.
    gEvents.clear();
    gNamed.clear();
    names.clear();
    gDrawCount = 0;
    // The first byte after the view's own fields. The mini card, the test card and the locked door
    // each keep their first extra reference there, which lets one routine serve all three.
    gReferenceOffset = kViewWords * 4;
    using R = NativeCodeTable;
    // Answers Named for test scenes from gNamed. Like the routines below it captures nothing, and
    // so reaches its state through globals and static members.
    R::RegisterSystemRoutine(SystemCode(17900), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gNamed.contains(Object_DirectID(RAMReference(uint32_t(s))).Value()) ? 1 : 0;
    });
    R::RegisterSystemRoutine(SystemCode(17901), [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Recorded before the inherited method runs, so anything that method causes to be recorded
      // comes after this entry.
      gEvents.push_back("close " + NameOf(RAMReference(uint32_t(s))));
      // Passing kTestSceneClass makes the lookup go on past this override to the scene class's own
      // CloseScene; the arguments go through unchanged.
      return InheritedObjectMethod(kTestSceneClass, s, operation_CloseScene, a);
    });
    R::RegisterSystemRoutine(SystemCode(17902), [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // The current scene is read before the inherited open runs, so the entry shows whether the
      // switch had already happened: "open b current a" means a was still current when b was asked
      // to open.
      gEvents.push_back("open " + NameOf(RAMReference(uint32_t(s))) + " current " + NameOf(CurrentScene()));
      return InheritedObjectMethod(kTestSceneClass, s, operation_OpenScene, a);
    });
    R::RegisterSystemRoutine(SystemCode(17903), [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Counts calls, not pixels: a draw whose clip leaves nothing to fill still adds one.
      ++gDrawCount;
      // Black all over.
      Box content{};
      Viewable_ContentBox(RAMReference(uint32_t(s)), &content);
      FillBox(CurrentCanvas(), CurrentClip(), &content, 0xFFFFFFFF, 0);
      (void)a;
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(17904), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Answers Target for a mini card, Stack for a test card and Lock for a locked door, all from
      // the same offset.
      return ReadReferenceField(RAMReference(uint32_t(s)), gReferenceOffset).Value();
    });
    R::RegisterSystemRoutine(SystemCode(17905), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("returning " + NameOf(RAMReference(uint32_t(s))));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(17906), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("feedback " + NameOf(RAMReference(uint32_t(s))));
      return 0;
    });

    R::RegisterSystemRoutine(SystemCode(17907), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Entered for both test scenes and test cards; the name in the entry tells which object was
      // asked.
      gEvents.push_back("step back to card " + NameOf(RAMReference(uint32_t(s))));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(17908), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // The test card's second extra word, its default scene, 4 bytes after its stack.
      return ReadReferenceField(RAMReference(uint32_t(s)), gReferenceOffset + 4).Value();
    });
    R::RegisterSystemRoutine(SystemCode(17909), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // A test stack is not a view and has a single word, so its scene is at offset 0.
      return ReadReferenceField(RAMReference(uint32_t(s)), 0).Value();
    });
    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   panel = uint16_t(kPanelClass.Value()), background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), scene = uint16_t(kSceneClass.Value());
    // The border's fields follow directly after the view's, at byte kViewWords * 4. Both scene
    // classes use this same offset, so inherited border code finds its fields in either.
    const std::vector<MixinFieldsOffset> borderField = {{kBackgroundWithBorderClass, kViewWords * 4}};
    std::vector<SystemMethod> sceneMethods = Listed(SceneOperations());
    // The scene's table is joined from three lists, with the panel's CanAccept entry left out. The
    // joined list is in no particular order, hence the Sorted call when the class is defined.
    for (const SystemMethod& m : SceneAdditionsSceneOperations()) sceneMethods.push_back(m);
    for (const SystemMethod& m : PanelOperations())
      if (m.number != operation_CanAccept.Value()) sceneMethods.push_back(m);
    world.classes.DefineClass(kSceneClass, {.precedence = {panel, box, hasBorder, background, view, 1},
                                            .operations = Sorted(sceneMethods),
                                            .mixinOffsets = borderField});
    // The scene class comes first in the precedence, so whatever these four overrides do not
    // answer goes to it, and the inherited calls in the close and open routines land there.
    world.classes.DefineClass(
        kTestSceneClass,
        {.precedence = {scene, panel, box, hasBorder, background, view, 1},
         .operations = Sorted({{operation_CloseScene.Value(), kNativeMethodKind, SystemCode(17901)},
                               {operation_Named.Value(), kNativeMethodKind, SystemCode(17900)},
                               {operation_OpenScene.Value(), kNativeMethodKind, SystemCode(17902)},
                               {operation_StepBackToCard.Value(), kNativeMethodKind, SystemCode(17907)}}),
         .mixinOffsets = borderField});
    world.SetFixedWords(kSceneClass, kSceneWords);
    // The test scene adds no fields, so it has the same size as a plain scene.
    world.SetFixedWords(kTestSceneClass, kSceneWords);
    world.classes.DefineClass(kWindowClass, {.precedence = {view, 1}});
    world.SetFixedWords(kWindowClass, kViewWords);
    world.classes.DefineClass(kCountingDrawClass,
                              {.precedence = {view, 1},
                               .operations = {NativeEntry(operation_Draw.Value(), SystemCode(17903))}});
    world.SetFixedWords(kCountingDrawClass, kViewWords);
    world.classes.DefineClass(kMiniCardClass,
                              {.precedence = {view, 1},
                               .operations = Sorted({{operation_Returning.Value(), kNativeMethodKind, SystemCode(17905)},
                                                     {operation_GoToFeedback.Value(), kNativeMethodKind, SystemCode(17906)},
                                                     {operation_Target.Value(), kNativeMethodKind, SystemCode(17904)}})});
    // One word more than a view: the target, where gReferenceOffset points.
    world.SetFixedWords(kMiniCardClass, kViewWords + 1);
    world.classes.DefineClass(
        kTestCardClass,
        {.precedence = {view, 1},
         .operations = Sorted({{operation_Stack.Value(), kNativeMethodKind, SystemCode(17904)},
                               {operation_StepBackToCard.Value(), kNativeMethodKind, SystemCode(17907)},
                               {operation_DefaultScene.Value(), kNativeMethodKind, SystemCode(17908)}})});
    // Two words more than a view: the stack at gReferenceOffset, then the default scene 4 bytes
    // on. A change in their order has to be matched in the two routines that read them.
    world.SetFixedWords(kTestCardClass, kViewWords + 2);
    world.classes.DefineClass(kTestStackClass,
                              {.precedence = {1}, .operations = {NativeEntry(operation_StackScene.Value(), SystemCode(17909))}});
    world.SetFixedWords(kTestStackClass, 1);
    world.classes.DefineClass(kHasLockClass, {.precedence = {1}});
    // The lock class holds no words of its own, so the door is laid out as a view followed by one
    // word for its lock.
    world.SetFixedWords(kHasLockClass, 0);
    world.classes.DefineClass(kLockedDoorClass,
                              {.precedence = {uint16_t(kHasLockClass.Value()), view, 1},
                               .operations = {NativeEntry(operation_Lock.Value(), SystemCode(17904))}});
    world.SetFixedWords(kLockedDoorClass, kViewWords + 1);
    world.classes.DefineClass(kCapturedScreenBufferClass,
                              {.precedence = {kBufferClass.Value(), 11, 1},
                               .operations = Sorted(Listed(CapturedScreenBufferOperationsAsMethods()))});
    world.SetFixedWords(kCapturedScreenBufferClass, 1);

    CentreScreen();
    UseScreenCanvases();
    // Left, top, right, bottom in 1/256 pixel: the top is 24 * 256 = 6144, which leaves 320 - 24 =
    // 296 rows for scenes.
    const Box sceneArea{0, 24 * P, 480 * P, 320 * P};
    WriteBoxField(screen, _Screen_sceneBounds_left_fixedOffset_, sceneArea);
    // The size has to be set before the object is made on the next line, or its fields would have
    // no room.
    world.SetFixedWords(kSystemObjectClass, (_System_fixedOffset_ + _System_leafSize_) / 4);
    iSystem = Object_NewTransient(kSystemObjectClass, 0);
    AutomaticBitSet(iSystem, _System_sceneCapturesEnabled_fixedOffset_, true);
    iHistoryList = Object_NewTransient(kObjectListClass, 0);
    iMiniCardStack = Object_NewTransient(kObjectListClass, 0);
    // Each test starts with no current, previous or special scene, and sets up the ones it needs
    // itself.
    SetCurrentScene(nilObject);
    iPreviousScene = iDesk = iPasswordScene = iMessageScene = nilObject;
    // Comes last, so that dirty boxes left by the set-up above are not counted as the test's own.
    ClearDirtyBoxes();
  }
  // This body runs before ViewWorld's destructor, so the global references are dropped while the
  // objects they refer to still exist. A global added to the constructor needs its line here too,
  // or it would refer into a world that is gone.
  ~SceneWorld() {
    SetCurrentScene(nilObject);
    iCurrentSceneList = iCurrentSceneStack = iPreviousScene = iHistoryList = iMiniCardStack = nilObject;
    iDesk = iPasswordScene = iMessageScene = iSystem = nilObject;
    screenCanvas = bufferCanvas = dragBufferCanvas = nilObject;
    ResetRedrawEngine();
  }

 public:
  static std::vector<SystemMethod> CapturedScreenBufferOperationsAsMethods() {
    std::vector<SystemMethod> methods;
    // Only the number and code are carried over; each entry is marked as a native method so that
    // the list can go into a class definition.
    for (const GraphicsRoutine& r : CapturedScreenBufferOperations())
      methods.push_back({r.number, kNativeMethodKind, r.code});
    return methods;
  }
  // Writes four consecutive words from the given offset, so the offset must be that of the box's
  // left field.
  static void WriteBoxField(RAMReference object, uint32_t offset, const Box& box) {
    WriteWordField(object, offset, uint32_t(box.left));
    WriteWordField(object, offset + 4, uint32_t(box.top));
    WriteWordField(object, offset + 8, uint32_t(box.right));
    WriteWordField(object, offset + 12, uint32_t(box.bottom));
  }

  // Names for the records, by direct ID.
  static inline std::vector<std::pair<uint32_t, std::string>> names;
  // Compares direct IDs, so any reference to a named object gives its name. An object without a
  // name gives "?", and if an ID was entered twice the first name wins.
  static std::string NameOf(RAMReference object) {
    if (object.IsNil()) return "nil";
    for (const auto& [id, name] : names)
      if (id == Object_DirectID(object).Value()) return name;
    return "?";
  }
  // A scene (a test scene unless another class is asked for) that fills
  // the scene area; named when `named`.
  RAMReference NewScene(const std::string& name, bool named = true, ClassNumber sceneClass = kTestSceneClass) {
    const RAMReference scene = NewView(sceneClass);
    WriteWordField(scene, _Viewable_color_fixedOffset_, 0xFF000000);  // white
    names.emplace_back(Object_DirectID(scene).Value(), name);
    // The record name and the Named answer are separate: with `named` false the scene still
    // appears by name in gEvents, but answers 0 to Named. Only kTestSceneClass looks in gNamed, so
    // for another scene class this has no effect.
    if (named) gNamed.insert(Object_DirectID(scene).Value());
    return scene;
  }
  // A named view of the class (a mini card, a card) in the superview.
  RAMReference NewNamed(ClassNumber viewClass, const std::string& name, RAMReference superview = nilObject) {
    const RAMReference view = NewView(viewClass, superview);
    names.emplace_back(Object_DirectID(view).Value(), name);
    return view;
  }
  static void Push(RAMReference entry) { ObjectMethod(iMiniCardStack.Value(), operation_AddLast, Arguments(entry.Value())); }
  static uint32_t StackCount() { return uint32_t(ObjectMethod(iMiniCardStack.Value(), operation_Count)); }
  static void Flag(RAMReference scene, SceneFlag flag, bool on = true) { Scene_SetFlag(scene, flag, on); }
  // Writes the field directly, without sending the scene an operation.
  static void SetStepBack(RAMReference scene, RAMReference back) {
    WriteReferenceField(scene, _Scene_stepBackScene_fixedOffset_, back);
  }
  // Answers the scene that is current afterwards, which need not be the one asked for, so a test
  // can tell a refused or redirected go-to from a completed one.
  static RAMReference Go(RAMReference scene) {
    ObjectMethod(scene.Value(), operation_GoTo);
    return CurrentScene();
  }
  static std::vector<RAMReference> History() {
    std::vector<RAMReference> entries;
    const uint32_t count = uint32_t(ObjectMethod(iHistoryList.Value(), operation_Count));
    // List positions run from 1 to the count, and an empty history gives an empty vector.
    for (uint32_t i = 1; i <= count; ++i)
      entries.push_back(RAMReference(uint32_t(ObjectMethod(iHistoryList.Value(), operation_At, Arguments(i)))));
    return entries;
  }
  // True only for a direct child of the screen; a view nested deeper answers false. iScreen is
  // turned into its direct ID first because that is the form the superview is compared in.
  static bool OnTheScreen(RAMReference view) { return Viewable_Superview(view) == Object_DirectID(iScreen); }
};

}  // namespace scene_tests
