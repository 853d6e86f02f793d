/*
 * Runs the tool-choosing and touching routines on a simulated object world in which small native
 * recorders stand in for views, keyboards, pictures and stamps. The ToolTest fixture registers the
 * recorders, defines the tool classes over the named routines and creates one object per tool;
 * TextFieldToolTest adds a field prototype, a tapping input and a tool that remembers its
 * predecessor. Recorders capture nothing, so they take their answers from file-level globals such
 * as gStart and gCanDrawIn and write what they were asked to gEvents. Those globals outlive a
 * test, so construction order, clearing between steps and the destructors' resets matter.
 */
#include "ViewSystem/Tools/ChooseableTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Input/AcceptsTyping.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/CardUnlockOffer.h"
#include "ViewSystem/Tools/TextFieldTool.h"
#include "ViewSystem/Tools/Tool.h"
#include "ViewSystem/Tools/TouchTool.h"
#include "ViewSystem/ViewFramework/ViewWorld.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "ConstrainedTouchTool.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TextFieldTool.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Coordinate units per pixel: tests think in pixels and multiply by P before a value reaches a
// Dot, so pixel 160 becomes 40960.
constexpr int32_t P = 256;
constexpr ClassNumber kToolClass{179}, kChooseableClass{270}, kTouchToolClass{180}, kConstrainedClass{575};
// The test's own classes: a writing tool (a pen), a tool that is neither
// writing nor touching, the touch input, a recording view and a keyboard.
constexpr ClassNumber kPenClass{1507}, kPlainToolClass{1508}, kInputClass{1509}, kRecordingViewClass{1510},
    kKeyboardClass{1511};
// Each code word is registered with a lambda in the fixture's constructor and then placed in a
// class's operation list or, for kCount, in the intrinsic table.
constexpr CodeWord kStartPoint = SystemCode(10470), kRecordTouch = SystemCode(10471), kCanDrawIn = SystemCode(10472),
                   kConstrain = SystemCode(10473), kYes = SystemCode(10474), kCount = SystemCode(10475),
                   kDisappear = SystemCode(10476), kEndTool = SystemCode(10477);

// A tool's picture (per tool; none for any other), the pictures and the
// stamps that record what they are asked, and the tool gadget.
constexpr ClassNumber kPictureClass{2352}, kStampClass{2355}, kGadgetClass{2357};
constexpr CodeWord kImageOf = SystemCode(45550), kDrawPicture = SystemCode(45551), kSetStampImage = SystemCode(45552),
                   kChangedTool = SystemCode(45553);
constexpr OperationNumber kChangedToolOperation{0x26d};
// Pairs of tool and picture, both as raw reference values. A tool with no pair here has the image
// 0, which is nil.
std::vector<std::pair<uint32_t, uint32_t>> gImages;
RAMReference gToolGadget;

// The touch's position in coordinate units, handed out by the input's start point routine. It must
// be set before a touch is dispatched.
Dot gStart{};
// The shared log of the recorders, in call order. Tests compare it whole, so an extra, lost or
// reordered call fails them; clear it just before the step under test.
std::vector<std::string> gEvents;
// What CanDrawIn answers per view (0 for any other).
std::vector<std::pair<uint32_t, int32_t>> gCanDrawIn;
// The views asked to constrain the tool, in the order they were asked.
std::vector<uint32_t> gConstrainAsked;

