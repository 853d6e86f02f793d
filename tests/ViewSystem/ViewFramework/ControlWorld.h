// What the tests of controls share: a control class over the view world,
// a target whose attributes are a number and a text, a scripted pen with
// times, a superview that records the value-change notices, the option
// key, a number formatter and the recorded sounds.
#pragma once

#include <algorithm>
#include <cstdint>

#include <string>
#include <vector>
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextWorld.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ClusterClassWorld.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/SharedObjectTables.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/Fakes/FakeRecorder.h"
#include "ViewSystem/ViewFramework/BarGraph.h"
#include "ViewSystem/ViewFramework/Control.h"
#include "ViewSystem/ViewFramework/Meter.h"
#include "ViewSystem/ViewFramework/NamedStateSwitch.h"
#include "ViewSystem/ViewFramework/Slider.h"
#include "ViewSystem/ViewFramework/Switch.h"
#include "BuildingBlocks/Graphics/ImageClasses.h"
#include "ViewWorld.h"
#include "SystemNumbers.h"
// The define names the generated header that the shared include below it is to read, so each
// define must stay directly before its own include, and another class's header needs a pair of its
// own.
#define TAVEL_GENERATED_HEADER "Control.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Meter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Switch.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Slider.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "NamedStateSwitch.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace control_world {

using namespace number_formatter_fields;

// Units per pixel: coordinates carry 8 bits of fraction, so pixel 100 is 25600. Pen multiplies by
// this, while NewControl gives its frame in whole pixels.
inline constexpr int32_t P = 256;
// Levels carry 16 bits of fraction, so a level of 10 is 10 * F = 0xA0000, and half a step is
// 0x8000.
inline constexpr int32_t F = 0x10000;  // 1 as a level
inline constexpr ClassNumber kTargetClass{1900};
inline constexpr ClassNumber kScriptedTouchClass{1901};
inline constexpr ClassNumber kNoticingViewClass{1902};
// A meter whose step arrows wrap round as the test says.
inline constexpr ClassNumber kWrappingMeterClass{1903};
// A text style of fixed measures (characters 6 pixels wide, 8 pixels
// above the baseline and 2 below) and the font it answers.
inline constexpr ClassNumber kMeasuredStyleClass{1950};
inline constexpr ClassNumber kMeasuredFontClass{1951};
// In coordinate units: a character is 1536 wide, and a line is 2048 + 512 = 2560 high, which is 10
// pixels.
inline constexpr int32_t kCharacterWidth = 6 * 256, kAscent = 8 * 256, kDescent = 2 * 256;
inline constexpr CodeWord kStyleFont = SystemCode(18300), kStyleMetrics = SystemCode(18301),
                          kFontWidth = SystemCode(18302);

// The target's attributes: a number (getter, then setter) and a text.
inline constexpr uint32_t kNumberAttribute = 0x4000;
// Each attribute takes two operation numbers, the getter's and the one after it for the setter.
// The number uses 0x4000 and 0x4001, so the text can start no lower than 0x4002.
inline constexpr uint32_t kTextAttribute = 0x4002;

// Keys that tie a method entry to the routine the constructor registers under the same number.
// Each must differ from the others here and from the style and font keys above.
inline constexpr CodeWord kGetNumber = SystemCode(17300), kSetNumber = SystemCode(17301), kGetText = SystemCode(17302),
                   kSetText = SystemCode(17303), kDone = SystemCode(17304), kLatest = SystemCode(17305),
                   kStart = SystemCode(17306), kTime = SystemCode(17307), kNotice = SystemCode(17308),
                   kOption = SystemCode(17309), kWraps = SystemCode(17310), kYes = SystemCode(17311);

// The registered routines capture nothing, so whatever they count, record or answer has to lie in
// globals. This one counts the calls of both setters, the number's and the text's.
inline uint32_t gSetterCalls = 0;
// Runs in step with gNoticeTimes: each notice appends one entry to both, so entry i of one belongs
// to entry i of the other.
inline std::vector<int32_t> gNoticeLevels;
inline std::vector<uint32_t> gNoticeTimes;
inline bool gOptionKey = false;
inline bool gWraps = false;

// The pen's samples: asking whether the touch is done moves on to the next
// one; the last has the pen up.
struct Sample {
  Dot point;
  uint32_t time;
  bool done;
};
inline std::vector<Sample> gSamples;
// Index of the sample the pen is at. Only the question whether the touch is done moves it forward,
// and Pen sets it back to 0.
inline size_t gAt = 0;

