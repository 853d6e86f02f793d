// The desktop link's frame layer over a recording line: frames cut at 256
// escaped bytes, the special characters, the reader's checks against
// frames written out by hand, and a flush from a second actor while a
// writer waits on the line.
#include "Communications/DesktopLink/ZOZuriCrcStream.h"
#include "Communications/DesktopLink/ZOZuriRecords.h"
#include "Communications/DesktopLink/ZOZuriTimeoutStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Communications/DesktopLink/ZOZuriFrames.h"
#include "Communications/Streams/StreamClassWorld.h"
#include "Communications/Streams/Stream.h"
#include "Communications/Streams/StreamRoutines.h"
#include "Hardware/Servers/HardwareStream.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Utilities/Checksums.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

namespace f = zozuri_crc_stream_fields;
using Bytes = std::vector<uint8_t>;

// The line is an object class of its own with two routine numbers of its own, so the stream under
// test reaches it through its target field and the ordinary method calls.
constexpr ClassNumber kLineClass{2210};
constexpr CodeWord kLineRead = SystemCode(31790);
constexpr CodeWord kLineWrite = SystemCode(31791);

// The line: what comes in, what went out, and a gate a Write can be held at.
std::deque<uint8_t> gIncoming;
Bytes gWritten;
RAMReference gGate;
// Good for one Write: the routine clears it before it waits, so the writes after that pass the
// gate.
bool gHoldNextWrite = false;
// A read of the line first waits this long, or at the gate for ever.
uint32_t gReadWait = 0;
bool gReadStalls = false;

using zozuri_frames::BitwiseCrc;
using zozuri_frames::Frame;
using zozuri_frames::Frames;