class ToolTest : public ViewWorld, public ::testing::Test {
 protected:
  // Order matters here: routines are registered before the classes that name them, classes are
  // defined before objects are made from them, and the logs are cleared last so that nothing from
  // the setup shows up in a test.
  ToolTest() {
    using R = NativeCodeTable;
    // The tool routines are entered before DefineToolClasses looks them up by name.
    EnterToolRoutines();
    // The first lambda parameter is the receiver and the words are the arguments. Here the first
    // word is the address of the caller's Dot, so the answer is written through it and the return
    // value carries nothing.
    R::RegisterSystemRoutine(kStartPoint, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = gStart;
      return 0;
    });
    // Logs the receiver's reference number, which lets a test tell which view was touched, not
    // merely that one was.
    R::RegisterSystemRoutine(kRecordTouch, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("Touch " + std::to_string(uint32_t(s)));
      return 0;
    });
    // The first matching pair wins. A view without a pair answers 0, the answer that leaves the
    // decision to its superview.
    R::RegisterSystemRoutine(kCanDrawIn, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      for (auto [view, answer] : gCanDrawIn)
        if (view == uint32_t(s)) return ArgumentWord(answer);
      return 0;
    });
    R::RegisterSystemRoutine(kConstrain, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gConstrainAsked.push_back(uint32_t(s));
      return 0;
    });
    R::RegisterSystemRoutine(kYes, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 1; });
    // One routine serves three intrinsics and logs the same word for them, so a test can tell
    // DirtyAll, PermitIdle and Honk apart just by their number and place in the log.
    R::RegisterSystemRoutine(kCount, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("intrinsic");
      return 0;
    });
    R::RegisterSystemRoutine(kDisappear, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("Disappear");
      return 0;
    });
    // Takes the place of the chooseable tool's EndTool, so the log names the tool that is being
    // left.
    R::RegisterSystemRoutine(kEndTool, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("EndTool " + std::to_string(uint32_t(s)));
      return 0;
    });
    R::RegisterSystemRoutine(kImageOf, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      for (auto [tool, image] : gImages)
        if (tool == uint32_t(s)) return image;
      return 0;
    });
    // The receiver is the picture, not the tool, so the log shows whose image was used. The
    // position is read through the address in the first word and logged in raw units.
    R::RegisterSystemRoutine(kDrawPicture, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const Dot* at = reinterpret_cast<const Dot*>(uintptr_t(a.words[0]));
      gEvents.push_back("DrawImage " + std::to_string(uint32_t(s)) + " at " + std::to_string(at->h) + "," +
                        std::to_string(at->v));
      return 0;
    });
    R::RegisterSystemRoutine(kSetStampImage, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gEvents.push_back("SetImage " + std::to_string(uint32_t(a.words[0])));
      return 0;
    });
    R::RegisterSystemRoutine(kChangedTool, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("ChangedTool");
      return 0;
    });
    // Binds the name iToolGadget to the global gToolGadget. The table is static, so its entry
    // stays valid after the constructor returns.
    static const ImageIndexical kGadget[] = {{"iToolGadget", &gToolGadget}};
    RegisterImageIndexicals(kGadget);
    // Starts without a gadget or a prototype stamp; the tests that need one create it themselves.
    gToolGadget = iStamp = nilObject;
    gImages.clear();
    DefineToolClasses();
    world.classes.DefineClass(kPictureClass, {.precedence = {1}, .operations = {NativeEntry(operation_DrawImage.Value(), kDrawPicture)}});
    // The stamp class has no entry for the changed-tool operation, which also makes a stamp usable
    // as a gadget that does not listen.
    world.classes.DefineClass(kStampClass, {.precedence = {1}, .operations = {NativeEntry(operation_SetImage.Value(), kSetStampImage)}});
    world.classes.DefineClass(kGadgetClass, {.precedence = {1}, .operations = {NativeEntry(kChangedToolOperation.Value(), kChangedTool)}});
    for (ClassNumber c : {kPictureClass, kStampClass, kGadgetClass}) world.SetFixedWords(c, 1);
    // The input needs no fields, since its one answer comes from gStart.
    world.classes.DefineClass(kInputClass, {.precedence = {1}, .operations = {NativeEntry(kStartPointOperation.Value(), kStartPoint)}});
    world.SetFixedWords(kInputClass, 0);
    // An ordinary view in size and ancestry, with three operations replaced by recorders: whether
    // it may be drawn in, being touched and constraining the tool.
    world.classes.DefineClass(kRecordingViewClass,
                              {.precedence = {kViewableClass.Value(), 1},
                               .operations = Sorted({NativeEntry(operation_CanDrawIn.Value(), kCanDrawIn),
                                                     NativeEntry(operation_Touch.Value(), kRecordTouch),
                                                     NativeEntry(operation_ConstrainToolTarget.Value(), kConstrain)})});
    world.SetFixedWords(kRecordingViewClass, kViewWords);
    // This keyboard reports that it is on screen, so a request to hide it has something to do and
    // shows up as Disappear.
    world.classes.DefineClass(kKeyboardClass, {.precedence = {1},
                                               .operations = Sorted({NativeEntry(operation_OnScreen.Value(), kYes),
                                                                     NativeEntry(operation_Disappear.Value(), kDisappear)})});
    world.SetFixedWords(kKeyboardClass, 0);
    // Replaces the entries in the intrinsic table with the counting routine, so that redrawing,
    // idling and honking leave a trace in gEvents instead of acting.
    for (IntrinsicNumber n : {intrinsic_DirtyAll, intrinsic_PermitIdle, intrinsic_Honk})
      IntrinsicList().SetEntry(n.Value(), TransitionVector{kCount, 0});
    CentreScreen();
    input_ = Object_NewNear(kInputClass, transientCluster, 0);
    touchTool_ = NewTool(kTouchToolClass);
    constrained_ = NewTool(kConstrainedClass);
    pen_ = NewTool(kPenClass);
    plain_ = NewTool(kPlainToolClass);
    // The touch tool is the starting tool, so the first SetTool in a test ends that one. These are
    // assigned directly, without SetTool, and so run no begin or end routine.
    iTouchTool = touchTool_;
    iConstrainedTouchTool = constrained_;
    iCurrentTool = touchTool_;
    iCurrentKeyboard = nilObject;
    gEvents.clear();
    gCanDrawIn.clear();
    gConstrainAsked.clear();
  }
  // The indexicals are globals that would otherwise keep references to this test's objects after
  // the fixture is gone, so they go back to nil and the touch tool's hooks to their empty state.
  ~ToolTest() override {
    iCurrentTool = iTouchTool = iConstrainedTouchTool = iCurrentKeyboard = gToolGadget = iStamp = nilObject;
    SetTouchToolHooks({});
  }

  // Gives the code word of a routine registered under a name. The lookup happens while a class is
  // being defined, so the name must be in the table by then.
  static CodeWord Routine(const char* name) { return NativeCodeTable::RoutineNames().at(name); }
  static MethodEntry Named(OperationNumber operation, const char* name) {
    return NativeEntry(operation.Value(), Routine(name));
  }
  // Puts method entries in ascending order of operation number, so that the class definitions can
  // list them in a readable order. Lists of more than one entry pass through here; it works on its
  // own copy.
  static std::vector<MethodEntry> Sorted(std::vector<MethodEntry> entries) {
    std::sort(entries.begin(), entries.end(), [](const MethodEntry& x, const MethodEntry& y) { return x.Number() < y.Number(); });
    return entries;
  }
  // The tool classes over the routines the system image binds by name.
  void DefineToolClasses() {
    // The precedence lists below run from the nearest ancestor to class 1 and leave out the class
    // itself, so a list has to repeat the ancestors of its ancestors.
    const uint16_t tool = kToolClass.Value(), chooseable = kChooseableClass.Value(), touch = kTouchToolClass.Value();
    world.classes.DefineClass(kToolClass, {.precedence = {1},
                                           .operations = Sorted({Named(operation_IsWritingTool, "Tool_IsWritingTool"),
                                                                 Named(operation_IsWritingOrTouchTool, "Tool_IsWritingOrTouchTool")})});
    // Mostly the real routines, with two exceptions: EndTool is a recorder, and Image is answered
    // from gImages so that a test can give or take away a tool's picture.
    world.classes.DefineClass(
        kChooseableClass,
        {.precedence = {tool, 1},
         .operations = Sorted({Named(operation_ShouldForceBorders, "ChooseableTool_ShouldForceBorders"),
                               Named(operation_ShouldFreezeScreen, "ChooseableTool_ShouldFreezeScreen"),
                               Named(operation_BeginTool, "ChooseableTool_BeginTool"),
                               NativeEntry(operation_EndTool.Value(), kEndTool),
                               Named(operation_LineStyle, "ChooseableTool_LineStyle"),
                               Named(operation_MakeViewable, "ChooseableTool_MakeViewable"),
                               Named(operation_DrawImage, "ChooseableTool_DrawImage"),
                               NativeEntry(operation_Image.Value(), kImageOf)})});
    world.classes.DefineClass(kTouchToolClass,
                              {.precedence = {chooseable, tool, 1},
                               .operations = Sorted({Named(operation_IsWritingOrTouchTool, "TouchTool_IsWritingOrTouchTool"),
                                                     Named(operation_TouchTarget, "TouchTool_TouchTarget")})});
    // Overrides the touch tool's TouchTarget and adds SetTarget; the other answers, such as being
    // a writing or touch tool, are inherited.
    world.classes.DefineClass(kConstrainedClass,
                              {.precedence = {touch, chooseable, tool, 1},
                               .operations = Sorted({Named(operation_TouchTarget, "ConstrainedTouchTool_TouchTarget"),
                                                     Named(operation_SetTarget, "ConstrainedTouchTool_SetTarget")})});
    // The pen differs from the plain tool in one answer: it says yes to being a writing tool. The
    // plain tool has no entries of its own, so it shows the inherited behaviour.
    world.classes.DefineClass(kPenClass, {.precedence = {chooseable, tool, 1},
                                          .operations = Sorted({NativeEntry(operation_IsWritingTool.Value(), kYes)})});
    world.classes.DefineClass(kPlainToolClass, {.precedence = {chooseable, tool, 1}});
    // The target's byte offset divided by four gives its word index, and one more makes room for
    // the word itself: an offset of 8 would need 8 / 4 + 1 = 3 words. The other tools get the same
    // size, so one count serves them.
    const uint32_t words = _ConstrainedTouchTool_target_fixedOffset_ / 4 + 1;
    for (ClassNumber c : {kChooseableClass, kTouchToolClass, kConstrainedClass, kPenClass, kPlainToolClass})
      world.SetFixedWords(c, words);
  }
  RAMReference NewTool(ClassNumber c) { return Object_NewNear(c, transientCluster, 0); }

  // The tool and the target GetToolTarget chooses for a touch at the pixel.
  std::pair<RAMReference, RAMReference> Choose(Dot pixel, RAMReference start = nilObject) {
    // Scales the pixel for the start point routine: {160, 130} is stored as {40960, 33280}.
    gStart = {pixel.h * P, pixel.v * P};
    // The target goes in as well as out, so it is seeded with the start value, nil unless the
    // caller passes one.
    RAMReference tool, target = start;
    ChooseableTool_GetToolTarget(input_, &tool, &target);
    return {tool, target};
  }

  RAMReference input_, touchTool_, constrained_, pen_, plain_;
};

