// Content-type labels, the choice of part encoders and decoders by their
// precedences, the decoding stream of a part's transfer encoding, text
// decoding and the decoder of parts that nothing else accepts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CharacterSetWorld.h"
#include "HeaderTextWorld.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Turns each character of the string into one byte, so an escape such as \xff in a literal gives
// the byte 0xFF.
Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Widens character by character without decoding UTF-8, which is enough for the ASCII strings used
// here.
std::u16string U(const std::string& text) { return std::u16string(text.begin(), text.end()); }
// Puts '?' for characters from 0x80 up, so the result can go into a failure message. Texts are
// compared in their original form, since different characters could look alike here.
std::string Printable(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? char(c) : '?');
  return out;
}

// Shares the character set world, whose byte source reads from the static ByteScript. A test sets
// source and resets at to 0 before each decoding, or the reading would go on from the old
// position.
class PartCodersTest : public ::testing::Test, protected CharacterSetWorld {
 protected:
  // Parses a Content-Type value into a new label and drops the answer, so it suits values known to
  // be well formed; the parsing test calls the setup itself to see the answer.
  static RAMReference Label(const std::string& value) {
    const RAMReference label = NewContentTypeLabel(nullptr, nullptr, nullptr);
    ContentTypeLabel_SetUp(label, Text(U(value)));
    return label;
  }
  static RAMReference SortedBy(OperationNumber key, std::initializer_list<RAMReference> items) {
    return header_text::Sorted(key, items);
  }
  static std::u16string Charset(RAMReference label) { return LabelParameter(label, "charset"); }
};

// Malformed pieces are passed over one at a time: "junk" has no equals sign and "=y" no name, yet
// the charset after them is still found. A semicolon between quotes does not end a parameter, so
// "a;b=c" stays whole.
TEST_F(PartCodersTest, LabelsParseTypesAndParameters) {
  struct Case {
    std::string value;
    bool answer;
    std::u16string type, subtype, charset;
  };
  const Case cases[] = {
      {"TEXT/Plain; charset=us-ascii", true, u"TEXT", u"Plain", u"us-ascii"},
      {"text/plain; charset=\"ISO-8859-1\"", true, u"text", u"plain", u"ISO-8859-1"},
      {" text / plain ;format=flowed; CHARSET = x ", true, u"text", u"plain", u"x"},
      {"text/plain; junk; =y; charset=\"a;b=c\"", true, u"text", u"plain", u"a;b=c"},
      {"application/x-\"a/b\"", true, u"application", u"x-\"a/b\"", u""},
      {"text", false, u"", u"", u""},
      {"text/ ; charset=x", false, u"text", u"", u""},
  };
  for (const Case& c : cases) {
    const RAMReference label = NewContentTypeLabel(nullptr, nullptr, nullptr);
    // False does not mean an untouched label. "text" leaves the type empty, while "text/ ;
    // charset=x" is refused for its empty subtype but keeps the type.
    EXPECT_EQ(ContentTypeLabel_SetUp(label, Text(U(c.value))), c.answer) << c.value;
    EXPECT_EQ(LabelType(label), c.type) << c.value;
    EXPECT_EQ(LabelSubtype(label), c.subtype) << c.value;
    EXPECT_EQ(Charset(label), c.charset) << c.value;
  }
  const RAMReference label = Label(" text / plain ;format=flowed; CHARSET = x ");
  // Formatting drops the spaces around the separators and writes "; " between parameters, but
  // keeps the names as they were spelled, so CHARSET stays in capitals.
  EXPECT_EQ(CharactersOf(ContentTypeLabel_FormattedContentType(label)), u"text/plain; format=flowed; CHARSET=x");
  EXPECT_TRUE(ContentTypeLabel_TypeIsText(label));
  // A label with no content type at all counts as text, which fits the choice of the ASCII decoder
  // for such a label further down.
  EXPECT_TRUE(ContentTypeLabel_TypeIsText(NewContentTypeLabel(nullptr, nullptr, nullptr)));
  EXPECT_FALSE(ContentTypeLabel_TypeIsText(Label("image/gif")));
  EXPECT_EQ(CharactersOf(ContentTypeLabel_FormattedContentType(NewContentTypeLabel("audio", "x-wav", "a=1; b=2"))),
            u"audio/x-wav; a=1; b=2");
}

