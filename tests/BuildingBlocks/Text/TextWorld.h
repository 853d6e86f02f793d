// Test support: a cluster world with the text classes entered (Text with
// HasText's operations, TextStyle, the transcoders), the system's
// transcoders made, iMarkSameAsContextConstant bound, and helpers to look at
// a text's stored bytes.
#pragma once

#include <algorithm>
#include <span>
#include <map>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/Character.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/SystemCaseConverter.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextStorage.h"
#include "BuildingBlocks/Text/Transcoding/SystemTranscoder.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// The text classes entered into a world (TextStyle as a bare class unless
// the world has its own), and the objects texts need made in its current
// cluster; worlds of other layers that also hold texts use these.
namespace text_world {

inline void DefineTranscoderClass(ClusterWorld& world, ClassNumber number, std::span<const SystemMethod> own,
                                  uint32_t words) {
  std::vector<MethodEntry> operations;
  for (const SystemMethod& m : own) operations.push_back(m.Entry());
  for (const SystemMethod& m : TranscoderClassOperations())
    if (std::none_of(own.begin(), own.end(), [&](const SystemMethod& o) { return o.number == m.number; }))
      operations.push_back(m.Entry());
  std::sort(operations.begin(), operations.end(),
            [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
  world.classes.DefineClass(number, {.precedence = {1}, .operations = operations});
  world.SetFixedWords(number, words);
}

inline void DefineTextClasses(ClusterWorld& world, bool withTextStyle = true) {
  InstallTextRoutines();
  InstallTranscoderRoutines();
  EnterTextIntrinsics(IntrinsicList());
  std::vector<MethodEntry> operations;
  for (const SystemMethod& m : TextClassOperations()) operations.push_back(m.Entry());
  world.classes.DefineClass(kTextClass, {.precedence = {1}, .operations = operations});
  world.SetFixedWords(kTextClass, 0);
  if (withTextStyle) {
    world.classes.DefineClass(kTextStyleClass, {.precedence = {1}});
    world.SetFixedWords(kTextStyleClass, 1);
  }
  DefineTranscoderClass(world, kSystemTranscoderClass, SystemTranscoderClassOperations(), kSystemTranscoderWords);
  DefineTranscoderClass(world, kCompositeTranscoderClass, CompositeTranscoderClassOperations(),
                        kCompositeTranscoderWords);
  std::vector<MethodEntry> converter;
  for (const SystemMethod& m : SystemCaseConverterOperations()) converter.push_back(m.Entry());
  world.classes.DefineClass(kSystemCaseConverterClass, {.precedence = {1}, .operations = converter});
  world.SetFixedWords(kSystemCaseConverterClass, kSystemCaseConverterWords);
}

// Sharing belongs to the object runtime: here a shared copy of a style is
// the style itself with one more share counted, and destroying a share
// gives it back.
inline TransitionVector& RealDestroy() {
  static TransitionVector destroy;
  return destroy;
}
// The runtime's own sharing, for a test that needs it.
inline TransitionVector& RealCopySharedNear() {
  static TransitionVector copy;
  return copy;
}
// The shares texts hold of each style.
inline std::map<uint32_t, int>& Shares() {
  static std::map<uint32_t, int> shares;
  return shares;
}
inline void StandInForSharing() {
  Shares().clear();
  constexpr CodeWord kCopySharedNear = SystemCode(4090), kDestroy = SystemCode(4091);
  NativeCodeTable::RegisterSystemRoutine(kCopySharedNear, [](ArgumentWord object, const ArgumentWords&, uint32_t) {
    ++Shares()[uint32_t(object)];
    return object;
  });
  NativeCodeTable::RegisterSystemRoutine(kDestroy, [](ArgumentWord object, const ArgumentWords& a, uint32_t) {
    if (auto found = Shares().find(uint32_t(object)); found != Shares().end()) {
      --found->second;
      return ArgumentWord(0);
    }
    return NativeCodeTable::Call(RealDestroy().code, object, a, RealDestroy().globalPointer);
  });
  RealDestroy() = IntrinsicList().Entry(kDestroyIntrinsic.Value());
  RealCopySharedNear() = IntrinsicList().Entry(kCopySharedNearIntrinsic.Value());
  IntrinsicList().SetEntry(kCopySharedNearIntrinsic.Value(), {kCopySharedNear, 0});
  IntrinsicList().SetEntry(kDestroyIntrinsic.Value(), {kDestroy, 0});
}

inline void MakeTextObjects() {
  iMarkSameAsContextConstant = Object_NewTransient(ClassNumber(1), 0);
  MakeSystemTranscoders();
  MakeUSCaseConverter();
  StandInForSharing();
}
inline void ForgetTextObjects() {
  iMarkSameAsContextConstant = iTranscoderList = iFromOrvik8BitTranscoder = nilObject;
  iDefaultCaseConverter = iUppercaseTable = nilObject;
  InvalidateChunkCache();
}

}  // namespace text_world

class TextWorld {
 protected:
  TextWorld() { SetUpTexts(); }
  // A world with a heap of its own size (a benchmark's many objects).
  explicit TextWorld(uint32_t heapSize) : world(heapSize) { SetUpTexts(); }
  void SetUpTexts() {
    text_world::DefineTextClasses(world);
    gCurrentCluster = transientCluster = world.NewCluster();
    text_world::MakeTextObjects();
  }

  static TransitionVector& RealDestroy() { return text_world::RealDestroy(); }
  static void StandInForSharing() { text_world::StandInForSharing(); }
  // The runtime's own sharing in place of the stand-in.
  static void RealSharing() {
    IntrinsicList().SetEntry(kCopySharedNearIntrinsic.Value(), text_world::RealCopySharedNear());
    IntrinsicList().SetEntry(kDestroyIntrinsic.Value(), text_world::RealDestroy());
  }
  ~TextWorld() { text_world::ForgetTextObjects(); }

  void DefineTranscoderClass(ClassNumber number, std::span<const SystemMethod> own, uint32_t words) {
    text_world::DefineTranscoderClass(world, number, own, words);
  }

  // A shared style, as texts keep them.
  static RAMReference NewStyle() { return Object_NewTransient(kTextStyleClass, 0); }
  // The shares texts hold of each style.
  static std::map<uint32_t, int>& Shares() { return text_world::Shares(); }

  static RAMReference Text(const std::u16string& characters) {
    return NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
  }
  // The text's characters, "<nil>" for no text.
  static std::u16string Of(RAMReference text) {
    if (text.IsNil()) return u"<nil>";
    TextRange range{0, HasText_TextLength(text)};
    std::u16string characters(range.length, u'\0');
    CopyTextRangeToBuffer(text, &range, characters.data());
    return characters;
  }

  // An empty text in the stream form.
  static RAMReference StreamText(const std::u16string& characters = u"") {
    RAMReference text = NewText();
    TextContent().Write(text);
    if (!characters.empty()) Text_ReplaceTextData(text, nullptr, characters.data(), uint32_t(characters.size()), nilObject);
    return text;
  }
  static std::vector<uint8_t> Stream(RAMReference text) { return TextContent::Read(text).stream; }
  static void Replace(RAMReference text, TextRange range, const std::u16string& characters, RAMReference style) {
    Text_ReplaceTextData(text, &range, characters.data(), uint32_t(characters.size()), style);
  }
  // The characters' style indexes as runs deliver them: one style per
  // character (nil for the default).
  static std::vector<RAMReference> CharacterStyles(RAMReference text) {
    std::vector<RAMReference> styles;
    Text_EachTextRunInRange(
        text, nullptr, nilObject,
        [](const char16_t*, uint32_t count, RAMReference style, void* parameter) -> uint32_t {
          auto* out = static_cast<std::vector<RAMReference>*>(parameter);
          out->insert(out->end(), count, style);
          return 0;
        },
        &styles);
    return styles;
  }

  ClusterWorld world;
};