// A view with the nearest-subview flag at (100, 100)-(400, 300) and two
// subviews, A at (110, 110)-(150, 150) and B at (200, 110)-(240, 150) (B is
// in front); a touch in the view's empty spots goes to the nearer one.
TEST_F(ToolTest, ATouchToolTouchOnAViewWithTheNearestSubviewFlagGoesToTheNearestVisibleSubview) {
  // One touch and the view that should receive it; the letter is turned into a reference inside
  // the loop, because the views do not exist yet when the table is built.
  struct Case {
    const char* what;
    Dot pixel;
    bool aVisible;
    char expected;  // 'A', 'B' or 'V' (the view itself)
  };
  // The pixels at height 130 lie between the tops and bottoms of A and B, so just the horizontal
  // gap counts. At 175 that is 175 - 150 = 25 to A and 200 - 175 = 25 to B, hence the tie. From
  // {350, 280} B is 110 across and 130 down.
  const Case cases[] = {
      {"nearer A", {160, 130}, true, 'A'},       // 10 px from A, 40 from B
      {"nearer B", {190, 130}, true, 'B'},       // 40 px from A, 10 from B
      {"a tie: the front-most", {175, 130}, true, 'B'},
      {"none within reach", {350, 280}, true, 'V'},  // 110 px and more from both
      {"A invisible", {160, 130}, false, 'B'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference view = PlaceView(screen, {100, 100, 400, 300});
    // The flag is added to the view's existing flags with an or, since overwriting the word would
    // drop the others.
    WriteWordField(view, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(view) | view_flags::kNearestSubview);
    const RAMReference a = PlaceView(view, {110, 110, 150, 150});
    // B is placed after A, which puts it in front; the tie case depends on this order.
    const RAMReference b = PlaceView(view, {200, 110, 240, 150});
    if (!c.aVisible) Send(a, operation_SetVisible, 0);
    const auto [tool, target] = Choose(c.pixel);
    EXPECT_EQ(tool, touchTool_);
    EXPECT_EQ(target, c.expected == 'A' ? a : c.expected == 'B' ? b : view);
    // Takes the view off the screen together with its subviews, so that the next case's touch
    // cannot hit leftovers at the same place.
    Viewable_Unlink(view);
  }
}

TEST_F(ToolTest, TheNearestSubviewIsLookedForOnlyForATouchTool) {
  const RAMReference view = PlaceView(screen, {100, 100, 400, 300});
  WriteWordField(view, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(view) | view_flags::kNearestSubview);
  PlaceView(view, {110, 110, 150, 150});
  // The pixel below is 10 pixels from the subview and would go to it under the touch tool. With
  // the plain tool the flagged view keeps the touch, although flag and layout are the same.
  iCurrentTool = plain_;
  EXPECT_EQ(Choose({160, 130}).second, view);
  EXPECT_EQ(Choose({500, 10}).second, nilObject) << "off the screen nothing is hit";
}

TEST_F(ToolTest, TheTargetAndItsSuperviewsAreAskedToConstrainTheToolUpToTheScreen) {
  // Both views record the question and answer 0. The order of the log matters as much as its
  // contents: innermost first, then outwards.
  const RAMReference outer = PlaceView(screen, {100, 100, 300, 300}, kRecordingViewClass);
  const RAMReference inner = PlaceView(outer, {150, 150, 200, 200}, kRecordingViewClass);
  const auto [tool, target] = Choose({160, 160});
  EXPECT_EQ(target, inner);
  EXPECT_EQ(tool, touchTool_);
  EXPECT_EQ(gConstrainAsked, (std::vector<uint32_t>{inner.Value(), outer.Value()})) << "the screen is never asked";
}

// A pen (writing tool) touch: the views from the hit one up are asked
// whether they may be drawn in; the first that answers decides.
TEST_F(ToolTest, APenTouchWritesOnlyWhereAViewLetsItAndIsOtherwiseATouchToolTouch) {
  // The answers drive the walk up from the inner view: 0 passes the question on, 1 accepts and -1
  // refuses.
  struct Case {
    const char* what;
    int32_t innerAnswer, outerAnswer;
    Dot pixel;
    bool pen;  // the pen stays the tool (else the touch tool takes the touch)
    bool onOuter;
  };
  // In the second case inner's 0 leads to outer's 1, so the pen writes on outer. In the last,
  // inner's -1 ends the walk before outer's 1 can count, and the touch tool gets the view that was
  // hit, not the one that would have accepted.
  const Case cases[] = {
      {"every view leaves it to its superview", 0, 0, {160, 160}, false, false},
      {"the superview may be drawn in", 0, 1, {160, 160}, true, true},
      {"the view itself may be drawn in", 1, 0, {160, 160}, true, false},
      {"the view refuses", -1, 1, {160, 160}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference outer = PlaceView(screen, {100, 100, 300, 300}, kRecordingViewClass);
    const RAMReference inner = PlaceView(outer, {150, 150, 200, 200}, kRecordingViewClass);
    // The pairs are replaced for each case, because they hold the references of views that were
    // only just created.
    gCanDrawIn = {{inner.Value(), c.innerAnswer}, {outer.Value(), c.outerAnswer}};
    // Set directly rather than through SetTool, so the case starts from the pen without ending
    // another tool.
    iCurrentTool = pen_;
    const auto [tool, target] = Choose(c.pixel);
    EXPECT_EQ(tool, c.pen ? pen_ : touchTool_);
    EXPECT_EQ(target, c.onOuter ? outer : inner);
    // The touch tool may be handed out for one touch while the current tool stays the pen; a
    // choice that changed the current tool would fail here.
    EXPECT_EQ(ChooseableTool_GetTool(), pen_) << "the choice lasts for this touch only";
    Viewable_Unlink(outer);
  }
}

// A lesson tool stand-in whose lesson is the test's, and the confirmation
// dialog, which records whom it asks to unlock.
constexpr ClassNumber kLessonToolStandIn{2349}, kConfirmationStandIn{2347};
constexpr CodeWord kLessonCode = SystemCode(43675), kConfirmCode = SystemCode(43676);
RAMReference gLesson;

TEST_F(ToolTest, APenTouchOnALockedViewAsksToUnlockTheCardAndDuringALessonGoesToTheLessonTool) {
  using R = NativeCodeTable;
  R::RegisterSystemRoutine(kLessonCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return gLesson.Value();
  });
  // The first word is the prompt and the second the object to be unlocked; the log names them the
  // other way round.
  R::RegisterSystemRoutine(kConfirmCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    gEvents.push_back("asked to unlock " + std::to_string(uint32_t(a.words[1])) + " with " +
                      std::to_string(uint32_t(a.words[0])));
    return 0;
  });
  world.classes.DefineClass(kLessonToolStandIn,
                            {.precedence = {1}, .operations = {NativeEntry(operation_Lesson.Value(), kLessonCode)}});
  world.SetFixedWords(kLessonToolStandIn, 0);
  world.classes.DefineClass(
      kConfirmationStandIn,
      {.precedence = {1},
       .operations = {NativeEntry(operation_PerformWithConfirmationFancyPassBoolean.Value(), kConfirmCode)}});
  world.SetFixedWords(kConfirmationStandIn, 0);
  const RAMReference lessonTool = Object_NewNear(kLessonToolStandIn, transientCluster, 0);
  // The card covers the screen, so the inner views below are its subviews and a touch on them
  // belongs to this card.
  const RAMReference card = PlaceView(screen, {0, 0, 480, 320});
  const RAMReference prompt = NewView();
  iConfirmationWindowPassBoolean = Object_NewNear(kConfirmationStandIn, transientCluster, 0);
  // The prompt and the card are distinct objects, so the log also shows that they were passed in
  // the right order.
  iEditReceivedMailPrompt = prompt;
  iCurrentCard = card;
  struct Case {
    const char* what;
    int32_t innerAnswer;
    bool lesson;  // the lesson tool is there with a lesson
    bool lessonTool;
    std::vector<std::string> events;
  };
  const std::string asked = "asked to unlock " + std::to_string(card.Value()) + " with " + std::to_string(prompt.Value());
  // An answer of 2 marks a locked view: it brings up the question, and the touch tool takes the
  // touch whether or not a lesson runs. With 0 or -1 nothing is asked, and the lesson tool takes
  // over if it has a lesson. The target stays the inner view throughout.
  const Case cases[] = {
      {"a locked view", 2, false, false, {asked}},
      {"a locked view during a lesson", 2, true, false, {asked}},
      {"nowhere to write during a lesson", 0, true, true, {}},
      {"a refusing view during a lesson", -1, true, true, {}},
      {"nowhere to write, the lesson tool without a lesson", 0, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference inner = PlaceView(card, {150, 150, 200, 200}, kRecordingViewClass);
    gCanDrawIn = {{inner.Value(), c.innerAnswer}};
    // The lesson tool is present in each case and just its lesson varies, so the cases without one
    // check that the tool's mere presence is not enough.
    iLessonTool = lessonTool;
    gLesson = c.lesson ? NewView() : nilObject;
    gEvents.clear();
    iCurrentTool = pen_;
    const auto [tool, target] = Choose({160, 160});
    EXPECT_EQ(tool, c.lessonTool ? lessonTool : touchTool_);
    EXPECT_EQ(target, inner);
    EXPECT_EQ(gEvents, c.events);
    EXPECT_EQ(ChooseableTool_GetTool(), pen_) << "the choice lasts for this touch only";
    Viewable_Unlink(inner);
  }
  // The fixture's destructor does not reset these five, so the test does it itself. The checks
  // above are EXPECTs, which do not leave the test early, so this loop is reached even after a
  // failed one.
  for (RAMReference* r : {&iConfirmationWindowPassBoolean, &iEditReceivedMailPrompt, &iCurrentCard, &iLessonTool, &gLesson})
    *r = nilObject;
}

TEST_F(ToolTest, SetToolRedrawsTheWholeScreenOnlyWhenForcingBordersChangesAndHidesTheKeyboardForAWritingTool) {
  // The touch tool and the pen force no borders; the plain tool does.
  iCurrentKeyboard = Object_NewNear(kKeyboardClass, transientCluster, 0);
  // SetTool returns the tool it replaced, here the touch tool. The log then shows the old tool
  // ended first, the keyboard hidden next and idle work permitted at the end.
  EXPECT_EQ(ChooseableTool_SetTool(pen_), touchTool_);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"EndTool " + std::to_string(touchTool_.Value()), "Disappear",
                                               "intrinsic"}))
      << "no DirtyAll between two tools that force no borders; PermitIdle last";
  EXPECT_EQ(ChooseableTool_GetTool(), pen_);
  gEvents.clear();
  // Going from the pen to the plain tool changes whether borders are forced, which accounts for
  // the first of the two intrinsics. The missing Disappear shows that the keyboard is left alone
  // for a tool that does not write.
  ChooseableTool_SetTool(plain_);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"EndTool " + std::to_string(pen_.Value()), "intrinsic", "intrinsic"}))
      << "DirtyAll, then PermitIdle; the plain tool is no writing tool";
  gEvents.clear();
  ChooseableTool_SetTool(plain_);
  EXPECT_TRUE(gEvents.empty()) << "the current tool chosen again changes nothing";
}

