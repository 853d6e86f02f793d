/*
 * Reads a printer stream into pages of 2-bit images and writes the pages as grey PNG files beside
 * it. A cursor checks the bytes left before each read and holds the error text, so the readers
 * simply return false up the chain. The whole stream is read and checked before the first picture
 * is written, so a malformed one produces no files.
 */
#include "Platform/Host/HostPrinterStream.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostPath.h"
#include "Platform/Host/HostPng.h"

namespace Host {

namespace {

// A cursor over the stream that reads big-endian words and byte runs and
// keeps the first complaint.
class StreamCursor {
 public:
  // The cursor keeps a view, so the bytes must outlive it.
  explicit StreamCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t At() const { return at_; }
  size_t Left() const { return bytes_.size() - at_; }

  bool Word(uint32_t& word, const char* what) {
    // A short read leaves the position where it was, so the message names the byte at which the
    // missing item starts.
    if (Left() < 4) return Short(what);
    word = uint32_t(bytes_[at_]) << 24 | uint32_t(bytes_[at_ + 1]) << 16 | uint32_t(bytes_[at_ + 2]) << 8 |
           bytes_[at_ + 3];
    at_ += 4;
    return true;
  }
  bool Bytes(std::span<const uint8_t>& run, size_t count, const char* what) {
    if (Left() < count) return Short(what);
    run = bytes_.subspan(at_, count);
    at_ += count;
    return true;
  }
  bool Refuse(size_t at, const std::string& what) {
    error = "byte " + std::to_string(at) + ": " + what;
    return false;
  }

  std::string error;