// A world with the stream classes, the semaphores and timers they wait on, and a line made of the
// globals above. The tests run their steps on actors and then look at gWritten, gIncoming and the
// stream's own fields.
class ZOZuriCrcStreamTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  ZOZuriCrcStreamTest() {
    InstallStreamRoutines();
    InstallDesktopLinkRoutines();
    world.SetFixedWords(kSemaphoreClass, kSemaphoreFixedWords);
    world.classes.DefineClass(kTestExceptionClass, {.precedence = {1}});
    // Each failure gets an object of its own, so a test can tell by comparing references which one
    // was raised.
    for (RAMReference* failure :
         {&iStreamError, &iServerAborted, &iZOZuriTransmissionError, &iZOZuriTransferAborted, &iZOZuriReadTimeout})
      *failure = world.classes.World().NewObject(kTestExceptionClass, 8);
    DefineStreamClass(world, kZOZuriCrcStreamClass, {Stream_.Value(), 1}, ZOZuriCrcStreamOperations(), f::kFixedWords);
    // The line's Read hands over what has come in, up to the count asked for, and returns how many
    // bytes that was. A drained line returns 0 and does not wait for more.
    NativeCodeTable::RegisterSystemRoutine(kLineRead, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      if (gReadStalls) Semaphore_Access(gGate);
      if (gReadWait != 0) {
        // The wait goes through the kernel's timer, so it counts in Now(), which the time-out test
        // measures.
        const RAMReference timer = Object_NewTransient(kTimerClass, 0);
        ObjectMethod(timer.Value(), kBlockForOperation, Arguments(gReadWait));
      }
      auto* bytes = HostPointer<uint8_t*>(a.words[0]);
      uint32_t n = 0;
      for (; n < uint32_t(a.words[1]) && !gIncoming.empty(); ++n) {
        bytes[n] = gIncoming.front();
        gIncoming.pop_front();
      }
      return n;
    });
    NativeCodeTable::RegisterSystemRoutine(kLineWrite, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      if (gHoldNextWrite) {
        // Cleared before the wait, not after: a second Write arriving meanwhile would otherwise
        // stop at the gate too, and one release lets just one of them through.
        gHoldNextWrite = false;
        Semaphore_Access(gGate);
      }
      const auto* bytes = HostPointer<const uint8_t*>(a.words[0]);
      gWritten.insert(gWritten.end(), bytes, bytes + uint32_t(a.words[1]));
      return 0;
    });
    // Reading and writing bytes are the line's own; the typed words, halfwords and the flush come
    // from the Stream mixin.
    std::vector<MethodEntry> line = {NativeEntry(kStreamReadOperation.Value(), kLineRead),
                                     NativeEntry(kStreamWriteOperation.Value(), kLineWrite)};
    for (const char* name : {"Stream_ReadBytes", "Stream_ReadWord", "Stream_ReadHalfword", "Stream_WriteWord",
                             "Stream_WriteHalfword", "Stream_Flush"})
      line.push_back(Native(name));
    // The entries were gathered by name, so they are put in the order of CompareMethodEntries
    // before the class takes them.
    std::sort(line.begin(), line.end(), &CompareMethodEntries);
    world.classes.DefineClass(kLineClass, {.precedence = {1}, .operations = line});
    world.SetFixedWords(kLineClass, 0);
    // The line's state is global and outlives the fixture, so each test starts by emptying it.
    gIncoming.clear();
    gWritten.clear();
    gHoldNextWrite = false;
    gReadWait = 0;
    gReadStalls = false;
    world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
    world.SetFixedWords(kTimeoutSemaphoreClass, kTimeoutSemaphoreFixedWords);
    Timer_ReinitializeClass();
    Timer_ResetClass();
    DefineStreamClass(world, kZOZuriTimeoutStreamClass, {Stream_.Value(), 1}, ZOZuriTimeoutStreamOperations(),
                      zozuri_timeout_stream_fields::kFixedWords);
    // The listener: an actor class of its own that runs a body.
    world.classes.DefineClass(kZOZuriListenerActorClass, {.precedence = {semaphore_world::kBodyActorClass.Value(), 3, 1}});
    // The body actor class comes first in the precedence, so this class runs a body like any test
    // actor and differs from one by its class, which is what the time-out test turns on.
    world.SetFixedWords(kZOZuriListenerActorClass, Actor::fieldWords);
  }
  // The gate belongs to this test's world, while the variable lives on into the next test.
  ~ZOZuriCrcStreamTest() override { gGate = nilObject; }

  // The stream operation of the Stream mixin that the name binds.
  static MethodEntry Native(const char* name) { return zozuri_frames::StreamNative(name); }

  // Runs the body on an actor (the write lock is a semaphore) and waits.
  void OnActor(const std::function<void()>& body) {
    // The body does its work inside RunNextFromHost, so locals it captures by reference are still
    // there. A body left waiting for something shows as AllEnded being false.
    NewActor(body);
    RunNextFromHost();
    EXPECT_TRUE(AllEnded());
  }
  static RAMReference NewStreamOverTheLine() {
    // Streams made here have buffers of their own but share the one line: what one stream wrote
    // can be moved to gIncoming and read by another, which starts with an empty buffer.
    const RAMReference stream = NewZOZuriCrcStream();
    WriteReferenceField(stream, hardware_stream_fields::kTarget, Object_NewTransient(kLineClass, 0));
    return stream;
  }
  static void Write(RAMReference s, const Bytes& bytes) {
    ObjectMethod(s.Value(), kStreamWriteOperation, Arguments(HostWord(bytes.data()), uint32_t(bytes.size())));
  }
  static Bytes Read(RAMReference s, uint32_t count) {
    Bytes bytes(count);
    ObjectMethod(s.Value(), kStreamReadOperation, Arguments(HostWord(bytes.data()), count));
    return bytes;
  }
  // Counts bytes as they will go out, escapes included: ten bytes of which one needs an escape
  // count as 11.
  static uint32_t Pending(RAMReference s) { return ReadHalfwordField(s, f::kOutCount); }
  static void Incoming(const Bytes& bytes) { gIncoming.insert(gIncoming.end(), bytes.begin(), bytes.end()); }
  // The exception the step raised, or nilObject when it ran to its end.
  static RAMReference Raised(const std::function<void()>& step) { return Try([&] { step(); }); }
};