// The caller passes the address of its own Dot as the first argument word. The point goes back
// through that address and the returned word is just 0.
inline ArgumentWord StoreDot(const ArgumentWords& a, const Dot& dot) {
  *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = dot;
  return 0;
}

// Fixture for the tests of controls. The constructor registers the native routines, defines the
// classes that name them, resets the recorded state and only then makes the objects. A test then
// usually makes a control, binds it to the target, scripts the pen and looks at the levels, the
// setter count and the notices.
class ControlWorld : public WithImages<ViewWorld> {
 protected:
  ControlWorld() {
    using R = NativeCodeTable;
    text_world::DefineTextClasses(world);
    // The target keeps its number in the word at offset 0 and its text in the word at offset 4.
    // Held and Hold read and write the same number word without passing through these routines.
    R::RegisterSystemRoutine(kGetNumber, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), 0);
    });
    R::RegisterSystemRoutine(kSetNumber, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      ++gSetterCalls;
      WriteWordField(RAMReference(uint32_t(s)), 0, uint32_t(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(kGetText, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), 4);
    });
    R::RegisterSystemRoutine(kSetText, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      ++gSetterCalls;
      WriteWordField(RAMReference(uint32_t(s)), 4, uint32_t(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(kDone, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Moves on before answering, and stays on the last sample. With three samples the first call
      // answers for sample 1 (not done), the second for sample 2 (done), and later calls repeat
      // that. A script of one sample is done at the first call. Pen must have supplied at least
      // one sample before a touch is asked.
      if (gAt + 1 < gSamples.size()) ++gAt;
      return gSamples[gAt].done ? 1 : 0;
    });
    R::RegisterSystemRoutine(kLatest, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Answers for the sample reached by the last done question, as the time routine does, so
      // point and time belong together until done is asked again.
      return StoreDot(a, gSamples[gAt].point);
    });
    R::RegisterSystemRoutine(kStart, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // The start stays the first sample's point however far the script has moved on.
      return StoreDot(a, gSamples.front().point);
    });
    R::RegisterSystemRoutine(kTime, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gSamples[gAt].time;
    });
    R::RegisterSystemRoutine(kNotice, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // The argument is the control that changed. Its level field is read here and now, so the
      // list holds the level at the moment of each notice and not the final one.
      gNoticeLevels.push_back(int32_t(ReadWordField(RAMReference(uint32_t(a.words[0])), _Control_level_fixedOffset_)));
      // A level can also change with no pen scripted; such a notice gets time 0 instead of reading
      // an empty list.
      gNoticeTimes.push_back(gSamples.empty() ? 0 : gSamples[gAt].time);
      return 0;
    });
    R::RegisterSystemRoutine(kOption, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gOptionKey ? 1 : 0;
    });
    R::RegisterSystemRoutine(kWraps, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gWraps ? 1 : 0;
    });
    R::RegisterSystemRoutine(kStyleFont, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), 4);
    });
    R::RegisterSystemRoutine(kStyleMetrics, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Ascent, descent and line height go out through three separate addresses, and a caller
      // passes zero for a measure it doesn't want.
      if (a.words[0] != 0) *reinterpret_cast<int32_t*>(uintptr_t(a.words[0])) = kAscent;
      if (a.words[1] != 0) *reinterpret_cast<int32_t*>(uintptr_t(a.words[1])) = kDescent;
      if (a.words[2] != 0) *reinterpret_cast<int32_t*>(uintptr_t(a.words[2])) = kAscent + kDescent;
      return 0;
    });
    R::RegisterSystemRoutine(kFontWidth, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // The second argument word is taken as the number of characters: 5 characters give 5 * 1536
      // = 7680, which is 30 pixels.
      return uint32_t(int32_t(a.words[1]) * kCharacterWidth);
    });
    R::RegisterSystemRoutine(kYes, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 1; });
    // The option key question is led to the kOption routine, so a test presses the key by setting
    // gOptionKey.
    IntrinsicList().SetEntry(kOptionKeyIntrinsic.Value(), TransitionVector{kOption, 0});

    world.classes.DefineClass(kTargetClass, {.precedence = {1},
                                             .operations = {NativeEntry(kNumberAttribute, kGetNumber),
                                                            NativeEntry(kNumberAttribute + 1, kSetNumber),
                                                            NativeEntry(kTextAttribute, kGetText),
                                                            NativeEntry(kTextAttribute + 1, kSetText),
                                                            NativeEntry(0x498, shared_object_tables::StandInCode(6))}});
    // Two words: the number at offset 0 and the text at offset 4, as the getters and setters
    // expect.
    world.SetFixedWords(kTargetClass, 2);
    world.classes.DefineClass(
        kScriptedTouchClass,
        {.precedence = {1},
         .operations = Entries({{kDoneOperation.Value(), kDone},
                               {kInputTimeOperation.Value(), kTime},
                               {kLatestPointOperation.Value(), kLatest},
                               {kStartPointOperation.Value(), kStart}})});
    // No fields: what the touch answers comes from the global samples, so any object of this class
    // plays the same script.
    world.SetFixedWords(kScriptedTouchClass, 0);
    // A precedence list runs from the nearest superclass outwards and ends with class 1, so a
    // meter lists the control class before the border, background and view classes.
    const uint16_t view = uint16_t(kViewableClass.Value()), background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), control = uint16_t(kControlClass.Value());
    // A plain view except for the value-change notice, which it records. It adds no fields and so
    // keeps the size of a view.
    world.classes.DefineClass(kNoticingViewClass, {.precedence = {view, 1},
                                                   .operations = {NativeEntry(operation_ValueChangeNotice.Value(), kNotice)}});
    world.SetFixedWords(kNoticingViewClass, kViewWords);
    const uint16_t meter = uint16_t(kMeterClass.Value()), switchClass = uint16_t(kSwitchClass.Value());
    DefineControl(kControlClass, {hasBorder, background, view, 1}, ControlOperations(), kControlBytes);
    DefineControl(kMeterClass, {control, hasBorder, background, view, 1}, MeterOperations(),
                  _Meter_fixedOffset_ + _Meter_leafSize_);
    DefineControl(kCoarseMeterClass, {meter, control, hasBorder, background, view, 1}, CoarseMeterOperations(),
                  _CoarseMeter_fixedOffset_ + _CoarseMeter_leafSize_);
    DefineControl(kSwitchClass, {control, hasBorder, background, view, 1}, SwitchOperations(),
                  _Switch_fixedOffset_ + _Switch_leafSize_);
    DefineControl(kExchangeObjectSwitchClass, {switchClass, control, hasBorder, background, view, 1},
                  ExchangeObjectSwitchOperations(), _ExchangeObjectSwitch_fixedOffset_ + _ExchangeObjectSwitch_leafSize_);
    // Given the size of a plain control, as the bar graph is laid out with no fields of its own.
    DefineControl(kBarGraphClass, {control, hasBorder, background, view, 1}, BarGraphOperations(), kControlBytes);
    // Written out rather than passed to DefineControl because its one method comes from a
    // registered routine. Offset and size must follow the meter's, since the inherited meter
    // methods find their fields by that layout.
    world.classes.DefineClass(kWrappingMeterClass,
                              {.precedence = {meter, control, hasBorder, background, view, 1},
                               .operations = Entries({{operation_ControlsWrap.Value(), kWraps}}),
                               .mixinOffsets = {{kBackgroundWithBorderClass, _Meter_fixedOffset_ + _Meter_leafSize_}}});
    world.SetFixedWords(kWrappingMeterClass, (_Meter_fixedOffset_ + _Meter_leafSize_) / 4 + 1);
    DefineControl(kSliderClass, {control, hasBorder, background, view, 1}, SliderOperations(),
                  _Slider_fixedOffset_ + _Slider_leafSize_);
    DefineControl(kNamedStateSwitchClass, {switchClass, control, hasBorder, background, view, 1},
                  NamedStateSwitchOperations(), _NamedStateSwitch_fixedOffset_ + _NamedStateSwitch_leafSize_);
    world.classes.DefineClass(kMeasuredStyleClass,
                              {.precedence = {uint16_t(kTextStyleClass.Value()), 1},
                               .operations = Entries({{0x7b2, kStyleFont}, {operation_LineMetrics.Value(), kStyleMetrics}})});
    // Two words, of which the second, at offset 4, holds the font that the style answers;
    // NewMeasuredStyle fills it.
    world.SetFixedWords(kMeasuredStyleClass, 2);
    world.classes.DefineClass(kMeasuredFontClass, {.precedence = {1}, .operations = Entries({{0x1607, kFontWidth}})});
    world.SetFixedWords(kMeasuredFontClass, 0);
    cluster_class_world::ClusterClassWorld::PrepareObjectClusters(world);
    shared_object_tables::DefineSharedObjectTables(world.classes);
    IntrinsicList().SetEntry(kComputeFullCRCIntrinsic.Value(), {shared_object_tables::StandInCode(4), 0});
    IntrinsicList().SetEntry(kSharedStateIntrinsic.Value(), {shared_object_tables::StandInCode(5), 0});
    fakes::EnterFakeRecorder(world);
    // The sound and the formatter are globals that outlive the fixture, so each test sets them
    // anew here and the destructor sets them back to nil.
    iHitTheEndSound = fakes::NewFakeSound("the end");
    iDefaultNumberFormatter = NewFormatter();
    gControlBlinkClock = 0;
    // These also outlive the fixture. Without the reset, the counts and notices of one test would
    // show up in the next.
    gSetterCalls = 0;
    gNoticeLevels.clear();
    gNoticeTimes.clear();
    gSamples.clear();
    gOptionKey = gWraps = false;
    CentreScreen();
    // Of the noticing class, so that value-change notices sent to the superview of a control are
    // recorded.
    superview = PlaceView(screen, {0, 0, 480, 320}, kNoticingViewClass);
    input = Object_NewNear(kScriptedTouchClass, transientCluster, 0);
    target = Object_NewNear(kTargetClass, transientCluster, 0);
  }
  ~ControlWorld() { iHitTheEndSound = iDefaultNumberFormatter = nilObject; }

  // A style of the fixed measures.
  static RAMReference NewMeasuredStyle() {
    const RAMReference style = Object_NewNear(kMeasuredStyleClass, transientCluster, 0);
    WriteWordField(style, 4, Object_NewNear(kMeasuredFontClass, transientCluster, 0).Value());
    return style;
  }

  static std::vector<MethodEntry> Entries(std::vector<std::pair<uint32_t, CodeWord>> entries) {
    // Callers may list their pairs in any order; the entries come out by ascending operation
    // number.
    std::sort(entries.begin(), entries.end());
    std::vector<MethodEntry> sorted;
    for (const auto& [number, code] : entries) sorted.push_back(NativeEntry(number, code));
    return sorted;
  }
  // A formatter with "." between the integer and its fraction and ","
  // between groups of digits.
  RAMReference NewFormatter() {
    RAMReference currency = world.classes.World().NewObject(kCurrencyClass, kCurrencySize);
    Address c = Locator::Of(currency).BlockPointer();
    Board::Store32(c + kCurrencySymbol, NewTextOfCharacters(u"$").Value());
    Board::Store32(c + kCurrencySubUnits, 100);
    Board::Store32(c + kDefaultPrecision, 2);
    RAMReference object = world.classes.World().NewObject(kSystemNumberFormatterClass, kSize);
    Address f = Locator::Of(object).BlockPointer();
    Board::Store32(f + kCurrency, currency.Value());
    Board::Store32(f + kLocaleCode, NewTextOfCharacters(u"en-US").Value());
    Board::Store32(f + kFormatterFlags, 0x4421);
    const char16_t characters[kCharacterCount] = {u'0', u'.', u',', u'\'', u'e', u'E', u'-', u'(', u')', u' ', u'*'};
    // Characters are 16 bits each, so the one at index i lies 2 * i bytes in: "." at index 1 goes
    // to offset 2 and "," at index 2 to offset 4. The order of the array therefore decides each
    // character's role.
    for (uint32_t i = 0; i < kCharacterCount; ++i) Board::Store16(f + kCharacters + 2 * i, characters[i]);
    // One text holds the whole list, with a line break ending each entry, the last included.
    Board::Store32(f + kNumberWords, NewTextOfCharacters(u"zero\none\ntwo\n").Value());
    Board::Store32(f + kSpecialNumberValues,
                   NewTextOfCharacters(u" KB\n<0.1\nno number\nNAN\ninfinity\n-infinity\nINF\n-INF\n").Value());
    Board::Store32(f + kLettersText, NewTextOfCharacters(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ").Value());
    return object;
  }

  // A class of controls whose border lies after their own fields.
  void DefineControl(ClassNumber kind, std::vector<uint32_t> precedence, std::span<const SystemMethod> methods,
                     uint32_t bytes) {
    world.classes.DefineClass(kind, {.precedence = precedence,
                                     .operations = Sorted(Listed(methods)),
                                     .mixinOffsets = {{kBackgroundWithBorderClass, bytes}}});
    // The border part starts at byte offset "bytes", right behind the control's fields, and takes
    // one more word. For example, 40 bytes of fields give 10 + 1 = 11 words. The division drops
    // any remainder, so bytes should be a multiple of 4.
    world.SetFixedWords(kind, bytes / 4 + 1);
  }

  static constexpr uint32_t kControlBytes = _Control_fixedOffset_ + _Control_leafSize_;

  // A control of 100 x 20 pixels at (100, 100) in the noticing view.
  RAMReference NewControl(uint32_t flags, int32_t min = 0, int32_t max = 10 * F, ClassNumber kind = kControlClass,
                          bool shown = true) {
    // A control that isn't shown is only created: it gets no superview and no frame.
    const RAMReference c = shown ? PlaceView(superview, {100, 100, 200, 120}, kind) : NewView(kind);
    WriteWordField(c, _Control_controlFlags_fixedOffset_, flags);
    WriteWordField(c, _Control_min_fixedOffset_, uint32_t(min));
    WriteWordField(c, _Control_max_fixedOffset_, uint32_t(max));
    // The fields are written directly, not through the control's methods, so this setup sends no
    // notice and calls no setter. The level starts at the minimum, which keeps it in range when
    // the minimum isn't 0.
    WriteWordField(c, _Control_level_fixedOffset_, uint32_t(min));
    return c;
  }
  // Only the getter's number is stored; the setter is the operation one higher. Binding copies no
  // value, so the stored level stays as it was until a method of the control changes it.
  void Bind(RAMReference c, RAMReference to, uint32_t attribute = kNumberAttribute) {
    WriteReferenceField(c, _Control_target_fixedOffset_, to);
    WriteOperationSelectorField(c, _Control_targetAttribute_fixedOffset_, OperationNumber(attribute));
  }
  // Reads the field itself, while Level asks the control through its operation. Comparing the two
  // tells what is stored from what the control answers.
  static int32_t Stored(RAMReference c) { return int32_t(ReadWordField(c, _Control_level_fixedOffset_)); }
  static int32_t Level(RAMReference c) { return int32_t(ObjectMethod(c.Value(), operation_Level)); }
  static void SetLevel(RAMReference c, int32_t level) { ObjectMethod(c.Value(), operation_SetLevel, Arguments(uint32_t(level))); }
  static void Push(RAMReference c, int32_t level) { ObjectMethod(c.Value(), operation_PushLevel, Arguments(uint32_t(level))); }
  static uint32_t Flags(RAMReference c) { return ReadWordField(c, _Control_controlFlags_fixedOffset_); }
  uint32_t Held() const { return ReadWordField(target, 0); }
  // Changes the target's number behind the control's back, leaving gSetterCalls as it was. The
  // other Hold, taking a point, scripts the pen and has nothing to do with this one.
  void Hold(uint32_t value) const { WriteWordField(target, 0, value); }
  static std::string Text(ArgumentWord text) {
    const RAMReference t{uint32_t(text)};
    if (t.IsNil()) return "(nil)";
    return TextToString(t);
  }

  // A touch through the points (pixels) at the times; the pen goes up at
  // the last.
  static void Pen(std::vector<std::pair<Dot, uint32_t>> samples) {
    gSamples.clear();
    gAt = 0;
    // Points come in pixels and are stored in coordinate units, so (150, 110) becomes (38400,
    // 28160). Only the last sample is marked done.
    for (size_t i = 0; i < samples.size(); ++i)
      gSamples.push_back({{samples[i].first.h * P, samples[i].first.v * P}, samples[i].second, i + 1 == samples.size()});
  }
  // The pen held still at the point from time 0 to the time, one sample a
  // millisecond.
  static void Hold(Dot point, uint32_t until) {
    std::vector<std::pair<Dot, uint32_t>> samples;
    // Both ends count: until 3 gives samples at 0, 1, 2 and 3, with the pen up at 3.
    for (uint32_t t = 0; t <= until; ++t) samples.push_back({point, t});
    Pen(samples);
  }

  RAMReference superview, input, target;
};

// Shifts without masking, so a value too wide for its field would spill into the bits above it.
inline constexpr uint32_t Type(uint32_t type) { return type << kControlAttributeTypeShift; }
// Joins two fields into one word to be combined with other flags. A negative actWhen is shifted as
// its unsigned bit pattern and so also sets the bits above its field.
inline constexpr uint32_t Action(uint32_t action, int32_t actWhen) {
  return action << kControlValueActionShift | uint32_t(actWhen) << kControlActWhenShift;
}

}  // namespace control_world
