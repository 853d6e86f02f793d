// Test support: a cluster world with the text classes and the system's
// transcoders, the stream framework's readers and writers, the character-set
// encoders and decoders, and two streams of the tests' own:
//   ByteSource  Read hands out `source` from the start, at most `chunk`
//               bytes a call, counting the calls
//   ByteSink    Write appends to `written`, logging the size of each Write
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/TextWorld.h"
#include "LabelWorld.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MailFrameworkRoutines.h"
#include "Communications/MailFramework/PartDecoder.h"
#include "Communications/MailFramework/PartEncoder.h"
#include "Communications/MailFramework/SingleByteCharacterSets.h"
#include "Communications/MailFramework/TextPartDecoder.h"
#include "Communications/MailFramework/TextPartEncoder.h"
#include "Communications/MailFramework/TranscodingCharacterSet.h"
#include "Communications/MailFramework/UTF7CharacterSet.h"
#include "Communications/MailFramework/UTF8CharacterSet.h"
#include "Communications/MailFramework/UnknownPartDecoder.h"
#include "Communications/Streams/Base64Decoder.h"
#include "Communications/Streams/MemoryStream.h"
#include "Communications/Streams/QuotedPrintableDecoder.h"
#include "Communications/Streams/QuotedPrintableEncoder.h"
#include "Communications/Streams/Reader.h"
#include "Communications/Streams/StreamRoutines.h"
#include "Communications/Streams/Writer.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// Scripts the two ends of a stream so that encoders and decoders can be run on plain byte vectors
// and strings. ByteScript is static, because the registered stream routines have no other state to
// work on; one source and one sink are therefore in use at a time. CharacterSetWorld enters the
// classes, then makes the objects that need them. Encoding goes from a text object through the
// encoder into ByteScript::written; decoding goes from ByteScript::source through the decoder,
// read until it gives 0 bytes, into a string.
struct ByteScript {
  static inline std::vector<uint8_t> source;
  // Index in source of the next byte to hand out. It never passes source.size(), but has to be set
  // back to 0 when source is replaced.
  static inline size_t at = 0;
  // The default sets no limit in practice. A small value makes a decoder meet its input in pieces,
  // for instance with a multi-byte character split between two Reads.
  static inline uint32_t chunk = 0xFFFFFFFF;
  // Counts since the last Reset. DecodeWith doesn't clear it, so it adds up over several decodes
  // in one test.
  static inline uint32_t reads = 0;
  static inline std::vector<uint8_t> written;
  // One entry per Write, empty ones included; the entries add up to written.size().
  static inline std::vector<uint32_t> writeSizes;

  static void Reset() {
    source.clear();
    at = 0;
    chunk = 0xFFFFFFFF;
    reads = 0;
    written.clear();
    writeSizes.clear();
  }
};

class CharacterSetWorld {
 public:
  static constexpr ClassNumber kByteSourceClass{1696};
  static constexpr ClassNumber kByteSinkClass{1697};
  static constexpr ClassNumber kNamedQuotedPrintableDecoderClass{1694};
  static constexpr ClassNumber kNamedBase64DecoderClass{1695};
  // First of four consecutive routine codes: +0 is the source's Read, +1 the sink's Write, +2 and
  // +3 the names of the two named decoders.
  static constexpr CodeWord kTestCode = SystemCode(11390);