TEST_F(ZOZuriCrcStreamTest, TheChecksumIsTheComplementOfTheCommonCRC32) {
  struct Case {
    std::string text;
    uint32_t crc;
  };
  // The usual CRC-32 of "123456789" is 0xCBF43926; without the final complement it is 0x340BC6D9,
  // the value the link uses.
  for (const Case& c : {Case{"123456789", 0x340BC6D9}, Case{"abc", 0xCADBBE3D}}) {
    const Address at = NewLockedBufferWithoutReferences(uint32_t(c.text.size()));
    Board::WriteBytes(at, c.text.data(), uint32_t(c.text.size()));
    EXPECT_EQ(CalcCRC32(at, uint32_t(c.text.size())), c.crc) << c.text;
    DestroyLockedBuffer(at);
  }
  // A frame checked with the common CRC-32 (the final complement taken) is
  // refused.
  OnActor([&] {
    const Bytes data = {'a', 'b', 'c'};
    // BitwiseCrc already leaves the final complement out, so complementing it here gives the
    // common CRC-32.
    Incoming(Frame(data, 3, ~BitwiseCrc(data)));
    EXPECT_EQ(Raised([&] { Read(NewStreamOverTheLine(), 3); }), iZOZuriTransmissionError);
  });
}

TEST_F(ZOZuriCrcStreamTest, WritesGoOutInFramesOf256EscapedBytes) {
  struct Case {
    const char* name;
    Bytes pending;  // written first
    Bytes more;
    std::vector<uint32_t> frames;  // the lengths sent by the second write
    uint32_t left;                 // outCount afterwards
  };
  // A frame leaves as soon as its 256th byte is in, without waiting for a 257th. Escapes count:
  // 256 bytes of 0x10 become 512, two frames and nothing left. After 255 plain bytes, the escape
  // of a 0x10 fills the frame and the 0x10 itself waits, so 1 is left. After 254, the pair for
  // 0x0E fills the frame exactly and the 'c' waits.
  const Case cases[] = {
      {"255 plain bytes wait", {}, Bytes(255, 'a'), {}, 255},
      {"the 256th sends a full frame", Bytes(255, 'a'), {'b'}, {256}, 0},
      {"256 escaped bytes are two full frames", {}, Bytes(256, 0x10), {256, 256}, 0},
      {"an escape byte can end a frame", Bytes(255, 'a'), {0x10}, {256}, 1},
      {"so can the byte escaped", Bytes(254, 'a'), {0x0E, 'c'}, {256}, 1},
  };
  OnActor([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      gWritten.clear();
      const RAMReference s = NewStreamOverTheLine();
      Write(s, c.pending);
      // The first write must stay below a full frame, or its frames would be counted with those of
      // the second. A failed ASSERT leaves the actor's body, and with it the remaining cases.
      ASSERT_TRUE(gWritten.empty());
      Write(s, c.more);
      std::vector<uint32_t> lengths;
      // Frames also checks the length and checksum of what it cuts out, so the lengths are those
      // of well-formed frames.
      for (const Bytes& frame : Frames(gWritten)) lengths.push_back(uint32_t(frame.size()));
      EXPECT_EQ(lengths, c.frames);
      EXPECT_EQ(Pending(s), c.left);
      // What went out and what waits read back as the bytes written.
      ObjectMethod(s.Value(), kStreamFlushOperation);
      Incoming(gWritten);
      Bytes all = c.pending;
      all.insert(all.end(), c.more.begin(), c.more.end());
      // In the fourth case an escape ends one frame and its byte opens the next, so the reader has
      // to carry the escape over the frame boundary.
      EXPECT_EQ(Read(NewStreamOverTheLine(), uint32_t(all.size())), all);
      EXPECT_TRUE(gIncoming.empty());
    }
  });
}