TEST_F(ToolTest, SetToolTellsTheToolGadgetOfEveryChangeWhenItListens) {
  // Without a gadget, and with one that does not listen, nothing fails.
  ChooseableTool_SetTool(pen_);
  // A stamp stands in the gadget's place: it is a real object but has no routine for the
  // changed-tool operation.
  gToolGadget = Object_NewNear(kStampClass, transientCluster, 0);
  ChooseableTool_SetTool(plain_);
  gToolGadget = Object_NewNear(kGadgetClass, transientCluster, 0);
  // Drops the traces of the two changes above, which had to get through without a listening gadget
  // and are not compared.
  gEvents.clear();
  // Leaving the plain tool changes the forcing of borders again, so DirtyAll comes before
  // ChangedTool and PermitIdle after it.
  ChooseableTool_SetTool(touchTool_);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"EndTool " + std::to_string(plain_.Value()), "intrinsic", "ChangedTool",
                                               "intrinsic"}))
      << "told after the new tool began, before idle work is permitted";
  gEvents.clear();
  ChooseableTool_SetTool(touchTool_);
  EXPECT_TRUE(gEvents.empty()) << "no change, nothing told";
}

TEST_F(ToolTest, AToolIsShownAsAStampWithItsImageAndDrawnWithItsOwnImageOrTheTouchTools) {
  const RAMReference picture = Object_NewNear(kPictureClass, transientCluster, 0);
  const RAMReference touchPicture = Object_NewNear(kPictureClass, transientCluster, 0);
  iStamp = Object_NewNear(kStampClass, transientCluster, 0);
  // None of the four kinds of tool has a line style: dispatching the operation gives a nil
  // reference.
  for (RAMReference tool : {touchTool_, pen_, plain_, constrained_})
    EXPECT_TRUE(RAMReference(uint32_t(ObjectMethod(tool.Value(), operation_LineStyle))).IsNil());

  // gImages is still empty from the constructor, so the pen's Image answers nil and no stamp is
  // made, even though the prototype exists.
  EXPECT_TRUE(ChooseableTool_MakeViewable(pen_).IsNil()) << "a tool without an image is shown as nothing";
  gImages = {{pen_.Value(), picture.Value()}};
  // Goes through operation dispatch, unlike the direct calls around it, so the class's binding of
  // the operation is checked too.
  const RAMReference stamp(uint32_t(ObjectMethod(pen_.Value(), operation_MakeViewable)));
  ASSERT_FALSE(stamp.IsNil());
  EXPECT_NE(stamp, iStamp) << "a copy of the prototype stamp";
  EXPECT_TRUE(Object_HasObject(iStamp.Value()));
  // The log has not been cleared since the setup, so the single entry also shows that the first
  // attempt, without an image, set nothing.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"SetImage " + std::to_string(picture.Value())}));
  iStamp = nilObject;
  EXPECT_TRUE(ChooseableTool_MakeViewable(pen_).IsNil()) << "without a prototype stamp, no stamp";

  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint32_t>> images;
    std::vector<std::string> events;
  };
  // Raw units: 512 is 2 pixels across and -768 is 3 pixels up at 256 to the pixel. The negative
  // value has to arrive at the picture unchanged.
  const std::string at = " at 512,-768";
  // The pen is drawn in each case. Its own image wins even when the touch tool has one, the touch
  // tool's is the fallback, and with neither nothing is drawn.
  const Case cases[] = {
      {"its own image", {{pen_.Value(), picture.Value()}, {touchTool_.Value(), touchPicture.Value()}},
       {"DrawImage " + std::to_string(picture.Value()) + at}},
      {"the touch tool's", {{touchTool_.Value(), touchPicture.Value()}}, {"DrawImage " + std::to_string(touchPicture.Value()) + at}},
      {"no image at all", {}, {}},
  };
  for (const Case& c : cases) {
    gImages = c.images;
    gEvents.clear();
    // The position is passed by address, so this local must live until the call returns.
    Dot where{512, -768};
    ObjectMethod(pen_.Value(), operation_DrawImage, Arguments(HostWord(&where)));
    EXPECT_EQ(gEvents, c.events) << c.what;
  }
}

