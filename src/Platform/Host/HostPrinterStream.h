// The printer stream as the host receives it from the handheld's stream
// printer: a header of three big-endian words ("Prnt", the version 1 and the
// number of copies), then the band stream unchanged. The band stream is a
// sequence of records of big-endian words: an image (the word 40, the 40-byte
// pixel-map record, the word n and n bytes of 2-bit pixel rows), a page
// break (0xFFFFFFFF), and the end (0), once and last.
//
// The reader takes the whole stream apart before anything is made of it, so
// a malformed stream is refused with a message and nothing is written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Host {

inline constexpr uint32_t kPrinterStreamSignature = 0x50726E74;  // "Prnt"
inline constexpr uint32_t kPrinterStreamVersion = 1;
inline constexpr uint32_t kBandImageRecordLength = 40;
inline constexpr uint32_t kBandPageBreak = 0xFFFFFFFF;
inline constexpr uint32_t kBandEnd = 0;

// One image record: width by height pixels of 2 bits, rowBytes a row, the
// rows from the top (0 is white, 3 black).
struct PrintedImage {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t rowBytes = 0;
  std::vector<uint8_t> rows;

  uint8_t Pixel(uint32_t x, uint32_t y) const { return (rows[y * rowBytes + x / 4] >> (6 - 2 * (x % 4))) & 3; }
};

// The images of one page, top to bottom.
struct PrintedPage {
  std::vector<PrintedImage> images;
};

struct PrintedStream {
  uint32_t copies = 0;
  std::vector<PrintedPage> pages;  // none when the job drew nothing
};

struct PrinterStreamResult {
  bool ok = false;
  std::string error;  // what is wrong and at which byte, when not ok
  PrintedStream stream;
};

// Takes the printer stream apart. Refused: a wrong signature or version, a
// record length other than 40, an image whose record is not 2-bit pixels of
// bounds {0, 0, w, r} with whole rows of at least w pixels, a pixel count
// other than its rows, a stream that stops before its end word, and bytes
// after it.
PrinterStreamResult ReadPrinterStream(std::span<const uint8_t> bytes);

// A page's picture, one grey byte a pixel (255 white, 0 black; the four
// pixel values as four greys): its images stacked from the top, as wide as
// the widest of them, white where an image is narrower.
struct PagePicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> grey;
};
PagePicture PictureOfPage(const PrintedPage& page);

// The file names of a stream file's page pictures: "Report.prn" has
// "Report-1.png", "Report-2.png", ... beside it.
std::string PagePictureName(std::string_view streamPath, uint32_t page);

// Reads the printer stream file and writes each page's picture beside it
// (each whole under a temporary name before it takes its name). Answers the
// number of pages written, or -1 with `error` set when the file cannot be
// read or is malformed, in which case nothing is written.
int WritePrinterStreamPictures(std::string_view streamPath, std::string& error);

}  // namespace Host
