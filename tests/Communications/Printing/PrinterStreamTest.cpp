// A job's band stream written by one actor and copied as a printer stream
// by another through a small shared buffer, so that the two overlap; the
// bytes are checked against ones written out by hand and against the
// host's reader.
#include "Communications/Printing/PrinterStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/PixelMap.h"
#include "Communications/Printing/BandStream.h"
#include "Platform/Host/HostPrinterStream.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Kernel/SharedBuffer.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

namespace {

using namespace semaphore_world;
using Bytes = std::vector<uint8_t>;

constexpr ClassNumber kTestExceptionClass{2317};

class PrinterStreamTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  PrinterStreamTest() {
    world.SetFixedWords(kSharedBufferClass, shared_buffer_fields::kWords);
    world.SetFixedWords(kTimeoutSemaphoreClass, kTimeoutSemaphoreFixedWords);
    world.SetFixedWords(kTestExceptionClass, 0);
    world.classes.DefineClass(kTestExceptionClass, {.precedence = {1}});
    iErrorConnectionTerminated = world.AddObject(gCurrentCluster, 4, kTestExceptionClass);
    iStreamError = world.AddObject(gCurrentCluster, 4, kTestExceptionClass);
    memory = Locator::Of(world.classes.World().NewObject(ClassNumber(1), 16384)).BlockPointer();
  }
  ~PrinterStreamTest() override {
    iErrorConnectionTerminated = RAMReference();
    iStreamError = RAMReference();
  }

  // Simulated memory of the test: the writer's word, the copy buffer, the
  // canvas record and the pixels.
  Address WriterScratch() const { return memory; }
  Address CopyBuffer() const { return memory + 16; }
  Address Record() const { return memory + 16 + kPrinterCopySize; }
  Address Pixels() const { return memory + 16 + kPrinterCopySize + 64; }

  // The canvas record of an image w by r pixels, as the render server sets
  // it before writing it.
  void SetRecord(int16_t w, int16_t r) const {
    PixelMapRecord record;
    record.portPixels = RAMReference(0x12345678);
    record.portBounds = PixelBox{0, 0, w, r};
    record.portPower = kPrintPower;
    record.portRow = uint16_t(PrintRowBytes(uint32_t(w)));
    record.portDepth = kPrintDepth;
    record.portRes = PixelDot{256, 256};
    PixelMapFields(Record()).Set(record);
  }

  // Draws an item of `rows` pixel rows of `width` pixels in bands, as a
  // render server writes it: byte i of row y is y + i.
  void WriteItem(const BandStreamWriter& out, int32_t rows, int32_t width = 16) {
    const Box box{0, 0, width * 256, rows * 256};
    const ImageSize size = ImageSizeOf(box, PixelDot{256, 256});
    SetRecord(int16_t(size.width), int16_t(size.rows));
    const uint32_t rowBytes = PrintRowBytes(size.width);
    out.ImageHeader(Record(), rowBytes, size.rows);
    for (int32_t top = box.top; top < box.bottom;) {
      const int32_t bottom = BandBottom(top, box.bottom);
      const uint32_t first = DivRound(uint32_t(top), 256), last = DivRound(uint32_t(bottom), 256);
      for (uint32_t y = first; y < last; ++y)
        for (uint32_t i = 0; i < rowBytes; ++i) Board::Store8(Pixels() + (y - first) * rowBytes + i, uint8_t(y + i));
      out.Bytes(Pixels(), (last - first) * rowBytes);
      log.push_back("band of " + std::to_string(last - first));
      top = bottom;
    }
  }

  // Runs the writer (priority 100) and the copier (priority 50) over a
  // buffer of `size` bytes; answers the printer stream and the copier's
  // failure, if any.
  Bytes Print(uint32_t size, uint32_t copies, const std::function<void(const BandStreamWriter&)>& draw) {
    const RAMReference bands = NewSharedBuffer(gCurrentCluster, size);
    printing = bands;
    Bytes sent;
    NewActor(
        [&] {
          const BandStreamWriter out(bands, WriterScratch());
          draw(out);
          log.push_back("drawn");
        },
        100);
    NewActor(
        [&] {
          failure = Try([&] {
            SendPrinterStream(bands, copies, CopyBuffer(), [&](const uint8_t* bytes, uint32_t count) {
              sent.insert(sent.end(), bytes, bytes + count);
              if (log.empty() || log.back().rfind("sent", 0) != 0) log.push_back("sent");
            });
          });
          log.push_back("printed");
        },
        50);
    RunNextFromHost();
    return sent;
  }

