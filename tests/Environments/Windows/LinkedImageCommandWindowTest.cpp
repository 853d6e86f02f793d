// The command window on the booted linked image: how commands are filed
// by level, and how the window lays out the global commands in rows of
// seven, the communications box and the scene's own commands in rows of
// five when it appears, and takes them all out again when it goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Environments/Windows/SimulatedDevice.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ControlBar/CommandWindow.h"
#include "ViewSystem/Scenes/SceneAdditions.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// Drives the booted image's one command window through operation dispatch and checks the result in
// its level lists, its fields and the geometry of its views. Each case makes plain views as
// commands and installs them while the window is off screen. It then sends Appear, which sets
// superviews and positions, and Disappear, which undoes them. Level lists can be read at any
// point, but positions in the window's rows and in the scene's box are only compared after Appear.
// Lengths are in 1/256 pixel, so 0x600 is 6 pixels.
#define TAVEL_GENERATED_HEADER "CommandWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

// The world member is built before the constructor's body powers the device on and destroyed after
// the destructor's body powers it off, so it outlives every use of the device.
class LinkedImageCommandWindowTest : public ::testing::Test {
 protected:
  LinkedImageCommandWindowTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageCommandWindowTest() override { PowerOffSimulatedDevice(); }

  // Resolved to the direct ID, as are the two boxes and the listed commands below, so that ==
  // compares one form of reference with the same form.
  static RAMReference Window() { return Object_DirectID(iCommandWindow); }
  static uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
    return uint32_t(ObjectMethod(object.Value(), operation, arguments));
  }
  // The view starts with no superview, so any superview a test finds later was given by the
  // window. The size is in whole pixels.
  static RAMReference NewCommand(int32_t width = 40, int32_t height = 20) {
    const NewViewableParameters parameters{nilObject.Value(), {0, 0}};
    const RAMReference view = Object_NewTransient(kViewableClass, HostWord(&parameters));
    Viewable_SetContentSize(view, {Px(width), Px(height)});
    return view;
  }
  // The two zeros file the command at both levels. A 1 in the first makes it authoring only, a 1
  // in the second puts it in the communications box.
  static void Install(RAMReference command) {
    Send(Window(), operation_InstallCommand, Arguments(command.Value(), 0u, 0u));
  }
  static std::vector<RAMReference> Listed(bool authoring) {
    std::vector<RAMReference> listed;
    const RAMReference list = CommandWindow_LevelList(Window(), authoring);
    // List positions count from 1, so an empty list gives an empty vector.
    for (uint32_t i = 1; i <= uint32_t(ObjectMethod(list.Value(), kCountOperation)); ++i)
      listed.push_back(Object_DirectID(RAMReference(uint32_t(ObjectMethod(list.Value(), operation_At, Arguments(i)))))); 
    return listed;
  }
  static Box Bounds(RAMReference view) {
    Box box{};
    Viewable_BoundsBox(view, &box);
    return box;
  }
  static Box Content(RAMReference view) {
    Box box{};
    Viewable_ContentBox(view, &box);
    return box;
  }
  // Read from the window's field on each call, so the answer follows the window's present state.
  static RAMReference LocalBox() {
    return Object_DirectID(ReadReferenceField(Window(), _CommandWindow_localCommandBox_fixedOffset_));
  }
  static RAMReference CommunicationBox() {
    return Object_DirectID(ReadReferenceField(Window(), _CommandWindow_communicationBox_fixedOffset_));
  }

  SimulatorWorld world_;
};

