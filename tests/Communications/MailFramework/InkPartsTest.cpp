// Ink as mail parts: the encoder's bytes against the header written out by
// hand, the origin counted from a message card's centre and back, ink off a
// card, the nib, what the coders accept, and bodies that are short,
// malformed or declare more than they hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "LabelWorld.h"
#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MailFrameworkRoutines.h"
#include "Communications/MailFramework/PartDecoder.h"
#include "Communications/MailFramework/PartEncoder.h"
#include "Communications/MailFramework/ScribbleDecoder.h"
#include "Communications/MailFramework/ScribbleEncoder.h"
#include "Communications/MailFramework/ScribbleImage.h"
#include "Communications/Streams/MemoryStream.h"
#include "Communications/Streams/StreamRoutines.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "ViewSystem/Drawing/ScribbleWorld.h"

namespace {

using namespace scribble_world;

// Counts the reports of missing parts. It is static so that the routine registered below, a lambda
// without captures, can reach it; a test that makes several decodes must set it back to 0 between
// them.
struct MailDecoderStandIn {
  static inline uint32_t missing = 0;
};

// One stroke: its start, one move (0x10) and the zero byte that closes it. A later test overwrites
// that last byte, so the zero must stay at the end.
const Bytes kTap = Cat({Start(3 * P, 4 * P), {0x10, 0x00}});

// Most significant byte first, whatever the host's own order: 42 gives 00 00 00 2A.
Bytes Big32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// Send turns a scribble into a label and a body, Receive turns these back into a scribble, and
// Place offers the result to a card. Tests change the body or the label between the steps. Mail
// goes through memory streams, whose buffers are kept so that the written bytes can be read
// afterwards.
class InkPartsTest : public ScribbleWorld, public ::testing::Test {
 protected:
  static constexpr ClassNumber kMailDecoderStandInClass{2050};
  static constexpr ClassNumber kScribbleSubclass{2051};
  static constexpr CodeWord kMissing = SystemCode(24390);

  // Order matters here: the base encoder and decoder classes are defined ahead of the coders that
  // name them in their precedence, the routine is registered ahead of the class whose operation
  // points to it, and objects are made once their classes and sizes are known.
  InkPartsTest() {
    label_world::EnterLabels(world);
    world.SetFixedWords(kBufferClass, 0);
    world.SetFixedWords(kMemoryStreamClass, 3);
    label_world::DefineClass(world, kPartEncoderClass, {1}, {}, 0);
    label_world::DefineClass(world, kPartDecoderClass, {1}, {}, 0);
    label_world::DefineCoder(world, kScribbleEncoderClass, {1, kPartEncoderClass.Value()}, ScribbleEncoderOperations(),
                             PartEncoderOperations(), 0);
    label_world::DefineCoder(world, kScribbleDecoderClass, {1, kPartDecoderClass.Value()}, ScribbleDecoderOperations(),
                             PartDecoderOperations(), scribble_decoder_fields::kFixedWords);
    // The message card: a view of the card's number.
    const uint32_t view = kViewableClass.Value();
    world.classes.DefineClass(kTelecardClass, {.precedence = {view, 1}});
    world.SetFixedWords(kTelecardClass, kViewWords);
    // A class below the scribble class, to show that the encoder asks for the exact class. The
    // offset of the mixin's fields is in bytes, hence the words of the view times 4.
    world.classes.DefineClass(kScribbleSubclass,
                              {.precedence = {kScribbleClass.Value(), kHasLineStyleClass.Value(),
                                              kHasLineStyleAttributeClass.Value(), view, 1},
                               .mixinOffsets = {{kHasLineStyleAttributeClass, kViewWords * 4}}});
    world.SetFixedWords(kScribbleSubclass, kScribbleWords);
    MailDecoderStandIn::missing = 0;
    NativeCodeTable::RegisterSystemRoutine(kMissing, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Looks at the low byte of the argument, where the Boolean is, so a call that passes false
      // adds nothing.
      MailDecoderStandIn::missing += uint8_t(a.words[0]) != 0;
      return 0;
    });
    world.classes.DefineClass(kMailDecoderStandInClass,
                              {.precedence = {1},
                               .operations = {NativeEntry(OperationNumber(operation_SetHasMissingParts).Value(), kMissing)}});
    world.SetFixedWords(kMailDecoderStandInClass, 0);