// Quoting is applied only where the value needs it. A space alone does not, but a semicolon, a
// parenthesis, a quote or a backslash does, and the last two also get a backslash in front.
TEST_F(PartCodersTest, LabelParametersAreQuotedAndReplaced) {
  struct Case {
    std::u16string value, stored;
  };
  const Case cases[] = {
      {u"plain value", u"plain value"},
      {u"a;b", u"\"a;b\""},
      {u"say \"hi\"", u"\"say \\\"hi\\\"\""},
      {u"x(y)", u"\"x(y)\""},
      {u"back\\slash", u"\"back\\\\slash\""},
  };
  for (const Case& c : cases) EXPECT_EQ(QuotedForStructuredHeader(c.value), c.stored);

  const RAMReference label = NewContentTypeLabel("text", "plain", "charset=a");
  // Finds the old parameter in any case and replaces it under the caller's spelling, so
  // "charset=a" becomes "CHARSET=b" and there is still just one.
  ContentTypeLabel_SetContentParameterValue(label, "CHARSET", Text(u"b"));
  ContentTypeLabel_SetContentParameterValue(label, "name", Text(u"my file;1"));
  EXPECT_EQ(CharactersOf(ContentTypeLabel_FormattedContentType(label)), u"text/plain; CHARSET=b; name=\"my file;1\"");
  EXPECT_EQ(Charset(label), u"b");
  // An empty text removes the parameter instead of storing an empty value; asking for it
  // afterwards gives nil.
  ContentTypeLabel_SetContentParameterValue(label, "charset", Text(u""));
  EXPECT_EQ(CharactersOf(ContentTypeLabel_FormattedContentType(label)), u"text/plain; name=\"my file;1\"");
  EXPECT_TRUE(ContentTypeLabel_ContentParameterValue(label, "charset").IsNil());
}

// Adding a tag under a name already present appends a second one. Lookup by name then answers the
// first, "<1>", and the later one can be reached by its position only.
TEST_F(PartCodersTest, LabelTagsAreKeptInOrderAndFoundInAnyCase) {
  const RAMReference label = NewContentTypeLabel("text", "plain", nullptr);
  ContentTypeLabel_SetContentTagValue(label, Text(u"Content-Transfer-Encoding"), Text(u"base64"));
  ContentTypeLabel_SetContentTagValue(label, Text(u"Content-ID"), Text(u"<1>"));
  ContentTypeLabel_SetContentTagValue(label, Text(u"Content-ID"), Text(u"<2>"));  // never replaces
  EXPECT_EQ(CharactersOf(ContentTypeLabel_ContentTagValue(label, "content-transfer-encoding")), u"base64");
  EXPECT_EQ(CharactersOf(ContentTypeLabel_ContentTagValue(label, "CONTENT-ID")), u"<1>");
  EXPECT_TRUE(ContentTypeLabel_ContentTagValue(label, "Content-Disposition").IsNil());
  EXPECT_EQ(CharactersOf(ContentTypeLabel_FormattedContentTag(label, 1)), u"Content-Transfer-Encoding: base64");
  EXPECT_EQ(CharactersOf(ContentTypeLabel_FormattedContentTag(label, 3)), u"Content-ID: <2>");
  // Positions start at 1, so with three tags the fourth is one past the end and answers nil.
  EXPECT_TRUE(ContentTypeLabel_FormattedContentTag(label, 4).IsNil());
}