// Installing in the order a, b, c, d mixes the levels on purpose: c comes after the authoring-only
// b, yet must be listed before it.
TEST_F(LinkedImageCommandWindowTest, UserCommandsAreListedAtBothLevelsBeforeTheAuthoringOnlyOnes) {
  const RAMReference a = NewCommand(), b = NewCommand(), c = NewCommand(), d = NewCommand();
  Install(a);
  Send(Window(), operation_InstallCommand, Arguments(b.Value(), 1u, 0u));
  Install(c);
  // Through an install specifier: authoring only.
  const RAMReference specifier = Object_NewTransient(kCommandInstallSpecifierClass, 0);
  WriteReferenceField(specifier, _CommandInstallSpecifier_installee_fixedOffset_, d);
  WriteBitField(specifier, TAVEL_BIT_FIELD(_CommandInstallSpecifier_authoringModeOnly_fixedOffset_), 1);
  Send(Window(), operation_InstallInto, Arguments(specifier.Value()));
  EXPECT_EQ(Listed(false), (std::vector<RAMReference>{a, c}));
  EXPECT_EQ(Listed(true), (std::vector<RAMReference>{a, c, b, d}));
  EXPECT_EQ(Object_DirectID(RAMReference(Send(specifier, operation_DefaultReceiverForSelf))), Window());
}