  // Order matters here: the script is reset and routines installed first, then classes are
  // defined, and objects are made at the end.
  CharacterSetWorld() : world(0x100000) {
    using namespace native_routine_table;
    ByteScript::Reset();
    DefineTextClasses();
    InstallStreamRoutines();
    InstallMailFrameworkRoutines();
    world.SetFixedWords(kBufferClass, 0);
    world.SetFixedWords(kMemoryStreamClass, 3);
    world.SetFixedWords(kNumericalListClass, 2);
    // The mixins as interfaces, so that objects can be asked whether they
    // implement them.
    world.classes.DefineClass(kPartEncoderClass, {.precedence = {1}});
    world.SetFixedWords(kPartEncoderClass, 0);
    world.classes.DefineClass(kPartDecoderClass, {.precedence = {1}});
    world.SetFixedWords(kPartDecoderClass, 0);
    label_world::DefineContentTypeLabelClass(world);
    Define(kUnknownPartDecoderClass, {1, kPartDecoderClass.Value()}, UnknownPartDecoderOperations(), 0);
    Define(kBase64DecoderClass, {kReaderClass.Value(), 1}, Base64DecoderOperations(), kBase64DecoderFixedWords);
    Define(kQuotedPrintableDecoderClass, {kReaderClass.Value(), 1}, QuotedPrintableDecoderOperations(),
           reader_fields::kFixedWords);
    Define(kReaderClass, {1}, ReaderOperations(), reader_fields::kFixedWords);
    Define(kWriterClass, {1}, WriterOperations(), writer_fields::kFixedWords);
    Define(kQuotedPrintableEncoderClass, {kWriterClass.Value(), 1}, QuotedPrintableEncoderOperations(),
           writer_fields::kFixedWords);

    // Lists the abstract TextPartEncoder along with the mixin. Define copies the operations of
    // both into each encoder, then enters the class with only 1 as its superclass and PartEncoder
    // as an interface.
    const std::vector<uint32_t> encoder = {kTextPartEncoderClass.Value(), 1, kPartEncoderClass.Value()};
    Define(kASCIIEncoderClass, encoder, ASCIIEncoderOperations(), 0);
    Define(kLatin1EncoderClass, encoder, Latin1EncoderOperations(), 0);
    Define(kUTF7EncoderClass, encoder, UTF7EncoderOperations(), 0);
    Define(kUTF8EncoderClass, encoder, UTF8EncoderOperations(), 0);
    Define(kTranscodingEncoderClass, encoder, TranscodingEncoderOperations(), transcoding_encoder_fields::kFixedWords);
    // Unlike the encoders, these have a concrete superclass: Reader stays in the precedence list
    // and its operations are inherited, while those of the abstract text decoder and the mixin are
    // copied in.
    const std::vector<uint32_t> decoder = {kTextPartDecoderClass.Value(), kReaderClass.Value(), 1, kPartDecoderClass.Value()};
    Define(kASCIIDecoderClass, decoder, ASCIIDecoderOperations(), text_part_decoder_fields::kFixedWords);
    Define(kLatin1DecoderClass, decoder, Latin1DecoderOperations(), text_part_decoder_fields::kFixedWords);
    Define(kUTF7DecoderClass, decoder, UTF7DecoderOperations(), kUTF7DecoderFixedWords);
    Define(kUTF8DecoderClass, decoder, UTF8DecoderOperations(), text_part_decoder_fields::kFixedWords);
    Define(kTranscodingDecoderClass, decoder, TranscodingDecoderOperations(), transcoding_decoder_fields::kFixedWords);

    NativeCodeTable::RegisterSystemRoutine(kTestCode + 0, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      ++ByteScript::reads;
      const size_t left = ByteScript::source.size() - ByteScript::at;
      // The smallest of what is asked for, the chunk and what is left. With 10 bytes, a chunk of 4
      // and Reads of 512 the answers are 4, 4, 2 and then 0, which DecodeWith takes as the end.
      const uint32_t n = uint32_t(std::min<size_t>({W(a.words[1]), ByteScript::chunk, left}));
      auto* bytes = HostPointer<uint8_t*>(a.words[0]);
      std::copy_n(ByteScript::source.begin() + ptrdiff_t(ByteScript::at), n, bytes);
      ByteScript::at += n;
      return n;
    });
    world.classes.DefineClass(kByteSourceClass,
                              {.precedence = {1}, .operations = {NativeEntry(kStreamReadOperation.Value(), kTestCode + 0)}});
    world.SetFixedWords(kByteSourceClass, 0);
    NativeCodeTable::RegisterSystemRoutine(kTestCode + 1, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      const auto* bytes = HostPointer<const uint8_t*>(a.words[0]);
      ByteScript::written.insert(ByteScript::written.end(), bytes, bytes + W(a.words[1]));
      ByteScript::writeSizes.push_back(W(a.words[1]));
      return 0;
    });
    world.classes.DefineClass(kByteSinkClass,
                              {.precedence = {1}, .operations = {NativeEntry(kStreamWriteOperation.Value(), kTestCode + 1)}});
    world.SetFixedWords(kByteSinkClass, 0);

    // Transfer decoders that answer their Content-Transfer-Encoding as
    // their name, as the mail package names the ones it registers.
    NativeCodeTable::RegisterSystemRoutine(kTestCode + 2, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      return Text(u"quoted-printable").Value();
    });
    NativeCodeTable::RegisterSystemRoutine(kTestCode + 3, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      return Text(u"base64").Value();
    });
    // Entered directly and not through Define, which would drop the real decoder from the
    // precedence list, since it keeps only 1, Reader and Writer there. Only the name is added;
    // decoding is inherited.
    world.classes.DefineClass(kNamedQuotedPrintableDecoderClass,
                              {.precedence = {kQuotedPrintableDecoderClass.Value(), kReaderClass.Value(), 1},
                               .operations = {NativeEntry(kNameOperation.Value(), kTestCode + 2)}});
    world.SetFixedWords(kNamedQuotedPrintableDecoderClass, reader_fields::kFixedWords);
    world.classes.DefineClass(kNamedBase64DecoderClass,
                              {.precedence = {kBase64DecoderClass.Value(), kReaderClass.Value(), 1},
                               .operations = {NativeEntry(kNameOperation.Value(), kTestCode + 3)}});
    // Adds no fields of its own, so it has the same number of fixed words as the decoder it
    // inherits from.
    world.SetFixedWords(kNamedBase64DecoderClass, kBase64DecoderFixedWords);
    // Set before the text objects and the shared encoder are made, so that a current cluster
    // exists when they are created.
    gCurrentCluster = world.NewCluster();
    text_world::MakeTextObjects();
    iQuotedPrintableEncoder = New(kQuotedPrintableEncoderClass);
  }
  // The body runs while the member world still exists. The globals outlive it and are set to nil,
  // so no later test finds a reference into a world that is gone; iBase64Encoder isn't set by the
  // constructor, but a test may have set it.
  ~CharacterSetWorld() {
    text_world::ForgetTextObjects();
    iQuotedPrintableEncoder = iBase64Encoder = nilObject;
  }

  // The text classes as text_world enters them, but Text implementing
  // HasText, which the encoders ask.
  void DefineTextClasses() {
    text_world::DefineTextClasses(world);
    // Text is defined a second time, after text_world has done so, to add the interface. The new
    // definition has to carry the complete list of operations again.
    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : TextClassOperations()) operations.push_back(m.Entry());
    world.classes.DefineClass(kHasTextClass, {.precedence = {1}});
    world.SetFixedWords(kHasTextClass, 0);
    world.classes.DefineClass(kTextClass,
                              {.precedence = {1}, .extraInterfaces = {kHasTextClass.Value()}, .operations = operations});
    world.SetFixedWords(kTextClass, 0);
  }

  // Superclasses and mixins of the class, in its precedence order; the
  // abstract ones contribute their operations.
  void Define(ClassNumber number, const std::vector<uint32_t>& precedence, std::span<const SystemMethod> own,
              uint32_t words) {
    std::vector<MethodEntry> operations;
    // The first entry for a number wins. The class's own methods go in first and so override
    // inherited ones; after that, an earlier class in the precedence list beats a later one.
    auto add = [&](std::span<const SystemMethod> methods) {
      for (const SystemMethod& m : methods)
        if (std::none_of(operations.begin(), operations.end(), [&](const MethodEntry& e) { return e.Number() == m.number; }))
          operations.push_back(m.Entry());
    };
    add(own);
    for (uint32_t c : precedence) {
      if (c == kTextPartEncoderClass.Value()) add(TextPartEncoderOperations());
      if (c == kPartEncoderClass.Value()) add(PartEncoderOperations());
      if (c == kTextPartDecoderClass.Value()) add(TextPartDecoderOperations());
      if (c == kPartDecoderClass.Value()) add(PartDecoderOperations());
    }
    // Each add appends at the end, so the merged list can be put in order of number only once all
    // tables are in.
    std::sort(operations.begin(), operations.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    std::vector<uint32_t> order, interfaces;
    for (uint32_t c : precedence) {
      // Reader and Writer remain real superclasses, mixins become interfaces, and the abstract
      // text classes are left out because their operations were copied above. Another class number
      // given in precedence would be dropped without notice, so a new superclass needs an entry
      // here.
      if (c == 1 || c == kReaderClass.Value() || c == kWriterClass.Value()) order.push_back(c);
      if (c == kPartEncoderClass.Value() || c == kPartDecoderClass.Value()) interfaces.push_back(c);
    }
    world.classes.DefineClass(number, {.precedence = order, .extraInterfaces = interfaces, .operations = operations});
    world.SetFixedWords(number, words);
  }

  static RAMReference New(ClassNumber number) { return RAMReference(uint32_t(ClassMethod(number, kNewClassOperation))); }
  static RAMReference Text(const std::u16string& characters) {
    return NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
  }
  static void SetTarget(RAMReference stream, RAMReference target) {
    ObjectMethod(stream.Value(), kStreamSetTargetOperation, Arguments(target.Value()));
  }

  // The bytes the encoder writes for the text; ByteScript::writeSizes
  // holds the size of each Write.
  static std::vector<uint8_t> EncodeWith(RAMReference encoder, const std::u16string& text) {
    // Cleared at each call, so the result holds this encoding alone even when one encoder is used
    // several times.
    ByteScript::written.clear();
    ByteScript::writeSizes.clear();
    EncodePart(encoder, Text(text), New(kByteSinkClass));
    return ByteScript::written;
  }
  // Uses a new encoder each time. Call EncodeWith when the encoder has to be prepared first or
  // used again.
  static std::vector<uint8_t> Encode(ClassNumber encoder, const std::u16string& text) {
    return EncodeWith(New(encoder), text);
  }
  // The characters the decoder reads from the bytes, 512 bytes a Read.
  static std::u16string DecodeWith(RAMReference decoder, const std::vector<uint8_t>& bytes, uint32_t chunk = 0xFFFFFFFF) {
    // Source, position and chunk are set before the decoder gets its target, so its first Read
    // finds the script ready and rewound.
    ByteScript::source = bytes;
    ByteScript::at = 0;
    ByteScript::chunk = chunk;
    SetTarget(decoder, New(kByteSourceClass));
    std::u16string characters;
    uint8_t piece[512];
    for (;;) {
      const uint32_t n =
          uint32_t(ObjectMethod(decoder.Value(), kStreamReadOperation, Arguments(HostWord(piece), 512u)));
      // Decoders deliver 16-bit characters high byte first: 0x20 0xAC becomes U+20AC. Each Read is
      // paired up from the start of piece, so an odd count would lose its last byte.
      for (uint32_t i = 0; i + 1 < n; i += 2) characters.push_back(char16_t(piece[i] << 8 | piece[i + 1]));
      // A Read of 0 bytes is the only way out of the loop, so a decoder must not answer 0 while it
      // still has characters to come.
      if (n == 0) break;
    }
    return characters;
  }
  static std::u16string Decode(ClassNumber decoder, const std::vector<uint8_t>& bytes, uint32_t chunk = 0xFFFFFFFF) {
    return DecodeWith(New(decoder), bytes, chunk);
  }

  ClusterWorld world;
};