    iPrototypeScribble = Object_NewNear(kScribbleClass, anchor, 0);
    iLineStyleBlack1 = NewLineStyle(0, 1 * P, 1 * P);
    mailDecoder = Object_NewNear(kMailDecoderStandInClass, anchor, 0);
  }
  // These two objects are globals that outlive the fixture. They go back to nil so that a later
  // test does not find references into a world that is gone.
  ~InkPartsTest() override {
    label_world::ForgetLabels();
    iPrototypeScribble = iLineStyleBlack1 = nilObject;
  }

  // A scribble whose box is fitted to its ink and pen, as drawn ink is.
  RAMReference NewInk(RAMReference container = nilObject, RAMReference style = nilObject) {
    const RAMReference scribble = NewScribble(kTap, {10, 20, 20, 40}, container, style);
    ObjectMethod(scribble.Value(), operation_AdjustSize);
    return scribble;
  }

  // A stream over a new buffer holding the bytes, at its start.
  RAMReference StreamOf(const Bytes& bytes = {}) {
    const RAMReference buffer = Buffer_NewBufferNear(kBufferClass, anchor, 0);
    const RAMReference stream = Object_NewNear(kMemoryStreamClass, anchor, 0);
    // The stream needs its buffer as target before it is opened.
    ObjectMethod(stream.Value(), kStreamSetTargetOperation, Arguments(buffer.Value()));
    MemoryStream_Open(stream, 0, true);
    // Skipped for an empty body, where data() may be null.
    if (!bytes.empty()) MemoryStream_Write(stream, bytes.data(), uint32_t(bytes.size()));
    // Writing leaves the position behind the last byte, and a decoder starting there would find
    // nothing to read.
    MemoryStream_SetPosition(stream, 0);
    buffers.push_back(buffer);
    return stream;
  }
  // Takes buffers by the order in which StreamOf made them; an index with no buffer throws from
  // at().
  Bytes Written(size_t which = 0) const {
    const RAMReference buffer = buffers.at(which);
    return Read(Object_PeekExtra(buffer), Object_ExtraSize(buffer));
  }

  // Sends the scribble: its label and body.
  std::pair<RAMReference, Bytes> Send(RAMReference scribble) {
    const RAMReference encoder = Object_NewNear(kScribbleEncoderClass, anchor, 0);
    EXPECT_TRUE(CanEncodePart(encoder, scribble));
    const RAMReference stream = StreamOf();
    EncodePart(encoder, scribble, stream);
    // The last buffer in the list is the one StreamOf added a few lines above, whatever was sent
    // or received earlier in the test.
    return {ContentTypeForPart(encoder, scribble), Written(buffers.size() - 1)};
  }
  // The body decoded (nil when the decoder gives nothing).
  RAMReference Receive(const Bytes& body, RAMReference label) {
    const RAMReference decoder = Object_NewNear(kScribbleDecoderClass, anchor, 0);
    EXPECT_TRUE(CanDecodePart(decoder, label));
    RAMReference decoded = nilObject;
    // A failure must be handled inside the decoder, which answers nil and tells the mail decoder
    // of a missing part. Try catches one that gets out, so that it shows as a failed check and
    // does not end the test run.
    const RAMReference failed = Try([&] { decoded = DecodePart(decoder, StreamOf(body), label, mailDecoder, anchor); });
    EXPECT_TRUE(failed.IsNil()) << "the decoder let a failure out ";
    return decoded;
  }
  // Hands over the label with the ink, because its "location" decides the outcome: ink marked
  // "telecard" goes onto the card, ink marked "other" is left where it is.
  static void Place(RAMReference scribble, RAMReference label, RAMReference card) {
    const RAMReference decoder = Object_NewNear(kScribbleDecoderClass, scribble, 0);
    ObjectMethod(decoder.Value(), kApplyPartToTelecardOperation,
                 Arguments(scribble.Value(), label.Value(), card.Value()));
  }

