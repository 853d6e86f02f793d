// Extra data written as it is stored ("extra") for a class that has extra
// data but no list, and an image's picture written as rows of pixels: the
// rows put into the row layout an image reads (each row rounded up to 16
// bits, pixels from the most significant bit), or into its runs when the
// image is packed, the size and resolution filled in, checked against
// bytes written out by hand and read back pixel by pixel; and every
// mistake in the rows reported on its own line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectCompilerHarness.h"
#include "Tools/CommonTools/ObjectCompiler/ImageRows.h"

namespace {

using namespace objectcompilertest;
using Bytes = std::vector<uint8_t>;

// The fixture's image fields, as the class compiler lays them out.
constexpr size_t kFlagsAt = 8, kSizeAt = 10, kResolutionAt = 14, kDepthAt = 16, kCenterAt = 18;

class ImagePixelsTest : public ::testing::Test {
 protected:
  // An instance of the class with the image fields given (size, depth and
  // centre as written), then the body.
  static std::string ImageInstance(const std::string& className, const std::string& size, int depth,
                                   const std::string& body, const std::string& more = "") {
    return std::string(kReadClasses) + "instance " + className +
           " picture;\n"                                        // line 4
           "  nextImage: nilObject;\n  previousImage: nilObject;\n"  // 5, 6
           "  rectImage: false;\n  hasMask: false;\n  allBlack: false;\n"
           "  containsName: false;\n  packed: false;\n  aligned32: false;\n  finePointing: false;\n"  // 7-13
           "  imageSize: " +
           size + ";\n  resolution: 0;\n  depth: " + std::to_string(depth) +
           ";\n  centerPt: 1, 2;\n"  // 14-17
           + more + body + "end instance;\n";
  }
  RunOutcome Compile(const std::string& text) {
    here.write("p.odef", text);
    return here.compile({"p.odef"});
  }
  Bytes Compiled(const std::string& text, const char* tag = "Main.picture") {
    RunOutcome r = Compile(text);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Segment segment;  // one per compilation: each defines the same tags
    if (r.status != 0 || !loadCompiled(segment, here.path("p.odef.x"))) return {};
    DefinedObjectDescriptor* found = objectTagged(segment, tag);
    EXPECT_TRUE(found) << tag;
    return found ? dataOf(found) : Bytes{};
  }

