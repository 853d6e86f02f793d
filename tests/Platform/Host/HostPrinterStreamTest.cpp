// The host's reader of the printer stream: streams written out by hand,
// taken apart into pages and images, and the malformed ones refused with a
// message and no file written.
#include "Platform/Host/HostPrinterStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// "Prnt", version 1, copies 2; an image 5 by 2 pixels (rows of 4 bytes);
// a page break; an image 1 by 1; the end word.
const Bytes kTwoPages = {
    0x50, 0x72, 0x6E, 0x74, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02,
    // image: length word, then the pixel-map record
    0x00, 0x00, 0x00, 0x28,
    0x12, 0x34, 0x56, 0x78,                          // portPixels (meaningless)
    0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x02,  // portBounds {0, 0, 5, 2}
    0x00, 0x01, 0x00, 0x04,                          // portPower 1, portRow 4
    0x00, 0x00, 0x00, 0x02,                          // portDepth 2
    0x01, 0x00, 0x01, 0x00,                          // portRes (256, 256)
    0x00, 0x80, 0x00, 0x80,                          // the rounding
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // portOrigin
    0x00, 0x00, 0x00, 0x00,                          // portDither
    0x00, 0x00, 0x00, 0x08,                          // 4 bytes x 2 rows
    0xE4, 0xC0, 0x00, 0x00,                          // 3 2 1 0 | 3
    0x00, 0x40, 0x00, 0x00,                          // 0 0 0 0 | 1
    0xFF, 0xFF, 0xFF, 0xFF,                          // page break
    0x00, 0x00, 0x00, 0x28,
    0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x04,
    0x00, 0x00, 0x00, 0x02,
    0x01, 0x00, 0x01, 0x00, 0x00, 0x80, 0x00, 0x80,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x04,
    0x80, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00,                          // end
};

// Pixels are packed four to a byte, high bits first: 0xE4 is 11 10 01 00, giving 3 2 1 0, and the
// fifth pixel comes from the top of the next byte. Pixel values count darkness while the picture
// counts light, so 0, 1, 2 and 3 become 255, 170, 85 and 0.
TEST(HostPrinterStream, HandWrittenTwoPageStreamGivesItsImagesAndGreys) {
  const Host::PrinterStreamResult read = Host::ReadPrinterStream(kTwoPages);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.stream.copies, 2u);
  ASSERT_EQ(read.stream.pages.size(), 2u);
  ASSERT_EQ(read.stream.pages[0].images.size(), 1u);
  const Host::PrintedImage& first = read.stream.pages[0].images[0];
  EXPECT_EQ(first.width, 5u);
  EXPECT_EQ(first.height, 2u);
  std::vector<int> pixels;
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < 5; ++x) pixels.push_back(first.Pixel(x, y));
  EXPECT_EQ(pixels, (std::vector<int>{3, 2, 1, 0, 3, 0, 0, 0, 0, 1}));
  const Host::PagePicture picture = Host::PictureOfPage(read.stream.pages[0]);
  EXPECT_EQ(picture.width, 5u);
  EXPECT_EQ(picture.height, 2u);
  EXPECT_EQ(picture.grey, (Bytes{0, 85, 170, 255, 0, 255, 255, 255, 255, 170}));
  // The second page's only pixel is the top two bits of 0x80, value 2, hence grey 85.
  EXPECT_EQ(Host::PictureOfPage(read.stream.pages[1]).grey, (Bytes{85}));
}

// The end word follows the 12-byte header directly. That is a valid stream with an empty page
// list, not an error and not one blank page.
TEST(HostPrinterStream, AJobThatDrewNothingHasNoPages) {
  const Bytes empty = {0x50, 0x72, 0x6E, 0x74, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
  const Host::PrinterStreamResult read = Host::ReadPrinterStream(empty);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.stream.copies, 1u);
  EXPECT_TRUE(read.stream.pages.empty());
}

// The first row has one black pixel and is filled up with white to the width of 3. In the second,
// 0x15 holds 0 1 1 1, but the image is only three pixels wide, so the last 1 must not appear.
TEST(HostPrinterStream, ImagesOfOnePageStackFromTheTopAsWideAsTheWidest) {
  Host::PrintedPage page;
  page.images.push_back({1, 1, 4, {0xC0, 0, 0, 0}});
  page.images.push_back({3, 1, 4, {0x15, 0, 0, 0}});
  const Host::PagePicture picture = Host::PictureOfPage(page);
  EXPECT_EQ(picture.width, 3u);
  EXPECT_EQ(picture.height, 2u);
  EXPECT_EQ(picture.grey, (Bytes{0, 255, 255, 255, 170, 170}));
}