  // The operation writes its answer through the host address it is given, so the variable has to
  // live until the call returns.
  static Dot RelativeOriginOf(RAMReference view) {
    Dot origin{};
    ObjectMethod(view.Value(), operation_RelativeOrigin, Arguments(HostWord(&origin)));
    return origin;
  }
  static void SetRelativeOriginOf(RAMReference view, Dot origin) {
    ObjectMethod(view.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&origin)));
  }
  static RAMReference Superview(RAMReference view) {
    return RAMReference(uint32_t(ObjectMethod(view.Value(), operation_Superview)));
  }
  static RAMReference StyleOf(RAMReference scribble) {
    return RAMReference(uint32_t(ObjectMethod(scribble.Value(), operation_LineStyle)));
  }
  static Bytes ExtraOf(RAMReference object) { return Read(Object_PeekExtra(object), Object_ExtraSize(object)); }
  static void SetExtra(RAMReference object, const Bytes& bytes) {
    // The size is set first, since the address from the begin call must cover the new length. The
    // write has to stay between the begin and end calls.
    Object_SetExtraSize(object, uint32_t(bytes.size()));
    const Board::Address at = Object_BeginModifyExtra(object);
    Board::WriteBytes(at, bytes.data(), uint32_t(bytes.size()));
    Object_EndModifyExtra(object);
  }
  // The scribble's own ScribbleData block.
  Bytes BlockOf(RAMReference scribble) {
    const uint32_t size = uint32_t(ObjectMethod(scribble.Value(), operation_ScribbleDataSize));
    ObjectMethod(scribble.Value(), operation_ConvertToScribbleData, Arguments(scratch.Value()));
    return Read(scratch, size);
  }
  RAMReference NewCard(Dot size) {
    const RAMReference card = NewView(kTelecardClass, screen, {0, 0});
    SetSize(card, size);
    return card;
  }

  RAMReference mailDecoder;
  // One entry for each StreamOf call, oldest first; Written depends on this order.
  std::vector<RAMReference> buffers;
};

TEST_F(InkPartsTest, InkOnACardTravelsFromTheCardsCentreAndLandsWhereItWas) {
  const RAMReference card = NewCard({200, 100});
  const RAMReference scribble = NewInk(card);
  SetRelativeOriginOf(scribble, {10, 20});
  ASSERT_EQ(Superview(scribble), card);
  const Bytes block = BlockOf(scribble);
  ASSERT_EQ(block.size(), 42u);
  // Read from the scribble before sending, so the test does not fix a colour of its own.
  const uint32_t colour = uint32_t(ObjectMethod(scribble.Value(), operation_PartColor, Arguments(kLinePartColor)));

  const auto [label, body] = Send(scribble);
  EXPECT_EQ(LabelType(label), u"image");
  EXPECT_EQ(LabelSubtype(label), u"X-Orvik-Tavel-Scribble");
  EXPECT_EQ(LabelParameter(label, "location"), u"telecard");
  // The header by hand, most significant byte first.
  const Bytes header = Cat({Big32(42), Big32(0), Big32(110), Big32(70), Big32(colour), Big32(2 * P), Big32(2 * P)});
  ASSERT_EQ(body.size(), 28u + 42u);
  EXPECT_EQ(Bytes(body.begin(), body.begin() + 28), header);
  EXPECT_EQ(Bytes(body.begin() + 28, body.end()), block);

  const RAMReference received = Receive(body, label);
  ASSERT_FALSE(received.IsNil());
  EXPECT_NE(received, scribble);
  EXPECT_EQ(Object_ClassNumberOfObject(received), kScribbleClass);
  // Decoding keeps the origin as it was sent; it is turned back when the ink is placed, since the
  // card's size is not known before that.
  EXPECT_EQ(RelativeOriginOf(received), (Dot{110, 70}));
  EXPECT_EQ(InkOf(received), InkOf(scribble));
  EXPECT_EQ(int32_t(uint32_t(ObjectMethod(received.Value(), operation_LineWidth))), 2 * P);
  EXPECT_EQ(int32_t(uint32_t(ObjectMethod(received.Value(), operation_LineHeight))), 2 * P);
  EXPECT_EQ(uint32_t(ObjectMethod(received.Value(), operation_PartColor, Arguments(kLinePartColor))), colour);
  EXPECT_EQ(MailDecoderStandIn::missing, 0u);

  // A new card of the same size, so that taking off 100 and 50 gives 10, 20 again.
  const RAMReference other = NewCard({200, 100});
  Place(received, label, other);
  EXPECT_EQ(Superview(received), other);
  EXPECT_EQ(RelativeOriginOf(received), (Dot{10, 20}));
}