TEST_F(PartCodersTest, TheEncoderOfATextIsTheFirstThatTakesIt) {
  const RAMReference ascii = New(kASCIIEncoderClass), latin1 = New(kLatin1EncoderClass), utf7 = New(kUTF7EncoderClass),
                     utf8 = New(kUTF8EncoderClass);
  iMIMEPartEncoders = SortedBy(kEncoderPrecedenceOperation, {utf8, latin1, utf7, ascii});
  struct Case {
    std::u16string text;
    ClassNumber encoder;
    std::u16string charset;
  };
  const Case cases[] = {
      {u"abc", kASCIIEncoderClass, u"US-ASCII"},
      {u"caf\u00e9", kLatin1EncoderClass, u"ISO-8859-1"},
      {u"5 \u20ac", kUTF7EncoderClass, u"Unicode-1-1-UTF-7"},
  };
  for (const Case& c : cases) {
    const RAMReference encoder = PartEncoderForPart(Text(c.text));
    ASSERT_FALSE(encoder.IsNil());
    EXPECT_EQ(Object_ClassNumberOfObject(encoder), c.encoder);
    EXPECT_NE(encoder, ascii);  // a copy, not the registered prototype
    EXPECT_NE(encoder, latin1);
    EXPECT_NE(encoder, utf7);
    // The chosen encoder supplies the charset for the label, so the charset that is announced
    // matches the encoding of the text.
    const RAMReference label = ContentTypeForPart(encoder, Text(c.text));
    EXPECT_EQ(CharactersOf(ContentTypeLabel_FormattedContentType(label)), u"text/plain; charset=" + c.charset);
  }
  // A part that is not text is accepted by none of the four, and the search answers nil.
  EXPECT_TRUE(PartEncoderForPart(New(kByteSinkClass)).IsNil());
  // UTF-8 is not chosen in the cases above, so its label is asked of the encoder directly.
  EXPECT_EQ(Charset(ContentTypeForPart(utf8, Text(u"x"))), u"Unicode-1-1-UTF-8");
}

TEST_F(PartCodersTest, APartThatIsItsOwnEncoderWinsOnlyWithALowerPrecedence) {
  // A part of a class that mixes in PartEncoder and takes every part.
  static int32_t ownPrecedence = 0;
  // Marks the object under test. The routines cannot capture locals, and both objects belong to
  // one class, so the precedence routine tells them apart by this reference.
  static RAMReference self;
  constexpr ClassNumber kSelfEncodingClass{1698};
  constexpr CodeWord kCode = SystemCode(11395);
  NativeCodeTable::RegisterSystemRoutine(kCode + 0, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    // Gives the adjustable value to the part itself and 0 to other objects of the class, so the
    // registered encoder keeps precedence 0 while the part's own is varied.
    return uint32_t(RAMReference(uint32_t(s)) == self ? ownPrecedence : 0);
  });
  NativeCodeTable::RegisterSystemRoutine(kCode + 1,
                                         [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 1; });
  // The encoder class comes in as an extra interface and not through the precedence list, so the
  // part is a plain object that can also answer the encoder operations.
  world.classes.DefineClass(kSelfEncodingClass,
                            {.precedence = {1},
                             .extraInterfaces = {kPartEncoderClass.Value()},
                             .operations = {NativeEntry(kCanEncodePartOperation.Value(), kCode + 1),
                                            NativeEntry(kEncoderPrecedenceOperation.Value(), kCode + 0)}});
  world.SetFixedWords(kSelfEncodingClass, 0);
  const RAMReference part = New(kSelfEncodingClass);
  self = part;

  EXPECT_EQ(PartEncoderForPart(part), part);  // nothing registered takes it

  // A registered encoder that takes anything, of precedence 0.
  const RAMReference other = New(kSelfEncodingClass);
  iMIMEPartEncoders = SortedBy(kEncoderPrecedenceOperation, {other});
  ownPrecedence = -1;
  // -1 is lower than the registered encoder's 0, so the part encodes itself and is returned as it
  // is, not as a copy.
  EXPECT_EQ(PartEncoderForPart(part), part);
  ownPrecedence = 0;  // not lower: the registered one, copied
  const RAMReference chosen = PartEncoderForPart(part);
  // On a tie the registered encoder wins. The result is a copy of it, so it equals neither the
  // part nor the prototype, though it has their class.
  EXPECT_NE(chosen, part);
  EXPECT_NE(chosen, other);
  EXPECT_EQ(Object_ClassNumberOfObject(chosen), kSelfEncodingClass);
}