// The flags as the object compiler packs them, from the most significant
// bit of their byte on: the window's level and a specifier's filing read
// and write those bits and no others.
TEST_F(LinkedImageCommandWindowTest, TheLevelAndASpecifiersFlagsAreTheBitsTheObjectCompilerPacks) {
  constexpr uint32_t kLevelByte = TAVEL_FIELD_BYTE(_CommandWindow_authoringMode_fixedOffset_);
  // Bit 0 of a field is the byte's most significant, so the mask is shifted down from 0x80; a
  // field at bit 2 would have the mask 0x20.
  const uint32_t level = 0x80u >> TAVEL_FIELD_BIT(_CommandWindow_authoringMode_fixedOffset_);
  const uint32_t saved = ReadByteField(Window(), kLevelByte);
  CommandWindow_SetAuthoringMode(Window(), true);
  EXPECT_EQ(ReadByteField(Window(), kLevelByte), saved | level);
  CommandWindow_SetAuthoringMode(Window(), false);
  EXPECT_EQ(ReadByteField(Window(), kLevelByte), saved & ~level);
  // With the level's bit alone set, then with every bit but it set, a getter that looked at a
  // neighbouring bit would answer wrongly in one of the two.
  WriteByteField(Window(), kLevelByte, level);
  EXPECT_TRUE(CommandWindow_AuthoringMode(Window()));
  WriteByteField(Window(), kLevelByte, 0xFFu & ~level);
  EXPECT_FALSE(CommandWindow_AuthoringMode(Window()));
  // The byte holds other bits of the window as well, so it is put back before the window is used
  // for installing.
  WriteByteField(Window(), kLevelByte, saved);

  constexpr uint32_t kOnlyByte = TAVEL_FIELD_BYTE(_CommandInstallSpecifier_authoringModeOnly_fixedOffset_);
  // Both flags must share a byte, because each case below sets them with a single byte write.
  static_assert(kOnlyByte == TAVEL_FIELD_BYTE(_CommandInstallSpecifier_communicationCommand_fixedOffset_));
  const uint32_t only = 0x80u >> TAVEL_FIELD_BIT(_CommandInstallSpecifier_authoringModeOnly_fixedOffset_);
  const uint32_t communication = 0x80u >> TAVEL_FIELD_BIT(_CommandInstallSpecifier_communicationCommand_fixedOffset_);
  struct Case {
    const char* name;
    uint32_t byte;
    // What is expected after the install: listed at the user level, listed at the authoring level,
    // and placed in the communications box. A communication command is in neither list.
    bool user, authoring, inCommunicationBox;
  };
  const Case cases[] = {
      {"no flag", 0, true, true, false},
      {"authoring only", only, false, true, false},
      {"a communication command", communication, false, false, true},
      {"the byte's other bits", 0xFFu & ~(only | communication), true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference command = NewCommand();
    const RAMReference specifier = Object_NewTransient(kCommandInstallSpecifierClass, 0);
    WriteReferenceField(specifier, _CommandInstallSpecifier_installee_fixedOffset_, command);
    WriteByteField(specifier, kOnlyByte, c.byte);
    Send(Window(), operation_InstallInto, Arguments(specifier.Value()));
    // Commands of earlier cases stay installed, so this looks for the one command and does not
    // compare whole lists.
    const auto listed = [&](bool authoring) {
      const std::vector<RAMReference> list = Listed(authoring);
      return std::find(list.begin(), list.end(), command) != list.end();
    };
    EXPECT_EQ(listed(false), c.user);
    EXPECT_EQ(listed(true), c.authoring);
    EXPECT_EQ(Viewable_Superview(command) == CommunicationBox(), c.inCommunicationBox);
  }
}

TEST_F(LinkedImageCommandWindowTest, FifteenCommandsMakeRowsOfSevenSevenAndOneAndGoingTakesThemOut) {
  std::vector<RAMReference> commands;
  for (int i = 0; i < 15; ++i) {
    commands.push_back(NewCommand());
    Install(commands.back());
  }
  Send(Window(), operation_Appear);
  ASSERT_TRUE(Viewable_OnScreen(Window()));
  const Box cb = Content(Window());
  // Columns step by 39 pixels and rows by 19. Command 9 is in row 1, column 2, so its left is 12 +
  // 2 * 39 = 90 pixels and its top 6 + 19 = 25 pixels into the content box.
  for (int i = 0; i < 15; ++i) {
    const Box b = Bounds(commands[size_t(i)]);
    EXPECT_EQ(Viewable_Superview(commands[size_t(i)]), Window()) << i;
    // Neighbours overlap by a pixel, across and down.
    EXPECT_EQ(b.left, cb.left + 0xc00 + (i % 7) * (Px(40) - 256)) << i;
    EXPECT_EQ(b.top, cb.top + 0x600 + (i / 7) * (Px(20) - 256)) << i;
  }
  // Below three rows: the communications box, then the scene's box, as
  // wide as the last row's one command less the margin (the empty
  // communications box is narrower).
  const int32_t rowsBottom = cb.top + 0x600 + 3 * (Px(20) - 256);
  // Three steps of 19 below the 6-pixel margin end at 63 pixels, so this box starts at 68. The
  // scene's box starts at 63 + 24 + 8 = 95.
  EXPECT_EQ(Bounds(CommunicationBox()).top, rowsBottom + 0x500);
  const Box local = Bounds(LocalBox());
  EXPECT_EQ(local.left, cb.left + 0x600);
  // The rows end where the communications box's height is added from,
  // above its own gap (the empty box is 24 pixels high).
  EXPECT_EQ(local.top, rowsBottom + Px(24) + 0x800);
  // The last row holds one 40-pixel command, which leaves 34 pixels after the 6-pixel margin.
  EXPECT_EQ(Content(LocalBox()).right - Content(LocalBox()).left, Px(40) - 0x600);

  Send(Window(), operation_Disappear);
  for (RAMReference command : commands) {
    EXPECT_TRUE(Viewable_Superview(command).IsNil());
    // The origin must be cleared along with the superview; otherwise a command would carry its old
    // row position into the next layout.
    Dot origin{};
    Viewable_RelativeOrigin(command, &origin);
    EXPECT_EQ(origin, (Dot{0, 0}));
  }
  EXPECT_TRUE(Viewable_Superview(LocalBox()).IsNil());
  EXPECT_TRUE(Viewable_Superview(CommunicationBox()).IsNil());
}

TEST_F(LinkedImageCommandWindowTest, CommunicationCommandsGrowTheirBoxToTheRightAndWidenTheScenesBox) {
  const RAMReference one = NewCommand(60, 20), two = NewCommand(60, 20), global = NewCommand(20, 20);
  Install(global);
  // Communication commands enter their box at once, which is why their places can be checked
  // before Appear.
  Send(Window(), operation_InstallCommand, Arguments(one.Value(), 0u, 1u));
  Send(Window(), operation_InstallCommand, Arguments(two.Value(), 0u, 1u));
  EXPECT_TRUE(Listed(false) == std::vector<RAMReference>{global});
  EXPECT_EQ(Viewable_Superview(one), CommunicationBox());
  EXPECT_EQ(Bounds(two).left, Bounds(one).right - 256) << "each next one a pixel over its neighbour";
  EXPECT_EQ(Bounds(two).bottom, Bounds(one).bottom);
  Send(Window(), operation_Appear);
  const Box box = Content(CommunicationBox());
  EXPECT_EQ(box.right, Bounds(two).right);
  // The only row is the 20-pixel global command, which would give 14 pixels. The two 60-pixel
  // commands, overlapping by one, span 119, so the communications box sets the width.
  EXPECT_EQ(Content(LocalBox()).right - Content(LocalBox()).left, box.right - box.left)
      << "the scene's box is as wide as the communications box when the last row is narrower";
  Send(Window(), operation_Disappear);
  EXPECT_EQ(Viewable_Superview(one), CommunicationBox()) << "the box keeps its commands";
}

TEST_F(LinkedImageCommandWindowTest, TheScenesCommandsStandOnRowsOfFiveAndTheLevelSwitchesWhileShown) {
  std::vector<RAMReference> local;
  // The outer list holds one list for each level, the user level's first and the authoring level's
  // second. The second is left empty here.
  const RAMReference userLevel = ObjectList_NewList(), levels = ObjectList_NewList();
  for (int i = 0; i < 6; ++i) {
    local.push_back(NewCommand(30, 20));
    Send(userLevel, kAddLastOperation, Arguments(local.back().Value()));
  }
  // Hidden before the layout, the third command must still take up its column, or the fourth and
  // fifth would move left by one.
  Send(local[2], operation_SetVisible, Arguments(0u));
  Send(levels, kAddLastOperation, Arguments(userLevel.Value()));
  Send(levels, kAddLastOperation, Arguments(ObjectList_NewList().Value()));
  Send(iCurrentScene, operation_SetCommands, Arguments(levels.Value()));
  const RAMReference authoringOnly = NewCommand();
  Send(Window(), operation_InstallCommand, Arguments(authoringOnly.Value(), 1u, 0u));

  Send(Window(), operation_Appear);
  const Box cb = Content(LocalBox());
  EXPECT_EQ(Viewable_ViewFlags(local[2]) & view_flags::kVisible, 0u) << "measured as if shown, left hidden";
  Send(local[2], operation_SetVisible, Arguments(1u));
  for (int i = 0; i < 6; ++i) {
    const Box b = Bounds(local[size_t(i)]);
    EXPECT_EQ(Viewable_Superview(local[size_t(i)]), LocalBox()) << i;
    const int row = i / 5, column = i % 5;
    EXPECT_EQ(b.left, cb.left + 0x600 + column * (Px(30) + 0xe00)) << i;
    // Rows line up at the bottom of their commands. The first ends 72 pixels down and each next
    // one 34 lower, so command 5, in row 1 and column 0, has its left at 6 and its bottom at 106
    // pixels.
    EXPECT_EQ(b.bottom, cb.top + 0x4800 + row * (0xe00 + Px(20))) << i;
  }
  EXPECT_TRUE(Viewable_Superview(authoringOnly).IsNil());

  // Sent without a Disappear first, so the window has to exchange its subviews while it is on
  // screen.
  Send(Window(), operation_SetAuthoringMode, Arguments(1u));
  EXPECT_TRUE(CommandWindow_AuthoringMode(Window()));
  EXPECT_EQ(Viewable_Superview(authoringOnly), Window());
  EXPECT_TRUE(Viewable_Superview(local[0]).IsNil()) << "the scene has no authoring commands";
  // The window fits what it holds with a margin of 1,536 on every side.
  Box u{};
  Viewable_SubviewUnionBounds(Window(), &u);
  const Box content = Content(Window());
  // The rows of commands start 12 pixels in, so it is the scene's box, at 6 pixels, that gives the
  // left margin, while the first row gives the top one.
  EXPECT_EQ(u.left - content.left, 0x600);
  EXPECT_EQ(u.top - content.top, 0x600);
  EXPECT_EQ(content.right - u.right, 0x600);
  EXPECT_EQ(content.bottom - u.bottom, 0x600);
  Send(Window(), operation_Disappear);
}

}  // namespace