TEST_F(InkPartsTest, HalvesOfOddAndNegativeSizesAreRoundedTowardZero) {
  // 201 and 101 halve to 100 and 50. For the height of -5 the half is -2, where an arithmetic
  // shift would give -3. In the last case 7FFFFFFF + 2 wraps to 80000001, and taking 2 off wraps
  // it back.
  struct Case {
    Dot origin, size, sent;
  } cases[] = {
      {{10, 20}, {201, 101}, {110, 70}},
      {{-7, 0}, {3, -5}, {-6, -2}},
      {{0x7FFFFFFF, 0}, {4, 0}, {int32_t(0x80000001), 0}},  // wraps, as the card would
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShiftedByHalf(c.origin, c.size, +1), c.sent) << c.origin.h << "," << c.size.h;
    // Both directions must round in the same way, or ink would drift by a unit on each trip over a
    // card of odd size.
    EXPECT_EQ(ShiftedByHalf(c.sent, c.size, -1), c.origin) << c.origin.h << "," << c.size.h;
  }
}

TEST_F(InkPartsTest, InkOffACardKeepsItsOriginAndIsNotPutOnTheCard) {
  const RAMReference scribble = NewInk();
  SetRelativeOriginOf(scribble, {10, 20});
  const auto [label, body] = Send(scribble);
  EXPECT_EQ(LabelParameter(label, "location"), u"other");
  // Bytes 8 to 15 hold the origin, here unchanged, because there is no card whose half could be
  // added.
  EXPECT_EQ(Bytes(body.begin() + 8, body.begin() + 16), Cat({Big32(10), Big32(20)}));

  const RAMReference received = Receive(body, label);
  ASSERT_FALSE(received.IsNil());
  const RAMReference card = NewCard({200, 100});
  Place(received, label, card);
  // The label says "other", so the call leaves both the container and the origin alone.
  EXPECT_NE(Superview(received), card);
  EXPECT_EQ(RelativeOriginOf(received), (Dot{10, 20}));
}

TEST_F(InkPartsTest, TheNibTravelsAfterTheStrokesAndNoNibKeepsTheOnePixelPens) {
  // Marks the shared one-pixel pen with bytes of its own, so that a received pen made from it can
  // be told apart from one with a nib that was sent.
  SetExtra(iLineStyleBlack1, {0xAA, 0x55});
  const Bytes nib = {1, 2, 3};
  const RAMReference style = NewLineStyle(0xFFFFFFFF, 3 * P, 1 * P);
  SetExtra(style, nib);
  struct Case {
    const char* what;
    RAMReference style;
    Bytes sent, received;
  } cases[] = {
      {"a nib of its own", style, nib, nib},
      {"no nib", thin, {}, {0xAA, 0x55}},
  };
  for (const Case& c : cases) {
    const RAMReference scribble = NewInk(nilObject, c.style);
    const auto [label, body] = Send(scribble);
    ASSERT_EQ(body.size(), 28u + 42u + c.sent.size()) << c.what;
    // The nib's length stands at byte 4 and its bytes come last. With the nib of three bytes the
    // body is 28 + 42 + 3 = 73 long; without one the length is 0 and the strokes end the body.
    EXPECT_EQ(Bytes(body.begin() + 4, body.begin() + 8), Big32(uint32_t(c.sent.size()))) << c.what;
    EXPECT_EQ(Bytes(body.end() - ptrdiff_t(c.sent.size()), body.end()), c.sent) << c.what;
    const RAMReference received = Receive(body, label);
    ASSERT_FALSE(received.IsNil()) << c.what;
    ASSERT_FALSE(StyleOf(received).IsNil()) << c.what;
    // Without a nib in the body the received pen keeps the bytes AA 55 of the one-pixel pen, but
    // its width still comes from the header.
    EXPECT_EQ(ExtraOf(StyleOf(received)), c.received) << c.what;
    EXPECT_EQ(ObjectMethod(received.Value(), operation_LineWidth),
              ObjectMethod(c.style.Value(), operation_LineWidth)) << c.what;
  }
  // The image's pen itself is left as it was.
  EXPECT_EQ(ExtraOf(iLineStyleBlack1), (Bytes{0xAA, 0x55}));
  // The received ink may have another width, but it must be set on a pen of its own: a change to
  // the shared pen would alter other ink drawn with it.
  EXPECT_EQ(int32_t(uint32_t(ObjectMethod(iLineStyleBlack1.Value(), operation_LineWidth))), 1 * P);
}