// Labels without a charset, or without any content type, go to the ASCII decoder. A charset that
// nobody handles finds no decoder even though the type is text.
TEST_F(PartCodersTest, DecodersAreChosenByLabelWithoutRegardToCase) {
  const RAMReference ascii = New(kASCIIDecoderClass), latin1 = New(kLatin1DecoderClass), utf7 = New(kUTF7DecoderClass),
                     utf8 = New(kUTF8DecoderClass);
  iMIMEPartDecoders = SortedBy(kDecoderPrecedenceOperation, {utf8, ascii, utf7, latin1});
  struct Case {
    RAMReference label;
    RAMReference decoder;
  };
  const Case cases[] = {
      {Label("TEXT/Plain; charset=us-ascii"), ascii},
      {Label("text/plain"), ascii},
      {NewContentTypeLabel(nullptr, nullptr, nullptr), ascii},  // no content type at all
      {Label("text/plain; charset=iso-8859-1"), latin1},
      {Label("Text/HTML; Charset=\"UNICODE-1-1-UTF-7\""), utf7},
      {Label("text/plain; charset=unicode-1-1-utf-8"), utf8},
      {Label("text/plain; charset=koi8-r"), nilObject},
      {Label("image/gif"), nilObject},
  };
  for (const Case& c : cases) {
    // Without the copy flag the registered decoder itself is returned, or nil when none fits.
    EXPECT_EQ(FindClosestPartDecoder(c.label, false), c.decoder) << Printable(CharactersOf(ContentTypeLabel_FormattedContentType(c.label)));
    const RAMReference copy = FindClosestPartDecoder(c.label, true);
    // With the flag the result is a new object in every case: a copy of the match, or a decoder
    // for unknown parts where the first call gave nil, so a caller has something to decode with.
    EXPECT_NE(copy, c.decoder);
    EXPECT_EQ(Object_ClassNumberOfObject(copy),
              c.decoder.IsNil() ? kUnknownPartDecoderClass : Object_ClassNumberOfObject(c.decoder));
  }
}

// CR LF, a lone CR and a lone LF each become one line feed. In "\n\r\r\n\n" that makes four: the
// LF, the first CR, the CR LF pair and the last LF.
TEST_F(PartCodersTest, TextDecodingMakesLineEndsLineFeeds) {
  struct Case {
    std::u16string characters, converted;
  };
  const Case cases[] = {
      {u"a\r\nb\rc", u"a\nb\nc"}, {u"\n\r\r\n\n", u"\n\n\n\n"}, {u"x\r", u"x\n"}, {u"", u""},
  };
  for (const Case& c : cases) {
    std::u16string characters = c.characters;
    // Remembers across calls whether the last character was a CR, so an LF at the start of the
    // next piece can be recognised as the second half of a pair.
    bool afterCR = false;
    ConvertLineEnds(characters, afterCR);
    EXPECT_EQ(characters, c.converted);
  }
  const RAMReference label = Label("text/plain; charset=us-ascii");
  ByteScript::source = B("a\r\nb\rc");
  ByteScript::at = 0;
  EXPECT_EQ(CharactersOf(DecodePart(New(kASCIIDecoderClass), New(kByteSourceClass), label, nilObject, nilObject)),
            u"a\nb\nc");

  // A CR that ends one 512-byte read (256 characters) and the LF that
  // starts the next.
  Bytes bytes(255, 'x');
  // The 255 x's and the CR fill the 256 characters of the first read exactly, and the LF opens the
  // second. If the state were lost between reads, the result would have two line feeds.
  bytes.insert(bytes.end(), {'\r', '\n', 'y'});
  ByteScript::source = bytes;
  ByteScript::at = 0;
  EXPECT_EQ(CharactersOf(DecodePart(New(kLatin1DecoderClass), New(kByteSourceClass), label, nilObject, nilObject)),
            std::u16string(255, u'x') + u"\ny");
}

