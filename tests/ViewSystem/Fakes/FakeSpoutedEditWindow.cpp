/*
 * Builds a small class family out of real and fake parts: border lines and the balloon spout use
 * the view framework's own operation tables, while the border mixin and the window itself run the
 * native routines defined here. EnterFakeSpoutedEditWindows registers the routines, defines the
 * classes and works out where the window's target and border fields lie. The makers and setters
 * below write through those offsets, so they depend on that call having been made. Changing a
 * target or border then sends BoundsChanged to the window.
 */
#include "ViewSystem/Fakes/FakeSpoutedEditWindow.h"

#include <algorithm>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/BalloonSpout.h"
#include "ViewSystem/ViewFramework/BorderLine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "BorderLine.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace fakes {
namespace {

constexpr CodeWord kBalloonDotCode = SystemCode(16100), kBorderCode = SystemCode(16101),
                   kCalcBorderBoxCode = SystemCode(16102), kDrawCode = SystemCode(16103);

// Byte offsets within a window, fixed when the classes are entered. The window has four words
// after the view's: the spout dot's h and v, the target and the border. With 10 view words the dot
// lies at 40 and 44, the target at 48 and the border at 52.
uint32_t gTargetOffset = 0, gBorderOffset = 0;

RAMReference Self(ArgumentWord s) { return RAMReference(uint32_t(s)); }
// A reference whose object is gone counts as no border, so callers need to test for nil alone.
RAMReference BorderOf(ArgumentWord s) {
  const RAMReference border = ReadReferenceField(Self(s), gBorderOffset);
  return border.IsNil() || !Object_HasObject(border.Value()) ? nilObject : border;
}
Box ContentBoxOf(ArgumentWord s) {
  Box box{};
  ObjectMethod(s, operation_ContentBox, Arguments(HostWord(&box)));
  return box;
}

// Without a target it answers 0 and leaves the caller's dot unwritten; otherwise VisibleBalloonDot
// fills the dot and decides the answer.
ArgumentWord BalloonDot(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  const RAMReference target = ReadReferenceField(Self(s), gTargetOffset);
  if (target.IsNil()) return 0;
  return VisibleBalloonDot(target, HostPointer<Dot*>(a.words[0])) ? 1 : 0;
}

ArgumentWord Border(ArgumentWord s, const ArgumentWords&, uint32_t) { return BorderOf(s).Value(); }

// The content box is stored first, so a window without a border has a border box equal to it. With
// a border each side grows by its own thickness: {10, 10, 50, 30} with {2, 2, 3, 3} becomes {8, 8,
// 53, 33}.
ArgumentWord CalcBorderBox(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  Box& box = *HostPointer<Box*>(a.words[0]);
  box = ContentBoxOf(s);
  const RAMReference border = BorderOf(s);
  if (border.IsNil()) return 0;
  Box t{};
  ObjectMethod(border.Value(), kBorderThicknessOperation, Arguments(HostWord(&t)));
  box = Box{box.left - t.left, box.top - t.top, box.right + t.right, box.bottom + t.bottom};
  return 0;
}

// The border receives the content box and not the grown one, as it draws outward from the box it
// is given.
ArgumentWord Draw(ArgumentWord s, const ArgumentWords&, uint32_t) {
  const RAMReference border = BorderOf(s);
  if (border.IsNil()) return 0;
  const Box inside = ContentBoxOf(s);
  ObjectMethod(border.Value(), kDrawBorderOperation, Arguments(HostWord(&inside), 0));
  return 0;
}

// A class's method list is ordered by operation number, so the routines are copied and sorted
// before they become entries. The table itself is a const view and keeps its order.
std::vector<MethodEntry> Entries(std::span<const GraphicsRoutine> table) {
  std::vector<SystemMethod> methods;
  for (const GraphicsRoutine& r : table) methods.push_back({r.number, kNativeMethodKind, r.code});
  std::sort(methods.begin(), methods.end(), [](const SystemMethod& x, const SystemMethod& y) { return x.number < y.number; });
  std::vector<MethodEntry> entries;
  for (const SystemMethod& m : methods) entries.push_back(m.Entry());
  return entries;
}

}  // namespace

