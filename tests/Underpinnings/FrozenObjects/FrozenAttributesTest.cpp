/*
 * Feeds byte streams, many of them written out by hand, to the readers of frozen-stream headers,
 * attributes and table entries, and checks what comes back, which exception is raised and what is
 * logged. BytesInput supplies the bytes and raises streamError when they run out, which keeps a
 * short stream apart from one whose contents the reader rejects. The header has to be read before
 * the attributes, and a handler then gets each known attribute's header word and must consume its
 * content itself. The debug log is shared state, so the table-driven tests clear it ahead of each
 * case. The last test checks the bit layout of header words without a stream.
 */
#include "Underpinnings/FrozenObjects/FrozenAttributes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "FrozenBytes.h"
#include "FrozenWorldTest.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

namespace {

// Records the attributes it is given and skips their content by length.
class RecordingHandler : public FrozenAttributeHandler {
 public:
  // The input stands just past the header word here, so this must consume exactly the content or
  // the next word would be misread as a header. For 0x55000004 it skips 4 bytes, and the reader
  // goes on with 0x70000000.
  void Attribute(FrozenInput& input, FrozenAttributeHeader header) override {
    words.push_back(header.Word());
    input.SkipBytes(header.Length());
  }
  std::vector<uint32_t> words;
};

// Separates a reader that rejects what it read from an input that ended before the reader was
// satisfied.
enum class Outcome { read, decodingError, streamError };

class FrozenAttributesTest : public FrozenWorldTest {
 protected:
  // Try gives nilObject when nothing was raised, so a successful read is compared with nil. The
  // case tables hold an Outcome and turn it into an exception reference here, at the moment of
  // comparison.
  RAMReference Expected(Outcome outcome) const {
    return outcome == Outcome::read ? nilObject : outcome == Outcome::decodingError ? iFlattenerDecodingError : streamError;
  }
};

struct FrameCase {
  const char* name;
  Bytes bytes;
  FrozenStreamKind kind;
  // False means that the bytes begin at the version word (0x98 is 152), without the two tag words
  // before it.
  bool withHeader;
  Outcome outcome;
  std::string logText;  // the last log line's text, or empty for none
  // The header words that must reach the handler, in stream order. Attributes the reader skips by
  // itself are absent, as with tag 12.
  std::vector<uint32_t> attributes;
};

TEST_F(FrozenAttributesTest, TheFrameOfAStreamReadsOrFailsAsTheFormatSays) {
  // An unknown tag can be passed over when its length is known: C0000008 is tag 12 with 8 bytes of
  // content, so two words are skipped and the handler first sees 60000000. With length 0 the
  // reader cannot find the next header and fails. Of the words with tag 0, just the one that is
  // zero throughout ends the stream: 00000005 and 0F000000 are both consumed as single words, with
  // no content skipped after them.
  const std::vector<FrameCase> cases = {
      {"an empty object list", HexBytes("00 53 41 4C 54 43 4F 4F 00 00 00 98 00 00 00 00"),
       FrozenStreamKind::objectList, true, Outcome::read, "", {}},
      {"an empty object list without header", HexBytes("00 00 00 98 00 00 00 00"), FrozenStreamKind::objectList,
       false, Outcome::read, "", {}},
      {"an empty package", HexBytes("00 53 41 4C 54 43 4F 44 00 00 00 98 00 00 00 00"), FrozenStreamKind::package,
       true, Outcome::read, "", {}},
      {"a package tag in an object list read", HexBytes("00 53 41 4C 54 43 4F 44 00 00 00 98 00 00 00 00"),
       FrozenStreamKind::objectList, true, Outcome::decodingError,
       "Flattener decoding abort: Cannot decode data - unexpected data format.", {}},
      {"a wrong first tag", HexBytes("00 53 41 4D 54 43 4F 4F 00 00 00 98 00 00 00 00"),
       FrozenStreamKind::objectList, true, Outcome::decodingError,
       "Flattener decoding abort: Cannot decode data - unexpected data format.", {}},
      {"version 151", HexBytes("00 53 41 4C 54 43 4F 4F 00 00 00 97 00 00 00 00"), FrozenStreamKind::objectList, true,
       Outcome::decodingError,
       "Flattener decoding abort: Unexpected file format version. Flattener version 152 vs arriving version 151.",
       {}},
      {"a tag-0 word with other bits is consumed", HexBytes("00 00 00 98 00 00 00 05 0F 00 00 00 00 00 00 00"),
       FrozenStreamKind::objectList, false, Outcome::read, "", {}},
      {"tag 9 of length 0", HexBytes("00 00 00 98 90 00 00 00 00 00 00 00"), FrozenStreamKind::objectList, false,
       Outcome::decodingError, "Flattener decoding abort: Cannot skip attribute (kind 9), length unknown.", {}},
      {"tag 15 of length 0", HexBytes("00 00 00 98 F3 00 00 00 00 00 00 00"), FrozenStreamKind::objectList, false,
       Outcome::decodingError, "Flattener decoding abort: Cannot skip attribute (kind F), length unknown.", {}},
      {"tag 12 of length 8 is skipped",
       HexBytes("00 00 00 98 C0 00 00 08 11 11 11 11 22 22 22 22 60 00 00 00 00 00 00 00"),
       FrozenStreamKind::objectList, false, Outcome::read, "Skipping unexpected attribute (kind C, length 8).",
       {0x60000000}},
      {"tag 12 longer than the stream", HexBytes("00 00 00 98 C0 00 00 08 11 11 11 11"),
       FrozenStreamKind::objectList, false, Outcome::streamError, "Skipping unexpected attribute (kind C, length 8).",
       {}},
      {"known attributes in stream order", HexBytes("00 00 00 98 20 00 00 00 55 00 00 04 00 00 00 00 70 00 00 00 00 00 00 00"),
       FrozenStreamKind::objectList, false, Outcome::read, "", {0x20000000, 0x55000004, 0x70000000}},
      {"no closing word", HexBytes("00 00 00 98 20 00 00 00"), FrozenStreamKind::objectList, false,
       Outcome::streamError, "", {0x20000000}},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    // ExpectAbortLogged looks at the log, so a line left by the previous case would be taken for
    // this one's.
    ClearDebugLog();
    BytesInput input(c.bytes, streamError);
    RecordingHandler handler;
    // Header and attributes share one Try because a case may fail in either, and the expected
    // exception does not tell which.
    RAMReference raised = Try([&] {
      ReadFrozenStreamHeader(input, c.kind, c.withHeader);
      ReadFrozenAttributes(input, handler);
    });
    EXPECT_EQ(raised, Expected(c.outcome));
    if constexpr (kSimulatorBuild) ExpectAbortLogged(c.logText);
    EXPECT_EQ(handler.words, c.attributes);
    // BytesInput moves to its end when a read runs short, so an empty remainder proves something
    // for successful reads alone: the closing word was consumed and nothing lies after it.
    if (c.outcome == Outcome::read) {
      EXPECT_EQ(input.Remaining(), 0u);
    }
  }
}

// Each piece is followed by a marker word that must still read.
constexpr uint32_t kMarker = 0xCAFEF00D;

TEST_F(FrozenAttributesTest, PaddedPiecesTakeTheirSizesAndLeaveTheNextWordInPlace) {
  struct PairCase {
    std::string first, second;
    // Each string has a count byte, and the two together are padded to a multiple of 4. "ab" and
    // "c" take 1+2+1+1 = 5 bytes, so 8; "clique" and "" take 1+6+1+0 = 8 and get no padding.
    size_t size;
  };
  for (const PairCase& c : std::vector<PairCase>{{"a", "b", 4}, {"ab", "c", 8}, {"", "", 4}, {"abc", "d", 8},
                                                 {"clique", "", 8}}) {
    SCOPED_TRACE(c.first + "/" + c.second);
    EXPECT_EQ(AlignedStringPairSize(uint32_t(c.first.size()), uint32_t(c.second.size())), c.size);
    FrozenBytesWriter w;
    w.StringPair(c.first, c.second);
    // Stops the test on a wrong size, since the marker would then sit where the reader does not
    // look for it.
    ASSERT_EQ(w.Size(), c.size);
    w.Word(kMarker);
    // The input keeps a reference to the writer's bytes, so the writer has to outlive it.
    BytesInput input(w.Result(), streamError);
    FrozenStringPair pair = ReadAlignedStringPair(input);
    EXPECT_EQ(pair.first, c.first);
    EXPECT_EQ(pair.second, c.second);
    EXPECT_EQ(input.ReadWord(), kMarker);
  }
  // Hand-written: "ab" and "c", then three zero bytes to fill 8.
  Bytes handPair = HexBytes("02 61 62 01 63 00 00 00 CA FE F0 0D");
  // These bytes do not come from FrozenBytesWriter, so they catch a mistake shared by writer and
  // reader that the round trips above would let through.
  BytesInput pairInput(handPair, streamError);
  EXPECT_EQ(ReadAlignedStringPair(pairInput).second, "c");
  EXPECT_EQ(pairInput.ReadWord(), kMarker);

  // A two-byte count and two bytes for each character, padded to 4: no characters take 2 bytes and
  // become 4, one takes exactly 4, two take 6 and become 8.
  for (const std::u16string& name : {std::u16string(), std::u16string(u"x"), std::u16string(u"xy")}) {
    FrozenBytesWriter w;
    w.CountedUnicode(name);
    EXPECT_EQ(w.Size(), CountedUnicodeSize(uint32_t(name.size())));
    w.Word(kMarker);
    BytesInput input(w.Result(), streamError);
    EXPECT_EQ(ReadCountedUnicode(input), name);
    EXPECT_EQ(input.ReadWord(), kMarker);
  }
  // A name of no characters is its count and two bytes of padding.
  Bytes handName = HexBytes("00 00 00 00 CA FE F0 0D");
  BytesInput nameInput(handName, streamError);
  EXPECT_EQ(ReadCountedUnicode(nameInput), u"");
  EXPECT_EQ(nameInput.ReadWord(), kMarker);
  // A size that is already a multiple of 4 must stay as it is.
  EXPECT_EQ(FrozenPadded(8), 8u);
  EXPECT_EQ(FrozenPadded(9), 12u);
}

struct EntryCase {
  const char* name;
  Bytes bytes;
  // Hides which reader is under test, so that imports, defined components, ranges and
  // abbreviations fit in one table of cases.
  std::function<void(FrozenInput&)> read;
  Outcome outcome;
  std::string logText;
};

TEST_F(FrozenAttributesTest, TableEntriesOutsideTheirBoundsFailWithTheirMessages) {
  // Reads until the reader returns false at the end word. A case that is expected to succeed
  // therefore covers the end of the table too, not just its first entry.
  auto import = [](FrozenInput& in) {
    FrozenImportEntry entry;
    while (ReadFrozenImportEntry(in, entry)) {
    }
  };
  auto defined = [](FrozenInput& in) {
    FrozenDefinedEntry entry;
    while (ReadFrozenDefinedEntry(in, entry)) {
    }
  };
  auto ranges = [](FrozenInput& in) {
    FrozenReferenceRange range;
    while (ReadFrozenReferenceRange(in, range)) {
    }
  };
  // An abbreviation is a single record with no end word, hence no loop. The class number 77 is not
  // in the bytes; it is passed in for the error message.
  auto abbreviation = [](FrozenInput& in) { ReadFrozenAbbreviation(in, 77); };
  // The names "c" and "p" fill one word, and the last 0 is the table's end word. The return type
  // is deduced as a value, so the bytes are copied out before the temporary writer goes away.
  auto importEntry = [](uint32_t kind, uint32_t count) {
    return FrozenBytesWriter().Word(kind).StringPair("c", "p").Words({0x1000, 0, count, 0}).Result();
  };
  // The limits are tried from both sides: an import count of 5000 reads while 0 and 5001 fail, and
  // a range of 10000 reads while 10001 fails. Kind 0xFFFFFF01 reads as kind 1 because its upper
  // three bytes are ignored. In "02 DF 00 00" the count is two words, whose formats are the
  // nibbles D and F, and F is refused.
  const std::vector<EntryCase> cases = {
      {"import count 0", importEntry(2, 0), import, Outcome::decodingError,
       "Flattener decoding abort: Bad import count (0)."},
      {"import count 5001", importEntry(2, 5001), import, Outcome::decodingError,
       "Flattener decoding abort: Bad import count (5001)."},
      {"import count 5000", importEntry(2, 5000), import, Outcome::read, ""},
      {"import kind 6", importEntry(6, 1), import, Outcome::decodingError,
       "Flattener decoding abort: Unknown kind (6) in the import attribute"},
      {"import kind in the low byte only", importEntry(0xFFFFFF01, 1), import, Outcome::read, ""},
      {"defined kind 1", FrozenBytesWriter().Words({1, 0x1000, 1, 0}).Result(), defined, Outcome::decodingError,
       "Flattener decoding abort: Unknown kind (1) in the defined components attribute."},
      {"defined kind 5", FrozenBytesWriter().Words({5, 0x40, 3, 0}).Result(), defined, Outcome::read, ""},
      {"a range of 10001", FrozenBytesWriter().Words({0x1004, 10001, 0}).Result(), ranges, Outcome::decodingError,
       "Flattener decoding abort: Illegal reference range size: 10001. (10000 is the max.)"},
      {"a range of 10000", FrozenBytesWriter().Words({0x1004, 10000, 0}).Result(), ranges, Outcome::read, ""},
      {"a format nibble of 15", HexBytes("02 DF 00 00"), abbreviation, Outcome::decodingError,
       "Flattener decoding abort: Bad abbreviated class for class number 77 (word format)"},
      {"an import cut in its names", HexBytes("00 00 00 02 05 61 62"), import, Outcome::streamError, ""},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearDebugLog();
    BytesInput input(c.bytes, streamError);
    EXPECT_EQ(Try([&] { c.read(input); }), Expected(c.outcome));
    if constexpr (kSimulatorBuild) ExpectAbortLogged(c.logText);
  }
}

TEST_F(FrozenAttributesTest, EntriesReadFromHandWrittenBytes) {
  // Import: kind 3, "ab" from "", first 0x2A0, index 4, count 2; then the end.
  Bytes importBytes = HexBytes("00 00 00 03 02 61 62 00 00 00 02 A0 00 00 00 04 00 00 00 02 00 00 00 00");
  BytesInput importInput(importBytes, streamError);
  FrozenImportEntry entry;
  ASSERT_TRUE(ReadFrozenImportEntry(importInput, entry));
  EXPECT_EQ(entry.kind, dkOperation);
  EXPECT_EQ(entry.cliqueName, "ab");
  EXPECT_EQ(entry.packageName, "");
  EXPECT_EQ(entry.first, 0x2A0u);
  EXPECT_EQ(entry.indexInClique, 4u);
  EXPECT_EQ(entry.count, 2u);
  // The zero word that stands where the next kind would be ends the table.
  EXPECT_FALSE(ReadFrozenImportEntry(importInput, entry));

  // Abbreviation of three words (strong object, class number, unstructured):
  // count byte, two format bytes, one byte of padding.
  Bytes abbreviationBytes = HexBytes("03 D9 00 00 CA FE F0 0D");
  BytesInput abbreviationInput(abbreviationBytes, streamError);
  // The result keeps the stored form, count byte included, but not the padding. Two formats share
  // a byte, so three words need two bytes and the last nibble is filler.
  EXPECT_EQ(ReadFrozenAbbreviation(abbreviationInput, 9), (std::vector<uint8_t>{0x03, 0xD9, 0x00}));
  EXPECT_EQ(abbreviationInput.ReadWord(), kMarker);
  // One count byte plus a nibble for each word, padded to 4: 3 words take 1+2 and become 4, 6
  // words take 1+3 = 4, 7 words take 1+4 = 5 and become 8.
  EXPECT_EQ(FrozenAbbreviationSize(3), 4u);
  EXPECT_EQ(FrozenAbbreviationSize(6), 4u);
  EXPECT_EQ(FrozenAbbreviationSize(7), 8u);

  // A range pair and the end.
  Bytes rangeBytes = HexBytes("00 00 10 04 00 00 27 10 00 00 00 00");
  BytesInput rangeInput(rangeBytes, streamError);
  FrozenReferenceRange range;
  ASSERT_TRUE(ReadFrozenReferenceRange(rangeInput, range));
  EXPECT_EQ(range.first, 0x1004u);
  // 0x2710 in the bytes above.
  EXPECT_EQ(range.count, 10000u);
  EXPECT_FALSE(ReadFrozenReferenceRange(rangeInput, range));
}

TEST(FrozenFormatTest, HeaderWordsMatchTheirBitPositions) {
  // Attribute headers: tag, flags and length.
  struct AttributeCase {
    // The tag is the top four bits, the flags the next four and the length the low 24, so
    // 0x6100ABCD splits into 6, 1 and 0xABCD.
    uint32_t word, tag, flags, length;
  };
  for (const AttributeCase& c : std::vector<AttributeCase>{{0x55000004, 5, 5, 4},
                                                           {0x6100ABCD, 6, 1, 0xABCD},
                                                           {0x7BFFFFFF, 7, 0xB, 0xFFFFFF},
                                                           {0x0000000C, 0, 0, 12}}) {
    FrozenAttributeHeader h(c.word);
    EXPECT_EQ(h.Tag(), c.tag);
    EXPECT_EQ(h.Flags(), c.flags);
    EXPECT_EQ(h.Length(), c.length);
    EXPECT_EQ(FrozenAttributeHeader::Make(c.tag, c.flags, c.length).Word(), c.word);
  }
  // For an addressing table the lowest flag bit tells ranges from a list, and the bits above it
  // name the heap. Flags 5 (101) are heap 2 with ranges, flags 6 (110) heap 3 with a list.
  EXPECT_EQ(FrozenAttributeHeader(0x55000000).AddressingStructure(), kAddressingRangeKind);
  EXPECT_EQ(FrozenAttributeHeader(0x55000000).HeapKind(), kClassesFrozenHeap);
  EXPECT_EQ(FrozenAttributeHeader(0x56000000).HeapKind(), kOutputFrozenHeap);
  EXPECT_EQ(FrozenAttributeHeader(0x56000000).AddressingStructure(), kAddressingListKind);
  EXPECT_TRUE(FrozenAttributeHeader(0x61000000).HeapIsLittleEndian());
  EXPECT_EQ(FrozenAttributeHeader(0x7B000000).CodeType(), uint32_t(kIx86));
  EXPECT_TRUE(FrozenAttributeHeader(0x7B000000).CodeForDebugSystem());
  // Tag 0 alone does not end a stream; the flags set here make it an ordinary word.
  EXPECT_FALSE(FrozenAttributeHeader(0x0F000000).EndsStream());

  // Frozen object headers, bit by bit: kind 2 (10), generation 2 (10) make
  // A; list 1, sharing 01, named 1 make B; prohibit writes makes 8; then the
  // class number 0x12345.
  FrozenObjectHeader::Fields fields{.kind = kFrozenFastDispatchedRAMKind,
                                    .generation = kFrozenLatestGeneration,
                                    .extraIsList = true,
                                    .sharing = 1,
                                    .named = true,
                                    .prohibitWrites = true,
                                    .classNumber = 0x12345};
  FrozenObjectHeader header = FrozenObjectHeader::Make(fields);
  EXPECT_EQ(header.Word(), 0xAB812345u);
  EXPECT_EQ(header.Kind(), 2u);
  EXPECT_EQ(header.Generation(), 2u);
  EXPECT_TRUE(header.ExtraIsList());
  EXPECT_EQ(header.Sharing(), 1u);
  EXPECT_TRUE(header.Named());
  EXPECT_TRUE(header.ProhibitWrites());
  EXPECT_EQ(header.ClassNumber(), 0x12345u);
  EXPECT_TRUE(header.CarriesName());
  // The writer's word for a withheld object: deleted, no generation.
  FrozenObjectHeader deleted(0x40000001);
  EXPECT_EQ(deleted.Kind(), uint32_t(kFrozenUnattachedKind));
  EXPECT_EQ(deleted.UnattachedKind(), kFrozenDeletedUnattachedKind);
  // A pristine named object carries no name.
  EXPECT_FALSE(FrozenObjectHeader(0xB1000010).CarriesName());
  // B is 1011, kind 2 with generation 3, and the 1 after it holds the named bit. Named() reports
  // that bit alone, while CarriesName() takes the generation into account as well, so it is the
  // one that tells whether a name is in the stream.
  EXPECT_TRUE(FrozenObjectHeader(0xB1000010).Named());
}

}  // namespace