TEST_F(ZOZuriCrcStreamTest, SpecialCharactersEndTheFrameAndAnEmptyFlushSendsNothing) {
  OnActor([&] {
    const RAMReference s = NewStreamOverTheLine();
    // With nothing pending no frame may go out, since one of length 0 is refused by the reader.
    ObjectMethod(s.Value(), kStreamFlushOperation);
    EXPECT_TRUE(gWritten.empty());
    const Bytes ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x0F};  // the 0x0F escaped: 11 bytes pending
    Write(s, ten);
    EXPECT_EQ(Pending(s), 11u);
    // The special character goes in bare, without an escape, which is how the reader tells it from
    // data, and the frame is sent at once: 11 pending bytes and this one make 12.
    ObjectMethod(s.Value(), kWriteSpecialCharacterOperation, Arguments(uint32_t(kZOZuriAbortTransfer)));
    // Written out by hand: length 12, the data with the escape, the bare 0x0E.
    const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x10, 0x0F, 0x0E};
    EXPECT_EQ(gWritten, Frame(data, 12, BitwiseCrc(data)));
    EXPECT_EQ(Pending(s), 0u);
    gWritten.clear();
    ObjectMethod(s.Value(), kWriteSpecialCharacterOperation, Arguments(uint32_t(kZOZuriEndOfData)));
    // With nothing pending the character travels alone: length 1, the byte, then the checksum with
    // its high byte first.
    EXPECT_EQ(gWritten, (Bytes{0x00, 0x01, 0x0F, 0xBD, 0x42, 0x0D, 0xE3}));  // CRC of 0x0F alone
  });
}

