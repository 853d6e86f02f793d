// Test support: a cluster world with the stream framework's classes
// entered (Reader, Writer, StreamReader, the memory stream) and the tests'
// own streams:
//   ScriptedReader   a reader whose refill hands out `source` in windows of
//                    `window` bytes, counting refills; its DoCloseReader
//                    fails when `failClose` is set
//   RecordingWriter  a writer whose drain and flush append the bytes held to
//                    `drained`, counting calls; each drain keeps nothing
//   PendingSource    a stream holding `pending` bytes ('a', 'b', ...); Read
//                    hands out at most that many, logging each count asked
//   FlushCounter     a stream that collects what is written (and the size of
//                    each Write) and counts its Flushes
// and the transfer encoders and decoders.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "BuildingBlocks/Text/Text.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Communications/Streams/Base64Decoder.h"
#include "Communications/Streams/Base64Encoder.h"
#include "Communications/Streams/QuotedPrintableDecoder.h"
#include "Communications/Streams/QuotedPrintableEncoder.h"
#include "Communications/Streams/RFC1522QEncoder.h"
#include "Communications/Streams/Reader.h"
#include "Communications/Streams/StreamReader.h"
#include "Communications/Streams/StreamRoutines.h"
#include "Communications/Streams/Writer.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// A class of a stream test world: its superclasses, its methods (in any
// order: entered sorted by number) and its fixed words.
inline void DefineStreamClass(ClusterWorld& world, ClassNumber number, std::vector<uint32_t> precedence,
                              std::span<const SystemMethod> methods, uint32_t words) {
  std::vector<MethodEntry> operations;
  for (const SystemMethod& m : methods) operations.push_back(m.Entry());
  // Sorting happens in a local vector of entries, so the table the caller passed in keeps its own
  // order.
  std::sort(operations.begin(), operations.end(), &CompareMethodEntries);
  world.classes.DefineClass(number, {.precedence = std::move(precedence), .operations = operations});
  world.SetFixedWords(number, words);
}

// The script is static because the routines registered below are lambdas without captures: they
// can reach their data only through globals. All streams of a test therefore share it, and two
// scripted readers would hand out the same `source` and add to the same counters.
struct StreamScript {
  static inline std::vector<uint8_t> source;
  // Keep this above zero: the refill would otherwise announce a filled window that holds no bytes,
  // and a reader would make no progress.
  static inline uint32_t window = 240;
  // Counts every call of the refill, including the one that finds the end of the data.
  static inline uint32_t refills = 0;
  static inline bool failClose = false;
  static inline std::vector<uint8_t> drained;
  static inline uint32_t drains = 0;
  static inline uint32_t flushes = 0;
  static inline uint32_t pending = 0;
  static inline uint32_t handedOut = 0;
  static inline std::vector<uint32_t> readsAsked;
  static inline std::vector<uint8_t> written;
  static inline std::vector<uint32_t> writeSizes;
  static inline uint32_t targetFlushes = 0;

  // The initializers above take effect once per process, while tests run one after another in it.
  // A field added to the script needs its line here too, or its value leaks into the next test.
  static void Reset() {
    source.clear();
    window = 240;
    refills = 0;
    failClose = false;
    drained.clear();
    drains = flushes = 0;
    pending = handedOut = 0;
    readsAsked.clear();
    written.clear();
    writeSizes.clear();
    targetFlushes = 0;
  }
};

class StreamClassWorld {
 public:
  static constexpr ClassNumber kScriptedReaderClass{1680};
  static constexpr ClassNumber kRecordingWriterClass{1681};
  static constexpr ClassNumber kPendingSourceClass{1682};
  static constexpr ClassNumber kFlushCounterClass{1683};
  // The tests' routines take the last code words of the streams' block.
  static constexpr CodeWord kTestCode = SystemCode(11190);

