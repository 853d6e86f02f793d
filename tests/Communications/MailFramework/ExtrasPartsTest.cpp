// The extras of a message from this system: the objects outside the frozen
// list are the message's parts that carry a Content-ID, in order, each as
// its decoded object when a registered decoder accepts it and nil when
// none does; references into that list are resolved, every object read is
// acclimatized, the first is answered, and an incomplete list or a cut body
// marks a missing part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Underpinnings/FrozenObjects/FrozenWorldTest.h"
#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/OrvikTavelObjectDecoder.h"
#include "Communications/MailFramework/PartDecoder.h"
#include "Communications/Streams/MemoryStream.h"
#include "LabelWorld.h"
#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "ViewSystem/ViewFramework/ViewWorld.h"

namespace {

// The message's parts as the mail decoder stand-in answers them.
struct Message {
  static inline std::vector<std::pair<RAMReference, RAMReference>> parts;  // label, decoded
  static inline uint32_t missing = 0;
  static inline uint32_t acclimatized = 0;
};

class ExtrasPartsTest : public FrozenWorldTest {
 protected:
  static constexpr ClassNumber kMailDecoderStandInClass{2058};
  static constexpr ClassNumber kAcceptingDecoderClass{2059};
  static constexpr CodeWord kCode = SystemCode(24370);