TEST_F(ToolTest, RestoringAToolThatIsGoneGivesTheTouchToolAndResetClassEndsTheConstrainedTool) {
  ChooseableTool_SetTool(pen_);
  // The reference stands for a tool that no longer exists. Restoring it must not make it current;
  // the touch tool takes its place.
  RestorePreviousTool(RAMReference(0x7FFFFFF1u));
  EXPECT_EQ(ChooseableTool_GetTool(), touchTool_);
  RestorePreviousTool(pen_);
  EXPECT_EQ(ChooseableTool_GetTool(), pen_);
  // Run twice, first with the pen and then with the constrained tool, because the result depends
  // on which tool is current.
  ChooseableTool_ResetClass();
  EXPECT_EQ(ChooseableTool_GetTool(), pen_) << "only the constrained tool gives way";
  ChooseableTool_SetTool(constrained_);
  ChooseableTool_ResetClass();
  EXPECT_EQ(ChooseableTool_GetTool(), touchTool_);
}

TEST_F(ToolTest, TheTouchToolTouchesTheTargetAndTheConstrainedOneOnlyItsOwnTargetAndItsSubviews) {
  const RAMReference allowed = PlaceView(screen, {100, 100, 300, 300}, kRecordingViewClass);
  const RAMReference inside = PlaceView(allowed, {150, 150, 200, 200}, kRecordingViewClass);
  // Lies beside the allowed view, starting at 350 where that one ends at 300, and is its sibling
  // on the screen, not a subview of it.
  const RAMReference other = PlaceView(screen, {350, 100, 400, 150}, kRecordingViewClass);
  // The target is set through dispatch and read back with the direct accessor, which ties the two
  // to the same field.
  ObjectMethod(constrained_.Value(), operation_SetTarget, Arguments(allowed.Value()));
  EXPECT_EQ(ConstrainedTouchTool_Target(constrained_), allowed);
  const std::string touched = "Touch ";
  struct Case {
    RAMReference tool, target;
    std::string expected;
  };
  // The touch tool reaches a view outside the allowed one, while the constrained tool accepts its
  // target and a view within it and turns down the sibling.
  const Case cases[] = {
      {touchTool_, other, touched + std::to_string(other.Value())},
      {constrained_, allowed, touched + std::to_string(allowed.Value())},
      {constrained_, inside, touched + std::to_string(inside.Value())},
      {constrained_, other, "intrinsic"},  // a honk and nothing else
  };
  for (const Case& c : cases) {
    gEvents.clear();
    DispatchTouchTarget(c.tool, c.target, input_);
    EXPECT_EQ(gEvents, std::vector<std::string>{c.expected});
  }
  // Clears the target. The view touched next was accepted a moment ago, so the honk comes from the
  // missing target and not from the view.
  ObjectMethod(constrained_.Value(), operation_SetTarget, Arguments(0));
  gEvents.clear();
  DispatchTouchTarget(constrained_, allowed, input_);
  EXPECT_EQ(gEvents, std::vector<std::string>{"intrinsic"}) << "without a target every touch honks";
}