// One way to spoil kTwoPages. The negative values cannot be mistaken for a new byte, which lies in
// 0 to 255.
struct Malformed {
  const char* name;
  size_t at;           // byte changed, or the length kept when cut
  int value;           // the new byte; -1 cuts the stream at `at`; -2 adds a byte
  const char* message;
};

TEST(HostPrinterStream, MalformedStreamsAreRefusedWithTheirPlace) {
  // The offsets count into kTwoPages, so a change to that stream moves them: the first record
  // starts at 16, its pixel count at 56 and its pixels at 60. A message names the start of the
  // field or record at fault, not the changed byte; a wrong depth at 35 is reported at 16. The
  // short row fails because one byte holds four pixels and the image is five wide.
  const Malformed cases[] = {
      {"signature", 0, 'p', "byte 0: not a printer stream"},
      {"version", 7, 2, "byte 4: printer stream version 2"},
      {"record length", 15, 0x29, "byte 12: a record of length 41"},
      {"depth", 35, 1, "byte 16: the image is not of 2-bit pixels"},
      {"power", 29, 0, "byte 16: the image is not of 2-bit pixels"},
      {"bounds", 21, 1, "byte 20: the image's bounds"},
      {"row too short", 31, 1, "byte 30: a row of 1 bytes cannot hold 5 pixels"},
      {"pixel count", 59, 9, "byte 56: the image has 9 pixel bytes, not its 2 rows of 4"},
      {"cut in a record", 30, -1, "byte 16: the stream ends inside a pixel-map record"},
      {"cut in pixels", 66, -1, "byte 60: the stream ends inside an image's pixels"},
      {"no end word", kTwoPages.size() - 4, -1, "the stream ends inside the band stream (no end word)"},
      {"after the end", kTwoPages.size(), -2, "1 bytes after the end word"},
  };
  for (const Malformed& c : cases) {
    // A fresh copy for each case keeps the changes from adding up.
    Bytes bytes = kTwoPages;
    if (c.value == -1)
      bytes.resize(c.at);
    else if (c.value == -2)
      bytes.push_back(0);
    else
      bytes[c.at] = uint8_t(c.value);
    const Host::PrinterStreamResult read = Host::ReadPrinterStream(bytes);
    EXPECT_FALSE(read.ok) << c.name;
    EXPECT_NE(read.error.find(c.message), std::string::npos) << c.name << ": " << read.error;
    // In the last two cases both pages are complete before the fault comes, so this also shows
    // that pages already read are not handed out with a failure.
    EXPECT_TRUE(read.stream.pages.empty()) << c.name;
  }
}

// The call answers the number of pictures written, or -1 when the stream is refused. Pictures take
// the stream's name without its extension, plus the page number counted from 1.
TEST(HostPrinterStream, PicturesArePngsBesideTheStreamAndAMalformedOneWritesNone) {
  testsupport::TempDir dir;
  const std::string good = dir / "Report.prn";
  // Built from iterators because the stream is full of zero bytes, at which a plain C string would
  // end.
  testsupport::WriteFile(good, std::string(kTwoPages.begin(), kTwoPages.end()));
  std::string error;
  EXPECT_EQ(Host::WritePrinterStreamPictures(good, error), 2) << error;
  const std::string png = testsupport::ReadFile(dir / "Report-2.png");
  ASSERT_GT(png.size(), 8u);
  // The first byte of a PNG signature is 0x89; the letters follow it.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_TRUE(std::filesystem::exists(dir / "Report-1.png"));

  const std::string bad = dir / "Broken.prn";
  // Only the last byte of the end word is missing, so both pages could be read in full. That no
  // picture appears shows that none is written before the whole stream has been accepted.
  testsupport::WriteFile(bad, std::string(kTwoPages.begin(), kTwoPages.end() - 1));
  EXPECT_EQ(Host::WritePrinterStreamPictures(bad, error), -1);
  EXPECT_NE(error.find("Broken.prn: byte"), std::string::npos) << error;
  size_t files = 0;
  // Counting everything in the folder also catches a picture left under an unexpected name.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 4u);  // the two streams and the good one's two pictures
}

}  // namespace