 private:
  bool Short(const char* what) { return Refuse(at_, std::string("the stream ends inside ") + what); }

  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// Reads a big-endian value without a bounds check; the offset must lie inside a record the cursor
// has already delivered.
uint16_t Half(std::span<const uint8_t> record, size_t at) { return uint16_t(record[at] << 8 | record[at + 1]); }
uint32_t Word(std::span<const uint8_t> record, size_t at) {
  return uint32_t(Half(record, at)) << 16 | Half(record, at + 2);
}

// One image record after its length word.
bool ReadImage(StreamCursor& in, PrintedImage& image) {
  const size_t start = in.At();
  std::span<const uint8_t> record;
  if (!in.Bytes(record, kBandImageRecordLength, "a pixel-map record")) return false;
  // The bounds are signed 16-bit numbers: 0xFFFF reads as -1 and is refused below.
  const int16_t left = int16_t(Half(record, 4)), top = int16_t(Half(record, 6));
  const int16_t right = int16_t(Half(record, 8)), bottom = int16_t(Half(record, 10));
  const uint16_t power = Half(record, 12), rowBytes = Half(record, 14);
  const uint32_t depth = Word(record, 16);
  if (power != 1 || depth != 2)
    return in.Refuse(start, "the image is not of 2-bit pixels (power " + std::to_string(power) + ", depth " +
                                std::to_string(depth) + ")");
  if (left != 0 || top != 0 || right < 0 || bottom < 0)
    return in.Refuse(start + 4, "the image's bounds are not {0, 0, width, height}");
  // Four 2-bit pixels fit in a byte, so 160 pixels need rows of at least 40 bytes. Longer rows are
  // accepted as padding.
  if (uint32_t(rowBytes) * 4 < uint32_t(right))
    return in.Refuse(start + 14, "a row of " + std::to_string(rowBytes) + " bytes cannot hold " +
                                     std::to_string(right) + " pixels");
  const size_t lengthAt = in.At();
  uint32_t length = 0;
  if (!in.Word(length, "an image's pixel count")) return false;
  // Both factors are at most 16 bits wide, so the product cannot overflow 32 bits. The match
  // ensures that the rows cover the stated height.
  if (length != uint32_t(rowBytes) * uint32_t(bottom))
    return in.Refuse(lengthAt, "the image has " + std::to_string(length) + " pixel bytes, not its " +
                                   std::to_string(bottom) + " rows of " + std::to_string(rowBytes));
  std::span<const uint8_t> rows;
  if (!in.Bytes(rows, length, "an image's pixels")) return false;
  image.width = uint32_t(right);
  image.height = uint32_t(bottom);
  image.rowBytes = rowBytes;
  // Copied, so the image does not depend on the input bytes.
  image.rows.assign(rows.begin(), rows.end());
  return true;
}

bool ReadRecords(StreamCursor& in, PrintedStream& stream) {
  uint32_t word = 0;
  // An error already set means the stream was too short; an empty one means the word was read but
  // is not the signature.
  if (!in.Word(word, "the header") || word != kPrinterStreamSignature)
    return in.error.empty() ? in.Refuse(0, "not a printer stream (no \"Prnt\")") : false;
  if (!in.Word(word, "the header")) return false;
  if (word != kPrinterStreamVersion) return in.Refuse(4, "printer stream version " + std::to_string(word));
  if (!in.Word(stream.copies, "the header")) return false;
  // Each round takes at least one word, so the loop ends at the end word, at a bad record or when
  // the bytes run out.
  for (;;) {
    const size_t at = in.At();
    if (!in.Word(word, "the band stream (no end word)")) return false;
    if (word == kBandEnd) break;
    if (word == kBandPageBreak) {
      // A break closes the current page and opens another. One at the very start therefore gives
      // two pages, the first of them empty; an end word straight after the header gives none.
      if (stream.pages.empty()) stream.pages.emplace_back();
      stream.pages.emplace_back();
      continue;
    }
    // The word doubles as the record's length and its kind: a value that is neither end nor break
    // must be the image record's length.
    if (word != kBandImageRecordLength) return in.Refuse(at, "a record of length " + std::to_string(word));
    if (stream.pages.empty()) stream.pages.emplace_back();
    PrintedImage image;
    if (!ReadImage(in, image)) return false;
    stream.pages.back().images.push_back(std::move(image));
  }
  if (in.Left() != 0) return in.Refuse(in.At(), std::to_string(in.Left()) + " bytes after the end word");
  return true;
}

}  // namespace

PrinterStreamResult ReadPrinterStream(std::span<const uint8_t> bytes) {
  PrinterStreamResult result;
  StreamCursor in(bytes);
  result.ok = ReadRecords(in, result.stream);
  if (!result.ok) {
    result.error = in.error;
    // Drops the pages read before the error, so a failed result carries no partial stream.
    result.stream = PrintedStream();
  }
  return result;
}

// Stacks the page's images from top to bottom in stream order, aligned at the left. The first pass
// finds the widest image and the total height, the second copies the pixels.
PagePicture PictureOfPage(const PrintedPage& page) {
  PagePicture picture;
  for (const PrintedImage& image : page.images) {
    picture.width = std::max(picture.width, image.width);
    picture.height += image.height;
  }
  // Starts all white, so the space to the right of a narrower image stays blank.
  picture.grey.assign(size_t(picture.width) * picture.height, 255);
  uint32_t top = 0;
  for (const PrintedImage& image : page.images) {
    // Pixel values run from white to black: 0 gives 255, 1 gives 170, 2 gives 85 and 3 gives 0.
    for (uint32_t y = 0; y < image.height; ++y)
      for (uint32_t x = 0; x < image.width; ++x)
        picture.grey[size_t(top + y) * picture.width + x] = uint8_t(255 - 85 * image.Pixel(x, y));
    top += image.height;
  }
  return picture;
}

std::string PagePictureName(std::string_view streamPath, uint32_t page) {
  std::filesystem::path path(streamPath);
  // Only the last extension goes: "out/job.prn" with page 2 becomes "out/job-2.png".
  path.replace_extension();
  return path.string() + "-" + std::to_string(page) + ".png";
}

// Returns the number of pictures written, which may be 0, or -1 with `error` set.
int WritePrinterStreamPictures(std::string_view streamPath, std::string& error) {
  std::ifstream file{std::string(streamPath), std::ios::binary};
  if (!file) {
    error = std::string(streamPath) + ": cannot be read";
    return -1;
  }
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const PrinterStreamResult read = ReadPrinterStream(bytes);
  if (!read.ok) {
    error = std::string(streamPath) + ": " + read.error;
    return -1;
  }
  std::vector<std::string> written;
  for (size_t i = 0; i < read.stream.pages.size(); ++i) {
    const PagePicture picture = PictureOfPage(read.stream.pages[i]);
    const std::vector<uint8_t> png = EncodeGreyPng(picture.width, picture.height, picture.grey);
    // Numbered by place in the stream from 1, so a skipped empty page leaves a gap: with page 2
    // empty, the files are -1 and -3.
    const std::string name = PagePictureName(streamPath, uint32_t(i + 1));
    // An empty page (a break with nothing after it) has no picture to show.
    if (png.empty()) continue;
    if (!WriteWholeFile(TypedPath(name), std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) {
      // A failed write removes the pictures this call has already finished, so the caller is not
      // left with part of a set. Errors in removing are ignored in favour of the write error.
      for (const std::string& done : written) {
        std::error_code ignored;
        std::filesystem::remove(done, ignored);
      }
      error = name + ": cannot be written";
      return -1;
    }
    written.push_back(name);
  }
  return int(written.size());
}

}  // namespace Host