TEST(ToolMeasureTest, TheDistanceOfADotFromABoxIsMeasuredPerAxisAndComparedBySquaredLength) {
  const Box box{10, 20, 30, 40};  // left, top, right, bottom
  // Inside the box the distance is zero on both axes.
  EXPECT_EQ(DistanceBoxToDot(box, {20, 30}), (Dot{0, 0}));
  // Left of the box by 10 - 5 = 5, while 30 lies between top and bottom and adds nothing.
  // Distances are magnitudes, so the left side gives 5 and not -5.
  EXPECT_EQ(DistanceBoxToDot(box, {5, 30}), (Dot{5, 0}));
  // Past a corner both axes count separately: 35 - 30 = 5 and 45 - 40 = 5.
  EXPECT_EQ(DistanceBoxToDot(box, {35, 45}), (Dot{5, 5}));
  EXPECT_EQ(DistanceBoxToDot(box, {20, 10}), (Dot{0, 10}));
  // 3 * 3 + 4 * 4 = 25 is less than 6 * 6 = 36. The next check compares 25 with 25, and an equal
  // length does not count as shorter.
  EXPECT_TRUE(ShorterDelta({3, 4}, {0, 6}));
  EXPECT_FALSE(ShorterDelta({3, 4}, {5, 0})) << "equal lengths: not shorter";
  // The squares are 40000000000 and 39999600001, both too large for 32 bits, so the comparison
  // needs a wider type.
  EXPECT_FALSE(ShorterDelta({200000, 0}, {0, 199999})) << "no overflow of the squares";
}

