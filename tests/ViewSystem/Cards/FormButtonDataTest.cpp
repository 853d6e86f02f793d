// A form button's data against bytes written out by hand, round trips, and
// stored data that is empty, short or longer than the format gives.
#include "ViewSystem/Cards/FormButtonData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace form_button_data;
using Bytes = std::vector<uint8_t>;

TEST(FormButtonDataTest, TheLabelThenTheOriginBigEndian) {
  const Bytes label = {0x41, 0x42};
  // The size byte, two label bytes and two 32-bit numbers make 1 + 2 + 8 = 11 bytes. 0x100 becomes
  // 00 00 01 00, and -1 becomes four FF bytes in two's complement.
  EXPECT_EQ(Encode(label, {0x100, -1}), (Bytes{0x02, 0x41, 0x42, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Encode({}, {0, 0x12345678}), (Bytes{0x00, 0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78}));
}

TEST(FormButtonDataTest, LabelsUpTo255BytesRoundTripWithTheirOrigin) {
  for (const uint32_t size : {0u, 1u, 127u, 254u, 255u}) {
    Bytes label(size);
    // Since 7 is odd, i * 7 + 1 gives a different byte at each position up to 255, so a shifted or
    // swapped byte shows up.
    for (uint32_t i = 0; i < size; ++i) label[i] = uint8_t(i * 7 + 1);
    const Dot origin{-0x2800, 0x7FFFFFFF};
    const Bytes data = Encode(label, origin);
    ASSERT_EQ(data.size(), size + 9) << size;
    const Decoded decoded = Decode(data);
    ASSERT_TRUE(decoded.label.has_value()) << size;
    EXPECT_EQ(*decoded.label, label) << size;
    EXPECT_EQ(decoded.origin, origin) << size;
  }
}

TEST(FormButtonDataTest, ALabelWhoseDataExceedsTheSizeByteIsRefused) {
  // 256 is one more than a byte can hold. The result is empty as a whole, origin included, so a
  // caller has to shorten the label first.
  EXPECT_TRUE(Encode(Bytes(256, 'x'), {1, 2}).empty());
}

struct DecodeCase {
  const char* name;
  Bytes data;
  // Tells a missing label from one that is present but empty.
  bool named;
  Bytes label;
  Dot origin;
};

TEST(FormButtonDataTest, StoredDataThatDoesNotFitGivesNoNameOrNoOrigin) {
  // The size 0x07 has six bytes behind it, so no label is read. With 7 or 9 bytes after a label,
  // the label stands and the origin stays zero.
  const DecodeCase cases[] = {
      {"no data", {}, false, {}, {}},
      {"a size beyond the data", {0x07, 'a', 'b', 0, 0, 0, 1}, false, {}, {}},
      {"a label and no origin", {0x02, 'a', 'b'}, true, {'a', 'b'}, {}},
      {"a label and 7 bytes", {0x01, 'a', 0, 0, 0, 1, 0, 0, 0}, true, {'a'}, {}},
      {"a label and 9 bytes", {0x01, 'a', 0, 0, 0, 1, 0, 0, 0, 2, 9}, true, {'a'}, {}},
      {"an empty label and its origin", {0x00, 0, 0, 0, 3, 0, 0, 0, 4}, true, {}, {3, 4}},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded decoded = Decode(c.data);
    EXPECT_EQ(decoded.label.has_value(), c.named);
    if (c.named && decoded.label) {
      EXPECT_EQ(*decoded.label, c.label);
    }
    EXPECT_EQ(decoded.origin, c.origin);
  }
}

}  // namespace