  ExtrasPartsTest() {
    UseWriter();
    UseSystemMemoryStreams();
    label_world::EnterLabels(world);
    Message::parts.clear();
    Message::missing = Message::acclimatized = 0;
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kCode + 0, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return uint32_t(Message::parts.size());
    });
    R::RegisterSystemRoutine(kCode + 1, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return Message::parts.at(uint32_t(a.words[0]) - 1).first.Value();
    });
    R::RegisterSystemRoutine(kCode + 2, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return Message::parts.at(uint32_t(a.words[0]) - 1).second.Value();
    });
    R::RegisterSystemRoutine(kCode + 3, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      Message::missing += uint8_t(a.words[0]) != 0;
      return 0;
    });
    Define(kMailDecoderStandInClass,
           {NativeEntry(OperationNumber(operation_SetHasMissingParts).Value(), kCode + 3),
            NativeEntry(OperationNumber(operation_DecodedPartCount).Value(), kCode + 0),
            NativeEntry(OperationNumber(operation_DecodedPartLabel).Value(), kCode + 1),
            NativeEntry(OperationNumber(operation_DecodedPartAt).Value(), kCode + 2)});
    // The one registered decoder takes image/x-accepted.
    R::RegisterSystemRoutine(kCode + 4, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return SameToken(LabelSubtype(RAMReference(uint32_t(a.words[0]))), "x-accepted");
    });
    Define(kAcceptingDecoderClass, {NativeEntry(kCanDecodePartOperation.Value(), kCode + 4)});
    iMIMEPartDecoders = ObjectList_NewNonOwningList();
    ObjectMethod(iMIMEPartDecoders.Value(), kAddLastOperation,
                 Arguments(world.AddObject(cluster, 4, kAcceptingDecoderClass).Value()));
    // The pairs count their acclimatizing.
    R::RegisterSystemRoutine(kCode + 5, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++Message::acclimatized;
      return 0;
    });
    world.classes.DefineClass(kFrozenPairClass,
                              {.precedence = {1}, .operations = {NativeEntry(operation_Acclimatize.Value(), kCode + 5)}});
    SetFormats(kFrozenPairClass, {0x03, 0xD4, 0xE0});
    label_world::DefineCoder(world, kOrvikTavelObjectDecoderClass, {1}, OrvikTavelObjectDecoderOperations(),
                             PartDecoderOperations(), orvik_tavel_object_decoder_fields::kFixedWords);
    mailDecoder = world.AddObject(cluster, 4, kMailDecoderStandInClass);
  }
  ~ExtrasPartsTest() override {
    label_world::ForgetLabels();
    iMIMEPartDecoders = nilObject;
  }

  void Define(ClassNumber number, std::vector<MethodEntry> methods, uint32_t words = 0) {
    label_world::DefineClass(world, number, {1}, std::move(methods), words);
  }

  // A label of the type with the Content-ID (none when null).
  static RAMReference Label(const char* type, const char* subtype, const char16_t* contentID) {
    const RAMReference label = NewContentTypeLabel(type, subtype, nullptr);
    if (contentID != nullptr) ContentTypeLabel_SetContentTagValue(label, NewTextOf(u"Content-ID"), NewTextOf(contentID));
    return label;
  }
  // A pair: strong reference, integer, no weak reference.
  RAMReference Pair(RAMReference strong, uint32_t integer) {
    RAMReference pair = world.AddObject(cluster, 12, kFrozenPairClass);
    Board::Store32(Locator::Of(pair).BlockPointer(), strong.Value());
    Board::Store32(Locator::Of(pair).BlockPointer() + 4, integer);
    Board::Store32(Locator::Of(pair).BlockPointer() + 8, 0);
    return pair;
  }
  static RAMReference List(const std::vector<RAMReference>& objects) {
    RAMReference list = ObjectList_NewNonOwningList();
    for (RAMReference o : objects) ObjectMethod(list.Value(), kAddLastOperation, Arguments(o.Value()));
    return list;
  }
  static std::vector<RAMReference> Members(RAMReference list) {
    std::vector<RAMReference> members;
    for (uint32_t i = 1, n = list_support::CountOf(list); i <= n; ++i) members.push_back(list_support::AtOf(list, i));
    return members;
  }
  Bytes Written(const std::vector<RAMReference>& objects, const std::vector<RAMReference>& outside) {
    BytesOutput output(streamError);
    Flattener_WriteFrozenObjectList(output, List(objects), List(outside));
    return output.Result();
  }
  RAMReference Decoded(const Bytes& body) {
    const RAMReference decoder = world.AddObject(cluster, 4, kOrvikTavelObjectDecoderClass);
    const RAMReference label = NewContentTypeLabel("Application", "X-Orvik-Tavel-Extras", nullptr);
    EXPECT_TRUE(CanDecodePart(decoder, label));
    return DecodePart(decoder, MemoryStreamOf(body), label, mailDecoder, cluster);
  }
  // Three parts: one with a Content-ID that a decoder accepts, one without
  // a Content-ID, one with a Content-ID that no decoder accepts; and one
  // whose Content-ID is empty.
  void ThreeParts() {
    first = Pair(nilObject, 101);
    Message::parts = {{Label("image", "x-accepted", u"<one@here>"), first},
                      {Label("image", "x-accepted", nullptr), Pair(nilObject, 102)},
                      {Label("image", "x-refused", u"<three@here>"), Pair(nilObject, 103)},
                      {Label("image", "x-accepted", u""), Pair(nilObject, 104)}};
  }

  RAMReference mailDecoder;
  RAMReference first;
};

TEST_F(ExtrasPartsTest, TheOutsideObjectsAreThePartsWithAContentIDEachAcceptedOrNil) {
  ThreeParts();
  EXPECT_EQ(Members(OutsideObjectsOfMessage(mailDecoder)), (std::vector<RAMReference>{first, nilObject}));
  Message::parts.clear();
  EXPECT_TRUE(Members(OutsideObjectsOfMessage(mailDecoder)).empty());
}