// The text-field tool, with a field prototype that records what it is
// asked, and a tool that mixes in the return to the tool before it.
constexpr ClassNumber kTextFieldToolClass{71}, kRestoresPreviousToolClass{500};
constexpr ClassNumber kFieldClass{1512}, kTappingInputClass{1513}, kRestoringToolClass{1514},
    kShownKeyboardClass{1515}, kSystemWithKeyboardClass{1516};
constexpr CodeWord kRecordAdjustSize = SystemCode(14120), kAnswerKeyboard = SystemCode(14121),
                   kRecordShow = SystemCode(14122), kRecordActivate = SystemCode(14123),
                   kAnswerStart = SystemCode(14124), kAnswerZero = SystemCode(14125),
                   kGetPrevious = SystemCode(14126), kSetPrevious = SystemCode(14127);
// The keyboard a field names as its default; the field's recorder reads it from here.
RAMReference gFieldKeyboard;

// Extends the fixture with what typing needs. The base constructor has already run, so the
// chooseable and plain tool classes exist and the logs are empty when this one begins.
class TextFieldToolTest : public ToolTest {
 protected:
  TextFieldToolTest() {
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kRecordAdjustSize, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("AdjustSize");
      return 0;
    });
    R::RegisterSystemRoutine(kRecordShow, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("keyboard shown");
      return 0;
    });
    R::RegisterSystemRoutine(kRecordActivate, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gEvents.push_back("Activate");
      return 0;
    });
    R::RegisterSystemRoutine(kAnswerKeyboard, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gFieldKeyboard.Value();
    });
    // Serves both as the start and as the latest point of the tapping input, so the pen appears
    // not to have moved.
    R::RegisterSystemRoutine(kAnswerStart, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = gStart;
      return 0;
    });
    R::RegisterSystemRoutine(kAnswerZero, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; });
    // The mixin's remembered tool, in the restoring tool's first word after
    // the chooseable tool's.
    R::RegisterSystemRoutine(kGetPrevious, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), kPreviousToolOffset);
    });
    // Stores the first argument in the receiver itself, so that two restoring tools would not
    // share a remembered tool.
    R::RegisterSystemRoutine(kSetPrevious, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      WriteWordField(RAMReference(uint32_t(s)), kPreviousToolOffset, uint32_t(a.words[0]));
      return 0;
    });
    const uint16_t tool = kToolClass.Value(), chooseable = kChooseableClass.Value(), view = kViewableClass.Value();
    world.classes.DefineClass(
        kTextFieldToolClass,
        {.precedence = {chooseable, tool, 1},
         .operations = Sorted({Named(operation_ShouldForceBorders, "TextFieldTool_ShouldForceBorders"),
                               Named(operation_ShouldFreezeScreen, "TextFieldTool_ShouldFreezeScreen"),
                               Named(operation_IsWritingTool, "TextFieldTool_IsWritingTool"),
                               Named(operation_TouchTarget, "TextFieldTool_TouchTarget")})});
    // Sized to include the prototype field's own word, by the same offset / 4 + 1 reckoning as the
    // other tools.
    world.SetFixedWords(kTextFieldToolClass, _TextFieldTool_prototypeField_fixedOffset_ / 4 + 1);
    // Two of the four operations are the real routines; the getter and setter they work with are
    // supplied here, because where the tool is remembered is left to the class that mixes this in.
    world.classes.DefineClass(
        kRestoresPreviousToolClass,
        {.precedence = {1},
         .operations = Sorted({Named(operation_BeginTool, "RestoresPreviousTool_BeginTool"),
                               Named(operation_RestorePreviousTool, "RestoresPreviousTool_RestorePreviousTool"),
                               NativeEntry(operation_PreviousTool.Value(), kGetPrevious),
                               NativeEntry(operation_SetPreviousTool.Value(), kSetPrevious)})});
    // The mixin stands before the chooseable tool, so its BeginTool takes precedence over the
    // chooseable one. In the other order the previous tool would not be remembered.
    world.classes.DefineClass(kRestoringToolClass, {.precedence = {kRestoresPreviousToolClass.Value(), chooseable, tool, 1}});
    world.SetFixedWords(kRestoringToolClass, kPreviousToolOffset / 4 + 1);
    // A view that logs being activated and resized and names gFieldKeyboard as its keyboard. A
    // copy made by the tool is of this class too, so the copy's calls reach the log.
    world.classes.DefineClass(kFieldClass, {.precedence = {view, 1},
                                            .operations = Sorted({NativeEntry(operation_AdjustSize.Value(), kRecordAdjustSize),
                                                                  NativeEntry(kDefaultKeyboardOperation.Value(), kAnswerKeyboard),
                                                                  NativeEntry(kActivateOperation.Value(), kRecordActivate)})});
    world.SetFixedWords(kFieldClass, kViewWords);
    world.classes.DefineClass(kShownKeyboardClass, {.precedence = {1}, .operations = {NativeEntry(operation_Show.Value(), kRecordShow)}});
    world.SetFixedWords(kShownKeyboardClass, 0);
    // Answers yes to having a hardware keyboard. Tests that want none leave iSystem nil.
    world.classes.DefineClass(kSystemWithKeyboardClass,
                              {.precedence = {1}, .operations = {NativeEntry(operation_HardwareKeyboardPresent.Value(), kYes)}});
    world.SetFixedWords(kSystemWithKeyboardClass, 0);
    // A touch that is over as soon as it begins: a tap where it started.
    world.classes.DefineClass(kTappingInputClass,
                              {.precedence = {1},
                               .operations = Sorted({NativeEntry(kStartPointOperation.Value(), kAnswerStart),
                                                     NativeEntry(kLatestPointOperation.Value(), kAnswerStart),
                                                     NativeEntry(kDoneOperation.Value(), kYes),
                                                     NativeEntry(kInputTimeOperation.Value(), kAnswerZero),
                                                     NativeEntry(kStartTimeOperation.Value(), kAnswerZero)})});
    world.SetFixedWords(kTappingInputClass, 0);
    gFieldKeyboard = Object_NewNear(kShownKeyboardClass, transientCluster, 0);
    tap_ = Object_NewNear(kTappingInputClass, transientCluster, 0);
  }
  // Runs before the base destructor and clears what this fixture's tests set, including the typing
  // target, which would otherwise still name a field from a finished test.
  ~TextFieldToolTest() override {
    iCurrentCard = iSystem = gFieldKeyboard = nilObject;
    SetCurrentTypingTarget(nilObject);
  }
  // Borrows the offset of the constrained tool's target: in both classes the first word after the
  // chooseable tool's fields is meant, and no object is both.
  static constexpr uint32_t kPreviousToolOffset = _ConstrainedTouchTool_target_fixedOffset_;
  RAMReference tap_;
};