TEST_F(InkPartsTest, TheCodersTakeScribblesExactlyAndTheirOwnTypeInAnyCase) {
  const RAMReference encoder = Object_NewNear(kScribbleEncoderClass, anchor, 0);
  const RAMReference decoder = Object_NewNear(kScribbleDecoderClass, anchor, 0);
  EXPECT_TRUE(CanEncodePart(encoder, NewScribble(kTap, {0, 0, 10, 10})));
  // Belonging to a class below the scribble class is not enough.
  EXPECT_FALSE(CanEncodePart(encoder, Object_NewNear(kScribbleSubclass, anchor, 0)));
  EXPECT_FALSE(CanEncodePart(encoder, NewCard({10, 10})));
  struct Case {
    const char* type;
    const char* subtype;
    bool taken;
  } cases[] = {
      {"image", "X-Orvik-Tavel-Scribble", true},
      {"IMAGE", "x-orvik-tavel-scribble", true},
      {"Image", "X-Orvik-Tavel-Scribbles", false},
      {"application", "X-Orvik-Tavel-Scribble", false},
      {"image", "png", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CanDecodePart(decoder, NewContentTypeLabel(c.type, c.subtype, nullptr)), c.taken)
        << c.type << "/" << c.subtype;
}

TEST_F(InkPartsTest, ShortMalformedOrOverlongBodiesGiveNoInkAndMarkAMissingPart) {
  const RAMReference scribble = NewInk();
  const auto [label, body] = Send(scribble);
  // Works on a copy of the good body and replaces four bytes at the given offset: 0 is the size of
  // the strokes, 4 the size of the nib.
  auto with = [&](uint32_t at, uint32_t value) {
    Bytes changed = body;
    const Bytes word = Big32(value);
    std::copy(word.begin(), word.end(), changed.begin() + at);
    return changed;
  };
  Bytes badStrokes = body;
  // This ink has no nib, so the last byte of the body is also the last byte of the strokes.
  badStrokes.back() = 0x10;  // the stroke's closing zero byte replaced by a move
  // The declared sizes 7FFFFFF0 and FFFFFFFF are chosen near the limits of 32-bit numbers, where
  // adding them to another length can overflow and make them look small. The decoder has to
  // compare them with what the body holds before it relies on them.
  struct Case {
    const char* what;
    Bytes body;
  } cases[] = {
      {"nothing", {}},
      {"half a header", Bytes(body.begin(), body.begin() + 14)},
      {"the strokes cut short", Bytes(body.begin(), body.end() - 1)},
      {"strokes declared far beyond the body", with(0, 0x7FFFFFF0)},
      {"a nib declared far beyond the body", with(4, 0xFFFFFFFF)},
      {"strokes the scribble refuses", badStrokes},
      {"a block shorter than its header", with(0, 20)},
  };
  for (const Case& c : cases) {
    // Set to 0 for each case, so that the 1 expected below means exactly one report for this body.
    MailDecoderStandIn::missing = 0;
    EXPECT_TRUE(Receive(c.body, label).IsNil()) << c.what;
    EXPECT_EQ(MailDecoderStandIn::missing, 1u) << c.what;
  }
  // The untouched body still decodes.
  MailDecoderStandIn::missing = 0;
  // Comes after the bad bodies, to show that the failures left nothing behind that spoils a good
  // one.
  EXPECT_FALSE(Receive(body, label).IsNil());
  EXPECT_EQ(MailDecoderStandIn::missing, 0u);
}

}  // namespace