  explicit StreamClassWorld(uint32_t heapSize = 0x80000) : world(heapSize) {
    using namespace native_routine_table;
    // This comes first because the script still holds what the preceding test of the same process
    // left in it.
    StreamScript::Reset();
    InstallStreamRoutines();
    InstallTextRoutines();
    EnterTextIntrinsics(IntrinsicList());
    std::vector<MethodEntry> textOperations;
    for (const SystemMethod& m : TextClassOperations()) textOperations.push_back(m.Entry());
    world.classes.DefineClass(kTextClass, {.precedence = {1}, .operations = textOperations});
    world.SetFixedWords(kTextClass, 0);
    world.SetFixedWords(kBufferClass, 0);
    world.SetFixedWords(kMemoryStreamClass, 3);
    world.classes.DefineClass(kTestExceptionClass, {.precedence = {1}});
    // The precedence list leaves out the class itself and names the nearest superclass first, with
    // class 1 at the end. Reader and Writer are entered before the classes that name them.
    Define(kReaderClass, {1}, ReaderOperations(), reader_fields::kFixedWords);
    Define(kWriterClass, {1}, WriterOperations(), writer_fields::kFixedWords);
    // The word count includes the inherited fields. StreamReader adds none, so it repeats the
    // Reader's count; passing 0 would leave no room for the Reader's own fields. A subclass with
    // fields of its own passes its own total, as the Base64 classes do.
    Define(kStreamReaderClass, {kReaderClass.Value(), 1}, StreamReaderOperations(), reader_fields::kFixedWords);
    Define(kBase64EncoderClass, {kWriterClass.Value(), 1}, Base64EncoderOperations(), kBase64EncoderFixedWords);
    Define(kBase64DecoderClass, {kReaderClass.Value(), 1}, Base64DecoderOperations(), kBase64DecoderFixedWords);
    Define(kQuotedPrintableEncoderClass, {kWriterClass.Value(), 1}, QuotedPrintableEncoderOperations(),
           writer_fields::kFixedWords);
    Define(kQuotedPrintableDecoderClass, {kReaderClass.Value(), 1}, QuotedPrintableDecoderOperations(),
           reader_fields::kFixedWords);
    Define(kRFC1522QEncoderClass, {kWriterClass.Value(), 1}, RFC1522QEncoderOperations(), kRFC1522QEncoderFixedWords);

    // The refill starts the window exactly at the position asked for. With 500 bytes in `source`
    // and a window of 240, position 0 gives 240 bytes and position 480 gives min(240, 20) = 20.
    // The window is set from the storage of `source` itself, so a test should fill the vector
    // before reading and leave it alone while a reader is in use.
    NativeCodeTable::RegisterSystemRoutine(kTestCode + 0, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      ++StreamScript::refills;
      const uint32_t position = W(a.words[0]);
      // Besides ending the data, this check keeps the unsigned subtraction below from wrapping
      // when the position lies past the end. An empty source ends at the first refill.
      if (position >= StreamScript::source.size()) return kReaderEndOfData;
      const uint32_t n = std::min<uint32_t>(StreamScript::window, uint32_t(StreamScript::source.size()) - position);
      Reader_SetWindow(Ref(s), position, StreamScript::source.data() + position, n);
      return kReaderFilled;
    });
    NativeCodeTable::RegisterSystemRoutine(kTestCode + 1, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      // The flag is looked at on each call, so a test can set or clear it between two closes of
      // the same reader.
      if (StreamScript::failClose) Fail(iCannotUseParameters);
      return 0;
    });
    // Classes built from native entries bypass DefineStreamClass and its sort, so their methods
    // are entered in the order written here.
    world.classes.DefineClass(kScriptedReaderClass,
                              {.precedence = {kReaderClass.Value(), 1},
                               .operations = {NativeEntry(kDoSeekReaderOperation.Value(), kTestCode + 0),
                                              NativeEntry(kDoCloseReaderOperation.Value(), kTestCode + 1)}});
    world.SetFixedWords(kScriptedReaderClass, reader_fields::kFixedWords);

    // Drain and flush do the same work and differ only in the counter, which lets a test tell
    // whether bytes left because the buffer filled or because a flush was asked for.
    NativeCodeTable::RegisterSystemRoutine(kTestCode + 2, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      ++StreamScript::drains;
      Record(Ref(s));
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kTestCode + 3, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      ++StreamScript::flushes;
      Record(Ref(s));
      return 0;
    });
    world.classes.DefineClass(kRecordingWriterClass,
                              {.precedence = {kWriterClass.Value(), 1},
                               .operations = {NativeEntry(kDoSeekWriterOperation.Value(), kTestCode + 2),
                                              NativeEntry(kDoFlushWriterOperation.Value(), kTestCode + 3)}});
    world.SetFixedWords(kRecordingWriterClass, writer_fields::kFixedWords);

    NativeCodeTable::RegisterSystemRoutine(kTestCode + 4, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      return StreamScript::pending;
    });
    // A request larger than what is pending gets a short answer. With 5 pending and 8 asked, it
    // writes 'a' to 'e', returns 5 and leaves 0 pending, so the next Read returns 0.
    NativeCodeTable::RegisterSystemRoutine(kTestCode + 5, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      const uint32_t asked = W(a.words[1]);
      // The count is logged before it is cut down to what is pending, so the log shows the
      // caller's request and not the result.
      StreamScript::readsAsked.push_back(asked);
      const uint32_t n = std::min(asked, StreamScript::pending);
      auto* bytes = HostPointer<uint8_t*>(a.words[0]);
      // The letters run on from one Read to the next and start again at 'a' after 26. Raising
      // `pending` in mid-test does not restart them; only Reset does.
      for (uint32_t i = 0; i < n; ++i) bytes[i] = uint8_t('a' + (StreamScript::handedOut++ % 26));
      StreamScript::pending -= n;
      return n;
    });
    world.classes.DefineClass(kPendingSourceClass,
                              {.precedence = {1},
                               .operations = {NativeEntry(kCountReadPendingOperation.Value(), kTestCode + 4),
                                              NativeEntry(kStreamReadOperation.Value(), kTestCode + 5)}});
    world.SetFixedWords(kPendingSourceClass, 0);

    // `written` joins all the Writes into one run and `writeSizes` keeps their boundaries, so the
    // sizes add up to the length of `written` as long as both are cleared together.
    NativeCodeTable::RegisterSystemRoutine(kTestCode + 6, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      const auto* bytes = HostPointer<const uint8_t*>(a.words[0]);
      StreamScript::written.insert(StreamScript::written.end(), bytes, bytes + W(a.words[1]));
      StreamScript::writeSizes.push_back(W(a.words[1]));
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kTestCode + 7, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      ++StreamScript::targetFlushes;
      return 0;
    });
    world.classes.DefineClass(kFlushCounterClass,
                              {.precedence = {1},
                               .operations = {NativeEntry(kStreamWriteOperation.Value(), kTestCode + 6),
                                              NativeEntry(kStreamFlushOperation.Value(), kTestCode + 7)}});
    world.SetFixedWords(kFlushCounterClass, 0);
    gCurrentCluster = world.NewCluster();
  }

  // Derived fixtures call this from their constructors to add classes of their own, which works
  // because the base constructor has by then entered Reader and Writer.
  void Define(ClassNumber number, std::vector<uint32_t> precedence, std::span<const SystemMethod> methods,
              uint32_t words) {
    DefineStreamClass(world, number, std::move(precedence), methods, words);
  }

  // The object has no target yet. An encoder or decoder needs SetTarget before bytes can move
  // through it.
  static RAMReference New(ClassNumber number) { return RAMReference(uint32_t(ClassMethod(number, kNewClassOperation))); }
  static void SetTarget(RAMReference stream, RAMReference target) {
    ObjectMethod(stream.Value(), kStreamSetTargetOperation, Arguments(target.Value()));
  }
  // Everything the stream answers to Read, `chunk` bytes at a time.
  static std::vector<uint8_t> ReadAll(RAMReference stream, uint32_t chunk = 512) {
    // Only an answer of 0 ends the loop; a short one does not. For 650 bytes at 512 a time the
    // answers are 512, 138 and 0. `chunk` must not be 0, since the first answer would then look
    // like the end of the data.
    std::vector<uint8_t> all, piece(chunk);
    for (;;) {
      const uint32_t n =
          uint32_t(ObjectMethod(stream.Value(), kStreamReadOperation, Arguments(HostWord(piece.data()), chunk)));
      if (n == 0) break;
      all.insert(all.end(), piece.begin(), piece.begin() + n);
    }
    return all;
  }
  // The whole vector goes out in a single Write, so a caller that wants to exercise partial units
  // has to cut the bytes up itself.
  static void Write(RAMReference stream, const std::vector<uint8_t>& bytes) {
    ObjectMethod(stream.Value(), kStreamWriteOperation, Arguments(HostWord(bytes.data()), uint32_t(bytes.size())));
  }

  ClusterWorld world;

 private:
  static void Record(RAMReference writer) {
    // The held bytes are copied out before KeepFrom gives them up. Keeping from the current
    // position retains nothing; keeping from an earlier one would record the same bytes again at
    // the next drain.
    const std::vector<uint8_t> held = Writer_PendingBytes(writer);
    StreamScript::drained.insert(StreamScript::drained.end(), held.begin(), held.end());
    Writer_KeepFrom(writer, ReadWordField(writer, writer_fields::kCurrent));
  }
};