TEST_F(PartCodersTest, ThePartsTransferEncodingIsUndoneByARegisteredDecoder) {
  const RAMReference quotedPrintable = New(kNamedQuotedPrintableDecoderClass);
  iMIMETransferDecoders = ObjectList_NewList();
  list_support::Send(iMIMETransferDecoders, kAddLastOperation, Arguments(quotedPrintable.Value()));

  struct Case {
    std::string encoding, body;
    std::u16string text;
  };
  const Case cases[] = {
      {"Quoted-Printable", "caf=E9 =\r\nau lait", u"caf\u00e9 au lait"},
      {"x-unknown", "caf=E9", u"caf=E9"},  // read unchanged
      {"", "caf=E9", u"caf=E9"},
  };
  for (const Case& c : cases) {
    const RAMReference label = Label("text/plain; charset=ISO-8859-1");
    // An empty name in the table means that the tag is left out, which is not the same as a tag
    // with an empty value.
    if (!c.encoding.empty())
      ContentTypeLabel_SetContentTagValue(label, Text(u"Content-Transfer-Encoding"), Text(U(c.encoding)));
    const RAMReference decoder = New(kLatin1DecoderClass);
    ByteScript::source = B(c.body);
    ByteScript::at = 0;
    EXPECT_EQ(CharactersOf(DecodePart(decoder, New(kByteSourceClass), label, nilObject, nilObject)), c.text) << c.encoding;
    // The transfer decoder's copy is gone, the registered one untouched.
    EXPECT_TRUE(ReadReferenceField(decoder, text_part_decoder_fields::kContentDecoder).IsNil());
    // The registered decoder is a prototype for later parts, so it must neither be attached to
    // this part's stream nor lose its buffer when the working copy is discarded.
    EXPECT_TRUE(ReadReferenceField(quotedPrintable, reader_fields::kTarget).IsNil());
    EXPECT_TRUE(Object_HasObject(ReadReferenceField(quotedPrintable, reader_fields::kReaderBuffer).Value()));
  }

  // A registered text decoder's copy decodes with a window of its own.
  const RAMReference latin1 = New(kLatin1DecoderClass);
  iMIMEPartDecoders = SortedBy(kDecoderPrecedenceOperation, {latin1});
  const RAMReference label = Label("text/plain; charset=ISO-8859-1");
  const RAMReference copy = FindClosestPartDecoder(label, true);
  // If the two shared one buffer, finishing with the copy could take away the prototype's. The
  // last check confirms that it still exists after a decoding.
  EXPECT_NE(ReadReferenceField(copy, reader_fields::kReaderBuffer), ReadReferenceField(latin1, reader_fields::kReaderBuffer));
  ByteScript::source = B("abc");
  ByteScript::at = 0;
  EXPECT_EQ(CharactersOf(DecodePart(copy, New(kByteSourceClass), label, nilObject, nilObject)), u"abc");
  EXPECT_TRUE(Object_HasObject(ReadReferenceField(latin1, reader_fields::kReaderBuffer).Value()));
}

// A base64 decoder is registered and the label asks for base64, yet the unknown-part decoder keeps
// the body encoded, just as it arrived.
TEST_F(PartCodersTest, APartNothingAcceptsKeepsItsBytes) {
  iMIMEPartDecoders = SortedBy(kDecoderPrecedenceOperation, {New(kASCIIDecoderClass), New(kLatin1DecoderClass)});
  const RAMReference base64 = New(kNamedBase64DecoderClass);
  iMIMETransferDecoders = ObjectList_NewList();
  list_support::Send(iMIMETransferDecoders, kAddLastOperation, Arguments(base64.Value()));

  const RAMReference label = Label("image/x-unheard-of");
  ContentTypeLabel_SetContentTagValue(label, Text(u"Content-Transfer-Encoding"), Text(u"base64"));
  const RAMReference decoder = FindClosestPartDecoder(label, true);
  ASSERT_EQ(Object_ClassNumberOfObject(decoder), kUnknownPartDecoderClass);
  // Bytes such as 0x01 and 0xFF and the line end are not base64 digits, so if the body were
  // decoded on the way, the comparison would fail.
  const Bytes body = B("R0lGODlh\r\n\x01\x02\xff");
  ByteScript::source = body;
  ByteScript::at = 0;
  const RAMReference buffer = DecodePart(decoder, New(kByteSourceClass), label, nilObject, nilObject);
  // Has to hold before the bytes are read, because the read below takes body.size() bytes from the
  // buffer.
  ASSERT_EQ(Object_ExtraSize(buffer), body.size());
  Bytes held(body.size());
  Board::ReadBytes(Object_PeekExtra(buffer), held.data(), uint32_t(held.size()));
  EXPECT_EQ(held, body);
}

}  // namespace