void EnterFakeSpoutedEditWindows(ClusterWorld& world, uint32_t viewWords) {
  NativeCodeTable::RegisterSystemRoutine(kBalloonDotCode, BalloonDot);
  NativeCodeTable::RegisterSystemRoutine(kBorderCode, Border);
  NativeCodeTable::RegisterSystemRoutine(kCalcBorderBoxCode, CalcBorderBox);
  NativeCodeTable::RegisterSystemRoutine(kDrawCode, Draw);
  EnterBalloonSpoutRoutines();
  InstallBorderLineRoutines();
  const uint16_t view = uint16_t(kViewableClass.Value()), spout = uint16_t(kBalloonSpoutClass.Value()),
                 hasBorder = uint16_t(kFakeHasBorderClass.Value());
  std::vector<MethodEntry> borderLine;
  for (const SystemMethod& m : BorderLineOperations()) borderLine.push_back(m.Entry());
  world.classes.DefineClass(kBorderLineClass, {.precedence = {1}, .operations = borderLine});
  // The thickness is taken as the last word of a border line: at byte offset 8, for example, the
  // line would have 8 / 4 + 1 = 3 words.
  world.SetFixedWords(kBorderLineClass, _BorderLine_thickness_fixedOffset_ / 4 + 1);
  world.classes.DefineClass(kBalloonSpoutClass, {.precedence = {view, 1}, .operations = Entries(BalloonSpoutOperations())});
  world.classes.DefineClass(kFakeHasBorderClass,
                            {.precedence = {view, 1},
                             .operations = {NativeEntry(operation_Draw.Value(), kDrawCode),
                                            NativeEntry(kBorderOperation.Value(), kBorderCode),
                                            NativeEntry(operation_CalcBorderBox.Value(), kCalcBorderBoxCode)}});
  // Both mixins come before the view class, so their operations are found ahead of the view's. The
  // mixin offset tells the framework that the spout's own fields start right after the view's
  // words in this window.
  world.classes.DefineClass(kFakeSpoutedEditWindowClass,
                            {.precedence = {spout, hasBorder, view, 1},
                             .operations = {NativeEntry(operation_BalloonDot.Value(), kBalloonDotCode)},
                             .mixinOffsets = {{kBalloonSpoutClass, viewWords * 4}}});
  world.SetFixedWords(kBalloonSpoutClass, viewWords);
  world.SetFixedWords(kFakeHasBorderClass, viewWords);
  world.SetFixedWords(kFakeSpoutedEditWindowClass, viewWords + 4);
  gTargetOffset = viewWords * 4 + 8;
  gBorderOffset = viewWords * 4 + 12;
}

RAMReference NewSpoutedEditWindow(RAMReference superview, Box pixels) {
  // A nil superview leaves the base at zero, and the centre is then taken as it stands.
  const Dot base = [&] {
    Dot d{};
    if (!superview.IsNil()) ObjectMethod(superview.Value(), operation_Origin, Arguments(HostWord(&d)));
    return d;
  }();
  // Pixels become units of 1/256 pixel, and 128 also halves the sum: edges 100 and 200 give 300 *
  // 128 = 38400, which is 150 * 256. Subtracting the base makes the centre relative to the
  // superview's origin.
  const Dot centre{(pixels.left + pixels.right) * 128 - base.h, (pixels.top + pixels.bottom) * 128 - base.v};
  NewViewableParameters parameters{superview.Value(), centre};
  const RAMReference window = Object_NewNear(kFakeSpoutedEditWindowClass, transientCluster, HostWord(&parameters));
  // The two words before the target hold the spout's dot. They are marked as having none before
  // the size is set, so that code reached by sizing reads the marker.
  WriteWordField(window, gTargetOffset - 8, uint32_t(kNoBalloonDot.h));
  WriteWordField(window, gTargetOffset - 4, uint32_t(kNoBalloonDot.v));
  const Dot size{(pixels.right - pixels.left) * 256, (pixels.bottom - pixels.top) * 256};
  ObjectMethod(window.Value(), operation_SetContentSize, Arguments(HostWord(&size)));
  return window;
}

// The field is written before BoundsChanged, so whatever is recalculated sees the new target.
// SetWindowBorder keeps the same order.
void SetSpoutTarget(RAMReference window, RAMReference target) {
  WriteReferenceField(window, gTargetOffset, target);
  ObjectMethod(window.Value(), operation_BoundsChanged);
}

void SetWindowBorder(RAMReference window, RAMReference border) {
  WriteReferenceField(window, gBorderOffset, border);
  ObjectMethod(window.Value(), operation_BoundsChanged);
}

RAMReference NewBorderLine(int32_t thickness) {
  const RAMReference line = Object_NewNear(kBorderLineClass, transientCluster, 0);
  // The highlighted colour equals the plain one, so highlighting does not change how the line
  // looks.
  WriteWordField(line, _BorderLine_borderColor_fixedOffset_, 0xFFFFFFFF);
  WriteWordField(line, _BorderLine_borderColorHighlighted_fixedOffset_, 0xFFFFFFFF);
  WriteWordField(line, _BorderLine_thickness_fixedOffset_, uint32_t(thickness));
  return line;
}

}  // namespace fakes