TEST_F(TextFieldToolTest, TheTextFieldToolIsAWritingToolThatForcesNoBordersAndLetsAnimationsRun) {
  const RAMReference textFieldTool = NewTool(kTextFieldToolClass);
  struct Case {
    OperationNumber operation;
    uint32_t answer;
  };
  // The tool class has no entry of its own for operation_IsWritingOrTouchTool, so that 1 comes
  // from the base tool's routine.
  const Case cases[] = {{operation_IsWritingTool, 1}, {operation_IsWritingOrTouchTool, 1},
                        {operation_ShouldForceBorders, 0}, {operation_ShouldFreezeScreen, 0}};
  // Just the low byte of the returned word is compared, as these answers are Booleans.
  for (const Case& c : cases)
    EXPECT_EQ(ObjectMethod(textFieldTool.Value(), c.operation) & 0xFF, c.answer) << c.operation.Value();
}

TEST_F(TextFieldToolTest, ATapPutsACopyOfThePrototypeWhereThePenTouchedAndMakesItTheTypingTarget) {
  struct Case {
    const char* what;
    bool prototype;
    bool hardwareKeyboard;
    std::vector<std::string> events;
  };
  // The first two cases differ only in the last event: with a hardware keyboard the on-screen one
  // is not shown. Without a prototype the single event is the honk.
  const Case cases[] = {
      {"no keyboard on the device", true, false, {"Activate", "AdjustSize", "keyboard shown"}},
      {"a keyboard on the device", true, true, {"Activate", "AdjustSize"}},
      {"no prototype: a honk and no field", false, false, {"intrinsic"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference card = PlaceView(screen, {0, 0, 480, 320});
    iCurrentCard = card;
    iSystem = c.hardwareKeyboard ? Object_NewNear(kSystemWithKeyboardClass, transientCluster, 0) : nilObject;
    // A new tool for each case, so that a prototype set in one case does not carry over to the
    // last, which needs none.
    const RAMReference textFieldTool = NewTool(kTextFieldToolClass);
    const RAMReference prototype = NewView(nilObject, {0, 0}, {100 * P, 20 * P}, kFieldClass);
    if (c.prototype) TextFieldTool_SetPrototypeField(textFieldTool, prototype);
    // Pixel {150, 120} is {38400, 30720} in units, the origin expected of the new field.
    gStart = {150 * P, 120 * P};
    gEvents.clear();
    // The screen is passed as the target, yet the field is looked for on the current card, which
    // is where the tool has to put it.
    ObjectMethod(textFieldTool.Value(), operation_TouchTarget, Arguments(screen.Value(), tap_.Value()));
    EXPECT_EQ(gEvents, c.events);
    // An ASSERT, because the lookup below needs the field to exist; a wrong count ends the test
    // here.
    ASSERT_EQ(Viewable_Count(card), c.prototype ? 1u : 0u);
    if (c.prototype) {
      const RAMReference field = Viewable_At(card, 1);
      EXPECT_NE(field, prototype) << "a copy";
      EXPECT_EQ(Origin(field), gStart);
      EXPECT_EQ(CurrentTypingTarget(), field);
      EXPECT_TRUE(Viewable_Superview(prototype).IsNil()) << "the prototype stays where it was";
    }
    // The typing target is released before the card and its field leave the screen, so the next
    // case starts without one.
    SetCurrentTypingTarget(nilObject);
    Viewable_Unlink(card);
  }
}

TEST_F(TextFieldToolTest, AToolThatRestoresThePreviousOneGivesThePenBackToItOrToTheTouchToolWhenItIsGone) {
  for (bool previousGone : {false, true}) {
    SCOPED_TRACE(previousGone ? "the previous tool is gone" : "the previous tool is there");
    // A new pen in each round: the second round destroys its own, while the one from the first
    // round is still the current tool as that round begins.
    const RAMReference previous = NewTool(kPenClass);
    ChooseableTool_SetTool(previous);
    const RAMReference restoring = NewTool(kRestoringToolClass);
    // Beginning the restoring tool is what stores the pen, so the pen must already be current at
    // this point.
    ChooseableTool_SetTool(restoring);
    EXPECT_EQ(ChooseableTool_GetTool(), restoring) << "it began";
    EXPECT_EQ(RAMReference(ReadWordField(restoring, kPreviousToolOffset)), previous) << "and remembered the pen";
    // The restoring tool still holds the destroyed pen's reference, so restoring has to notice
    // that the object is gone and fall back to the touch tool.
    if (previousGone) Intrinsic(kDestroyIntrinsic, previous.Value());
    ObjectMethod(restoring.Value(), operation_RestorePreviousTool);
    EXPECT_EQ(ChooseableTool_GetTool(), previousGone ? touchTool_ : previous);
  }
}

}  // namespace