TEST_F(ZOZuriCrcStreamTest, TheReaderRefusesBadFramesAndKeepsItsPlace) {
  struct Case {
    const char* name;
    Bytes line;
    RAMReference* failure;
  };
  const Bytes good = {'x', 'y', 'z'};
  // Apart from the flipped checksum and the cut-off line, the frames carry a right checksum, so it
  // is the length or the content that gets them refused. The last case announces 5 bytes and
  // brings one, after which the line returns 0.
  const Case cases[] = {
      {"length 0", Frame({}, 0, BitwiseCrc({})), &iZOZuriTransmissionError},
      {"length 257", Frame(Bytes(257, 'a')), &iZOZuriTransmissionError},
      {"a checksum off by one bit", Frame(good, 3, BitwiseCrc(good) ^ 0x00010000), &iZOZuriTransmissionError},
      {"escape then 0x41", Frame({0x10, 0x41}), &iZOZuriTransmissionError},
      {"a bare end of data", Frame({'a', 0x0F}), &iZOZuriTransmissionError},
      {"a bare abort", Frame({'a', 0x0E}), &iZOZuriTransferAborted},
      {"a line that stops inside a frame", Bytes{0x00, 0x05, 'a'}, &iStreamError},
  };
  OnActor([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      gIncoming.clear();
      const RAMReference s = NewStreamOverTheLine();
      Incoming(Frame({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B'}));
      // The whole frame of 12 is taken in for a read of 5, which leaves 7 pending.
      EXPECT_EQ(Read(s, 5), (Bytes{'0', '1', '2', '3', '4'}));
      EXPECT_EQ(ObjectMethod(s.Value(), kCountReadPendingOperation), 7u);
      Read(s, 7);
      Incoming(c.line);
      // Two bytes are asked for so that the read goes past the 'a' and meets the special character
      // behind it.
      EXPECT_EQ(Raised([&] { Read(s, 2); }), *c.failure);
      // Count and position both stay at the end of the last good frame, so nothing is pending.
      // This holds even for 'a' followed by a bare 0x0F, whose checksum is right: its 'a' is not
      // counted as received.
      EXPECT_EQ(ReadHalfwordField(s, f::kInCount), 12u);
      EXPECT_EQ(ReadHalfwordField(s, f::kInPosition), 12u);
    }
  });
}

TEST_F(ZOZuriCrcStreamTest, WithoutATargetEveryTransferFailsAsAborted) {
  const std::vector<std::pair<const char*, std::function<void(RAMReference)>>> steps = {
      {"Write", [](RAMReference s) { Write(s, {1}); }},
      {"WriteSpecialCharacter",
       [](RAMReference s) { ObjectMethod(s.Value(), kWriteSpecialCharacterOperation, Arguments(0x0Fu)); }},
      {"SendOutBuffer", [](RAMReference s) { ObjectMethod(s.Value(), kSendOutBufferOperation); }},
      {"Flush", [](RAMReference s) { ObjectMethod(s.Value(), kStreamFlushOperation); }},
      {"Read", [](RAMReference s) { Read(s, 1); }},
  };
  OnActor([&] {
    for (const auto& [name, step] : steps) {
      SCOPED_TRACE(name);
      // No target is written into this stream. Flush and SendOutBuffer fail here even with nothing
      // pending, whereas an empty flush over a line just sends nothing.
      const RAMReference s = NewZOZuriCrcStream();
      EXPECT_EQ(Raised([&] { step(s); }), iServerAborted);
      // The refused byte or character is not left in the buffer either.
      EXPECT_EQ(Pending(s), 0u);
    }
  });
}

// A flush from a second actor while a writer waits on the line for its
// full frame: the flush waits for the writer, so the frame is sent once and
// the rest follows it whole.
TEST_F(ZOZuriCrcStreamTest, AFlushWaitsForTheWriterItInterrupts) {
  // A count of 0 makes the first access wait until the third actor releases the gate.
  gGate = NewSemaphore(0);
  const RAMReference s = NewStreamOverTheLine();
  Bytes first(10), second(300);
  for (size_t i = 0; i < first.size(); ++i) first[i] = uint8_t('a' + i);
  // The values run from 0x20 to 0x79, so none needs an escape and the 310 bytes written are 310 on
  // the line.
  for (size_t i = 0; i < second.size(); ++i) second[i] = uint8_t(0x20 + i % 90);
  std::vector<std::string> log;
  NewActor([&] {
    // Ten bytes do not fill a frame, so the line is not touched before the hold is set.
    Write(s, first);
    gHoldNextWrite = true;  // the full frame's first write waits at the gate
    Write(s, second);
    log.push_back("written");
  });
  // Runs while the writer is held inside its Write. Were it not to wait, "flushed" would come
  // before "written" and the full buffer could go out twice.
  NewActor([&] {
    ObjectMethod(s.Value(), kStreamFlushOperation);
    log.push_back("flushed");
  });
  NewActor([&] {
    log.push_back("opening the gate");
    Semaphore_Release(gGate);
  });
  RunNextFromHost();
  EXPECT_TRUE(AllEnded());
  EXPECT_EQ(log, (std::vector<std::string>{"opening the gate", "written", "flushed"}));
  std::vector<uint32_t> lengths;
  for (const Bytes& frame : Frames(gWritten)) lengths.push_back(uint32_t(frame.size()));
  // 10 and 300 bytes: the writer sends 256 of them, and the flush the 54 that are left.
  EXPECT_EQ(lengths, (std::vector<uint32_t>{256, 54}));
  Bytes all = first;
  all.insert(all.end(), second.begin(), second.end());
  OnActor([&] {
    Incoming(gWritten);
    EXPECT_EQ(Read(NewStreamOverTheLine(), uint32_t(all.size())), all);
  });
}

// The data of every frame on the line, joined (escapes still in).
Bytes FramedData(const Bytes& line) {
  // Comparing the joined data keeps the record tests free of where the frames are cut. As the
  // escapes stay in, it fits records without reserved bytes.
  Bytes data;
  for (const Bytes& frame : Frames(line)) data.insert(data.end(), frame.begin(), frame.end());
  return data;
}
Bytes Units(const std::u16string& text) {
  Bytes bytes;
  // High byte first: U+0152 becomes 0x01, 0x52.
  for (char16_t c : text) bytes.insert(bytes.end(), {uint8_t(c >> 8), uint8_t(c)});
  return bytes;
}

TEST_F(ZOZuriCrcStreamTest, TheConnectRequestCarriesTheVersionAndAtMost255UnitsOfTheOwner) {
  struct Case {
    const char* name;
    std::u16string owner;
    uint16_t count;
  };
  // The count is in 16-bit units, not bytes: "Ann É" has 5 and takes 10 bytes.
  const Case cases[] = {
      {"no owner", u"", 0},
      {"a short name", u"Ann \u00c9", 5},
      {"300 characters", std::u16string(300, u'\u0152'), 255},
  };
  OnActor([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      gWritten.clear();
      const RAMReference s = NewStreamOverTheLine();
      zozuri::WriteConnectRequest(s, c.owner);
      ObjectMethod(s.Value(), kStreamFlushOperation);
      // Written out by hand from the record's table; no byte of it needs
      // escaping here.
      Bytes expected = {'C', 'n', 'c', 't', 0x00, 0x00, 0x04, 0x04, 0x00, 0x01, 0x00, 0x00,
                        uint8_t(c.count >> 8), uint8_t(c.count)};
      const Bytes units = Units(c.owner.substr(0, c.count));
      expected.insert(expected.end(), units.begin(), units.end());
      // The record keeps its size whatever the name: two words of 4 bytes and a payload of 1,028
      // (0x0404). The longest name ends at byte 14 + 2 × 255 = 524, and zeros fill the rest.
      expected.resize(1036, 0x00);
      EXPECT_EQ(FramedData(gWritten), expected);
    }
  });
}

TEST_F(ZOZuriCrcStreamTest, ThePackageHeaderNamesTheBoxInAtMost256Units) {
  struct Case {
    std::u16string name;
    uint32_t count;
    uint32_t version;
  };
  OnActor([&] {
    // The second version has four different bytes, so a wrong byte order would show.
    for (const Case& c : {Case{u"Notes", 5, zozuri::kZOZuriVersion}, Case{std::u16string(300, u'b'), 256, 0x01020304}}) {
      SCOPED_TRACE(c.count);
      gWritten.clear();
      const RAMReference s = NewStreamOverTheLine();
      zozuri::WritePackageHeader(s, c.name, c.version);
      ObjectMethod(s.Value(), kStreamFlushOperation);
      // Sixteen bytes come before the name: the word, the version, six zeros and the count.
      Bytes expected = {'O',  'P', 'k', 'g', uint8_t(c.version >> 24), uint8_t(c.version >> 16), uint8_t(c.version >> 8),
                        uint8_t(c.version), 0, 0, 0, 0, 0, 0, uint8_t(c.count >> 8), uint8_t(c.count)};
      const Bytes units = Units(c.name.substr(0, c.count));
      expected.insert(expected.end(), units.begin(), units.end());
      // 16 + 2 × 256 = 528, so a name of 256 units fills the record to its end, while "Notes" is
      // followed by 502 zeros.
      expected.resize(528, 0x00);
      EXPECT_EQ(FramedData(gWritten), expected);
    }
  });
}

// Records read back as written, a payload announced beyond 1,028 bytes is
// read and dropped past the record, and the next record is read whole.
TEST_F(ZOZuriCrcStreamTest, RecordsAreReadWithAtMost1028PayloadBytes) {
  OnActor([&] {
    const RAMReference out = NewStreamOverTheLine();
    zozuri::WriteCommand(out, zozuri::kPing);
    // Holds the three reserved bytes, so 15 bytes travel for it. The count of 12 written before it
    // is that of the bytes before escaping.
    const Bytes free = {0, 0, 0, 1, 0x10, 0x0E, 0x0F, 0, 0, 0, 0, 9};
    StreamWriteWord(out, zozuri::kFree);
    StreamWriteWord(out, 12);
    Write(out, free);
    Bytes big(2000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 13);
    StreamWriteWord(out, zozuri::kAddPackage);
    StreamWriteWord(out, 2000);
    Write(out, big);
    StreamWriteWord(out, zozuri::kBaud);
    StreamWriteWord(out, 4);
    StreamWriteWord(out, 38400);
    zozuri::WriteCommand(out, zozuri::kGoodbye);
    // Sends the last frame, which is not full; without this the end of the records would stay in
    // the buffer.
    ObjectMethod(out.Value(), kStreamFlushOperation);
    Incoming(gWritten);
    const RAMReference in = NewStreamOverTheLine();
    struct Expected {
      uint32_t word;
      Bytes payload;
    };
    // Of the 2,000 bytes announced, 1,028 are kept and 972 dropped.
    const Expected expected[] = {{zozuri::kPing, {}},
                                 {zozuri::kFree, free},
                                 {zozuri::kAddPackage, Bytes(big.begin(), big.begin() + 1028)},
                                 {zozuri::kBaud, {0x00, 0x00, 0x96, 0x00}},
                                 {zozuri::kGoodbye, {}}};
    for (const Expected& e : expected) {
      // The records are read one after another from the same stream. Had the 972 bytes been left
      // there, the next word would be a piece of that payload instead of "Baud".
      const zozuri::TransferRequest record = zozuri::ReadRecord(in);
      EXPECT_EQ(record.word, e.word);
      // The record's count is that of the bytes kept, 1,028 and not the 2,000 announced, and it
      // marks how much of the payload array is valid.
      EXPECT_EQ(Bytes(record.payload.begin(), record.payload.begin() + record.count), e.payload);
      if (e.word == zozuri::kBaud) {
        EXPECT_EQ(record.CommandData(), 38400u);
      }
    }
    EXPECT_TRUE(gIncoming.empty());
    // Neither the line nor the reader's own buffer holds anything after the last record.
    EXPECT_EQ(ObjectMethod(in.Value(), kCountReadPendingOperation), 0u);
  });
}

// Each read through the time-out stream has 60 s; only the listener is
// failed when it runs out, and a read that finishes stops the timer.
TEST_F(ZOZuriCrcStreamTest, AReadThatStallsFailsTheListenerAfterSixtySeconds) {
  struct Case {
    const char* name;
    bool listener;
    uint32_t wait;  // before the line answers (0: never)
    bool fails;
  };
  // The waits lie on either side of the 60 s limit: 59 s is within it for the listener, and 61 s
  // is past it but does not matter to another actor.
  const Case cases[] = {
      {"the listener, answered in 59 s", true, 59000, false},
      {"the listener, never answered", true, 0, true},
      {"another actor, answered in 61 s", false, 61000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gGate = NewSemaphore(0);
    gIncoming.assign({'o', 'k'});
    gReadWait = c.wait;
    gReadStalls = c.wait == 0;
    RAMReference failure = nilObject;
    uint32_t took = 0;
    // Declared outside the actor, so the buffer outlasts a read that ends after the actor was
    // failed.
    Bytes read(2);
    NewActor(
        [&] {
          const RAMReference stream = NewZOZuriTimeoutStream(Object_NewTransient(kLineClass, 0));
          const uint32_t start = Now();
          failure = Raised([&] {
            ObjectMethod(stream.Value(), kStreamReadOperation, Arguments(HostWord(read.data()), 2u));
          });
          took = Now() - start;
          // The timer is stopped: nothing fails the actor later on.
          const RAMReference timer = Object_NewTransient(kTimerClass, 0);
          // Five more seconds take the 59 s case to 64 s, past the moment an alarm left running
          // would strike. A failure during this wait replaces the first one, so the checks below
          // catch it.
          if (Raised([&] { ObjectMethod(timer.Value(), kBlockForOperation, Arguments(5000u)); }) != nilObject)
            failure = iStreamError;
        },
        0, c.listener ? kZOZuriListenerActorClass : semaphore_world::kBodyActorClass);
    RunNextFromHost();
    if (c.fails) {
      EXPECT_EQ(failure, iZOZuriReadTimeout);
      EXPECT_LE(took, kZOZuriReadTimeoutMilliseconds);
      EXPECT_GE(took + 1, kZOZuriReadTimeoutMilliseconds);  // the alarm may fall a millisecond early
      // Without the release that read would wait for ever and AllEnded would be false.
      Semaphore_Release(gGate);  // the line's read still waits there
      RunNextFromHost();
    } else {
      EXPECT_EQ(failure, nilObject);
      EXPECT_EQ(read, (Bytes{'o', 'k'}));
      EXPECT_GE(took + 1, c.wait);
    }
    EXPECT_TRUE(AllEnded());
  }
}

}  // namespace