  Address memory;
  RAMReference printing;  // the band stream of the job being printed
  RAMReference failure;
};

TEST_F(PrinterStreamTest, AnImageAndAPageBreakGoOutAsWrittenByHand) {
  const Bytes sent = Print(4096, 3, [&](const BandStreamWriter& out) {
    WriteItem(out, 2);
    out.PageBreak();
    out.End();
  });
  ASSERT_TRUE(failure.IsNil());
  const Bytes expected = {
      0x50, 0x72, 0x6E, 0x74, 0, 0, 0, 1, 0, 0, 0, 3,  // "Prnt", version, copies
      0, 0, 0, 40,                                      // the image record
      0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0, 0, 16, 0, 2,  // portPixels, portBounds
      0, 1, 0, 4, 0, 0, 0, 2,                           // power 1, row 4, depth 2
      1, 0, 1, 0, 0, 0, 0, 0,                           // portRes, roundings
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,               // portOrigin, portDither
      0, 0, 0, 8,                                       // 4 bytes x 2 rows
      0, 1, 2, 3, 1, 2, 3, 4,                           // the rows
      0xFF, 0xFF, 0xFF, 0xFF,                           // page break
      0, 0, 0, 0,                                       // end
  };
  EXPECT_EQ(sent, expected);
}

TEST_F(PrinterStreamTest, AJobThatDrewNothingIsTheHeaderAndTheEndWord) {
  const Bytes sent = Print(64, 1, [](const BandStreamWriter& out) { out.End(); });
  EXPECT_EQ(sent, (Bytes{0x50, 0x72, 0x6E, 0x74, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}));
}

TEST_F(PrinterStreamTest, DrawingAndSendingOverlapThroughTheJobsBuffer) {
  // 130 rows of 810 pixels: bands of 60, 60 and 10 rows of 204 bytes,
  // through the print window's 4096 bytes.
  const Bytes sent = Print(4096, 1, [&](const BandStreamWriter& out) {
    WriteItem(out, 130, 810);
    out.End();
  });
  ASSERT_TRUE(failure.IsNil());
  EXPECT_EQ(log, (Log{"sent", "band of 60", "sent", "band of 60", "sent", "band of 10", "drawn", "sent", "printed"}));
  const Host::PrinterStreamResult read = Host::ReadPrinterStream(sent);
  ASSERT_TRUE(read.ok) << read.error;
  ASSERT_EQ(read.stream.pages.size(), 1u);
  const Host::PrintedImage& image = read.stream.pages[0].images.at(0);
  EXPECT_EQ(image.width, 810u);
  EXPECT_EQ(image.height, 130u);
  for (const uint32_t row : {0u, 59u, 60u, 125u, 129u})
    EXPECT_EQ(image.rows[row * 204 + 7], uint8_t(row + 7)) << row;
}

TEST_F(PrinterStreamTest, AForeignRecordLengthOrACutStreamFailsWithStreamError) {
  const struct {
    const char* name;
    std::function<void(const BandStreamWriter&)> draw;
    size_t sentBytes;
  } cases[] = {
      {"record length 41", [](const BandStreamWriter& out) { out.Word(41); }, 16},
      {"record length 2000", [](const BandStreamWriter& out) { out.Word(2000); }, 16},
  };
  for (const auto& c : cases) {
    failure = RAMReference();
    log.clear();
    const Bytes sent = Print(64, 1, c.draw);
    EXPECT_EQ(failure, iStreamError) << c.name;
    EXPECT_EQ(sent.size(), c.sentBytes) << c.name;
  }
  // A writer that stops inside an image and ends the transfer.
  failure = RAMReference();
  const Bytes sent = Print(64, 1, [&](const BandStreamWriter& out) {
    out.Word(kBandImageLength);
    out.Word(7);
    SharedBuffer_SetEndOfTransfer(printing, false);
  });
  EXPECT_EQ(failure, iStreamError);
  EXPECT_EQ(sent.size(), 16u);
}

}  // namespace