  InDirectory here;
};

uint32_t Half(const Bytes& bytes, size_t at) { return uint32_t{bytes.at(at)} << 8 | bytes.at(at + 1); }

// The pixel at (x, y) of plain rows of the depth, read by the row table.
uint32_t PixelAt(const Bytes& tail, uint32_t width, uint32_t depth, uint32_t x, uint32_t y) {
  const uint32_t stride = (width * depth + 15) / 16 * 2;
  const uint32_t bit = x * depth;
  return (tail.at(y * stride + bit / 8) >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
}

TEST_F(ImagePixelsTest, RowsArePackedIntoTheImageRowLayoutAgainstBytesWrittenByHand) {
  struct Case {
    const char* name;
    int depth;
    std::string rows;
    Bytes fields;  // from imageSize to the end of centerPt
    Bytes tail;
  };
  const Case cases[] = {
      // 5 pixels at 1 bit: one 16-bit unit per row.
      {"depth 1", 1, "  pixels: '#...#'\n          '.#.#.'\n          '..#..';\n",
       {0, 5, 0, 3, 1, 0, 0, 1, 0, 1, 0, 2},
       {0x88, 0x00, 0x50, 0x00, 0x20, 0x00}},
      // 17 pixels take two units; the bits after the last pixel stay clear.
      {"depth 1, seventeen wide", 1, "  pixels: '################# ' '#...............#';\n",
       {0, 17, 0, 2, 1, 0, 0, 1, 0, 1, 0, 2},
       {0xFF, 0xFF, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00}},
      // Two bits: "#" is 3, digits give the value.
      {"depth 2", 2, "  pixels: '#.12' '3210';\n", {0, 4, 0, 2, 1, 0, 0, 2, 0, 1, 0, 2}, {0xC6, 0x00, 0xE4, 0x00}},
      // Four bits: five pixels round up to four bytes; blanks are no pixels.
      {"depth 4", 4, "  pixels: '#.a5 3';\n", {0, 5, 0, 1, 1, 0, 0, 4, 0, 1, 0, 2}, {0xF0, 0xA5, 0x30, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes data = Compiled(ImageInstance("Image", "0, 0", c.depth, c.rows));
    ASSERT_GE(data.size(), kCenterAt + 4);
    Bytes expected(kCenterAt + 4, 0);
    std::copy(c.fields.begin(), c.fields.end(), expected.begin() + kSizeAt);
    const size_t fixedLength = data.size() - c.tail.size();
    expected.resize(fixedLength, 0);
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(data, expected);
  }
}

// Rows read back pixel by pixel through the row table give the rows as
// written, whatever the depth, the width and the class's place of its
// extra data (a subclass's own fields come first).
TEST_F(ImagePixelsTest, RowsReadBackPixelForPixel) {
  struct Case {
    const char* className;
    int depth;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"Image", 1, {"..##..##..##..##..##", "#..................#", "##################.#"}},
      {"Image", 2, {"0123.#", "#.3210", "112233"}},
      {"Image", 4, {"0123456789abcdef#.", "fedcba9876543210.#"}},
      {"FramedImage", 1, {".#.", "#.#", ".#."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.className) + " at depth " + std::to_string(c.depth));
    std::string body = "  pixels:";
    for (const std::string& row : c.rows) body += " '" + row + "'\n";
    body += ";\n";
    const std::string more = std::string(c.className) == "FramedImage" ? "  contentRect: 1, 1, 2, 2;\n" : "";
    const auto width = uint32_t(c.rows[0].size()), height = uint32_t(c.rows.size());
    const Bytes data = Compiled(ImageInstance(c.className, std::to_string(width) + ", " + std::to_string(height),
                                              c.depth, body, more));
    const uint32_t stride = (width * c.depth + 15) / 16 * 2;
    ASSERT_GE(data.size(), stride * height);
    const Bytes tail(data.end() - stride * height, data.end());
    EXPECT_EQ(Half(data, kSizeAt), width);
    EXPECT_EQ(Half(data, kSizeAt + 2), height);
    EXPECT_EQ(Half(data, kResolutionAt), 256u);
    EXPECT_EQ(Half(data, kDepthAt), uint32_t(c.depth));
    EXPECT_EQ(Half(data, kCenterAt), 1u);
    EXPECT_EQ(data.at(kFlagsAt), 0);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        const char ch = c.rows[y][x];
        const uint32_t expected = ch == '.' ? 0 : ch == '#' ? (1u << c.depth) - 1 : uint32_t(std::stoi(std::string(1, ch), nullptr, 16));
        ASSERT_EQ(PixelAt(tail, width, c.depth, x, y), expected) << x << ", " << y;
      }
  }
}

// Each mistake is one error on the line it is on: a row's on that row's
// line, the others on the line that ends the value.
TEST_F(ImagePixelsTest, MistakesInTheRowsAreReportedOnTheirLines) {
  struct Case {
    const char* name;
    std::string size;
    int depth;
    std::string body;
    int line;
    std::string message;
  };
  const Case cases[] = {
      {"a row of another width", "0, 0", 1, "  pixels: '#..#'\n    '#..#'\n    '#.#'\n    '#..#';\n", 20,
       "Image Main.picture: pixel row 3 is 3 pixels wide, but the first row is 4"},
      {"a character that is no pixel", "0, 0", 1, "  pixels: '#..#'\n    '#x.#';\n", 19,
       "Image Main.picture: 'x' is no pixel at depth 1"},
      {"a value too large for the depth", "0, 0", 2, "  pixels: '0124';\n", 18,
       "Image Main.picture: '4' is no pixel at depth 2"},
      {"rows that do not match the size", "4, 3", 1, "  pixels: '#..#'\n    '#..#';\n", 19,
       "Image Main.picture: the pixel rows make 4 x 2 pixels, but imageSize is 4, 3"},
      {"a depth rows are not written in", "0, 0", 8, "  pixels: '#..#';\n", 18,
       "Image Main.picture: pixel rows are written at a depth of 1, 2 or 4, not 8"},
      {"an empty row", "0, 0", 1, "  pixels: '';\n", 18, "Image Main.picture: an image's pixel rows need at least one pixel"},
      {"pixels twice", "0, 0", 1, "  pixels: '#';\n  pixels: '#';\n", 19,
       "the pixel rows of Image Main.picture are its whole extra data, given once"},
      {"pixels after other extra data", "0, 0", 1, "  extra: $ 01;\n  pixels: '#';\n", 19,
       "the pixel rows of Image Main.picture are its whole extra data, given once"},
      {"a number for pixels", "0, 0", 1, "  pixels: 7;\n", 18, "Type mismatch. Type \"unsigned integer\" not allowed here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunOutcome r = Compile(ImageInstance("Image", c.size, c.depth, c.body));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, here.line("p.odef", c.line, c.message));
  }
  // allBlack says the picture is its own shape, which only 1-bit rows can be.
  std::string grey = ImageInstance("Image", "0, 0", 2, "  pixels: '#1';\n");
  grey.replace(grey.find("allBlack: false"), 15, "allBlack: true");
  RunOutcome r = Compile(grey);
  EXPECT_EQ(r.err, here.line("p.odef", 18, "Image Main.picture: allBlack is for pictures of depth 1, not 2"));
}

// A class with extra data and no list takes its extra data as written
// after "extra"; "pixels" belongs to images alone.
TEST_F(ImagePixelsTest, ExtraDataIsTakenAsWrittenByAnyClassThatHasSome) {
  const std::string blob = std::string(kReadClasses) + "instance Blob b;\n  kind: 3;\n  extra: $ 0102 03;\n  extra: 0x04050607;\nend instance;\n";
  EXPECT_EQ(Compiled(blob, "Main.b"), (Bytes{0, 0, 0, 3, 1, 2, 3, 4, 5, 6, 7}));
  RunOutcome r = Compile(std::string(kReadClasses) + "instance Blob b;\n  kind: 3;\n  pixels: '#';\nend instance;\n");
  EXPECT_EQ(r.err, here.line("p.odef", 6, "additional field 'pixels' not expected for class 'Blob'"));
}

// The packed stream unpacked as an image unpacks it: a header n of 0 to
// 127 copies n + 1 bytes, one of -1 to -128 writes the next byte 1 - n
// times.
Bytes Unpacked(const Bytes& packed) {
  Bytes plain;
  for (size_t at = 0; at < packed.size();) {
    const auto n = int8_t(packed[at++]);
    if (n >= 0) {
      for (int i = 0; i <= n && at < packed.size(); ++i) plain.push_back(packed[at++]);
    } else if (at < packed.size()) {
      plain.insert(plain.end(), size_t(1 - n), packed[at++]);
    }
  }
  return plain;
}

// With "packed" set the rows are stored in runs: repeats of 3 or more
// bytes as one, the rest as literals of at most 127, whatever the lengths.
TEST_F(ImagePixelsTest, PackedRowsAreRunsThatUnpackToThePlainRows) {
  std::string rows = "  pixels: '#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.'\n";
  rows += "          '" + std::string(32, '.') + "'\n          '########" + std::string(24, '.') + "';\n";
  std::string text = ImageInstance("Image", "0, 0", 1, rows);
  text.replace(text.find("packed: false"), 13, "packed: true");
  const Bytes data = Compiled(text);
  ASSERT_GE(data.size(), 8u);
  // AA x 4, 00 x 4, FF, 00 x 3.
  const Bytes packed{0xFD, 0xAA, 0xFD, 0x00, 0x00, 0xFF, 0xFE, 0x00};
  EXPECT_EQ(Bytes(data.end() - 8, data.end()), packed);
  EXPECT_EQ(data.at(kFlagsAt), 0x08) << "packed is the fifth flag";
  EXPECT_EQ(Half(data, kSizeAt), 32u);

  struct Case {
    const char* name;
    Bytes plain;
  };
  Bytes ramp, mixed;
  for (int i = 0; i < 300; ++i) ramp.push_back(uint8_t(i));
  for (size_t run : {1, 2, 3, 126, 127, 128, 129, 255}) mixed.insert(mixed.end(), run, uint8_t(run));
  const Case cases[] = {{"one byte", {7}},
                        {"a literal longer than one run", ramp},
                        {"repeats of every length about the limits", mixed},
                        {"nothing but one repeated byte", Bytes(1000, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes p = packImageBytes(c.plain);
    EXPECT_EQ(Unpacked(p), c.plain);
    for (size_t at = 0; at < p.size();) {
      const auto n = int8_t(p[at]);
      ASSERT_TRUE(n >= 0 ? n <= 126 : n >= -126 && n <= -2) << "header " << int(n) << " at " << at;
      at += n >= 0 ? size_t(n) + 2 : 2;
    }
  }
}

}  // namespace