TEST_F(ExtrasPartsTest, TheExtrasComeBackWithTheirReferencesToThePartsResolved) {
  ThreeParts();
  // As sent: the extras refer to the first outside object, which arrives
  // as the first part's decoded object.
  const RAMReference sentFirst = Pair(nilObject, 1), sentSecond = Pair(nilObject, 2);
  const RAMReference extras = Pair(sentFirst, 7), other = Pair(nilObject, 8);
  const RAMReference answered = Decoded(Written({extras, other}, {sentFirst}));
  ASSERT_FALSE(answered.IsNil());
  EXPECT_NE(answered, extras);
  EXPECT_EQ(WordOf(answered, 1), 7u);
  EXPECT_EQ(WordOf(answered, 0), first.Value());
  EXPECT_EQ(Message::acclimatized, 2u);
  EXPECT_EQ(Message::missing, 0u);
  // The part no decoder accepts arrives as nil, and the message misses
  // that part: the sender's object found nothing to stand for it.
  Message::acclimatized = 0;
  const RAMReference toRefused = Decoded(Written({Pair(sentSecond, 9)}, {sentFirst, sentSecond}));
  ASSERT_FALSE(toRefused.IsNil());
  EXPECT_EQ(WordOf(toRefused, 0), 0u);
  EXPECT_EQ(Message::acclimatized, 1u);
  EXPECT_EQ(Message::missing, 1u);
}

TEST_F(ExtrasPartsTest, AnIncompleteListKeepsWhatWasReadAndACutBodyGivesNothingBothMissingAPart) {
  ThreeParts();
  const RAMReference a = Pair(nilObject, 1), b = Pair(nilObject, 2), c = Pair(nilObject, 3);
  // The third outside object has no part to stand for it.
  const Bytes body = Written({Pair(c, 7), Pair(a, 8)}, {a, b, c});
  const RAMReference answered = Decoded(body);
  ASSERT_FALSE(answered.IsNil());
  EXPECT_EQ(WordOf(answered, 1), 7u);
  EXPECT_EQ(Message::missing, 1u);

  Message::missing = Message::acclimatized = 0;
  RAMReference cut = nilObject;
  EXPECT_TRUE(Try([&] { cut = Decoded(Bytes(body.begin(), body.end() - 8)); }).IsNil());
  EXPECT_TRUE(cut.IsNil());
  EXPECT_EQ(Message::missing, 1u);
  EXPECT_EQ(Message::acclimatized, 0u);
}

// The superviews the frozen form does not carry: only a missing one is
// put back; a view that another view already holds stays there.
class ExtrasRepairTest : public ViewWorld, public ::testing::Test {
 protected:
  static RAMReference SuperviewField(RAMReference view) {
    return ReadReferenceField(view, _Viewable_superview_fixedOffset_);
  }
  static void SetSuperviewField(RAMReference view, RAMReference to) {
    WriteReferenceField(view, _Viewable_superview_fixedOffset_, to);
  }
  static RAMReference List(const std::vector<RAMReference>& objects) {
    RAMReference list = ObjectList_NewNonOwningList();
    for (RAMReference o : objects) ObjectMethod(list.Value(), kAddLastOperation, Arguments(o.Value()));
    return list;
  }
};

TEST_F(ExtrasRepairTest, OnlyMissingSuperviewsArePutBackAndAViewHeldTwiceStaysWithTheFirst) {
  const RAMReference a = NewView(), x = NewView(kViewableClass, a), y = NewView(kViewableClass, a);
  const RAMReference b = NewView();
  struct Case {
    const char* what;
    RAMReference xWas, yWas;
    bool sound;
    RAMReference xIs, yIs;
  } cases[] = {
      {"as read: no superviews", nilObject, nilObject, true, a, a},
      {"already right", a, a, true, a, a},
      {"one held by another view", nilObject, b, false, a, b},
  };
  for (const Case& c : cases) {
    SetSuperviewField(x, c.xWas);
    SetSuperviewField(y, c.yWas);
    EXPECT_EQ(RepairBackReferences(List({nilObject, a})), c.sound) << c.what;
    EXPECT_EQ(SuperviewField(x), c.xIs) << c.what;
    EXPECT_EQ(SuperviewField(y), c.yIs) << c.what;
  }
}

}  // namespace
