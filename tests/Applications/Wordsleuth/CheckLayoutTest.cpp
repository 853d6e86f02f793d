// How a check cuts its stretches and where the correct window puts its
// coupons: plain arithmetic, no image.
#include <gtest/gtest.h>

#include <string>

#include "Applications/Wordsleuth/CorrectWindow.h"
#include "Applications/Wordsleuth/CorrectionCoupon.h"

namespace {

TEST(CheckLayoutTest, CutsStretchesAtALineFeedOrAfterTheLastWhiteSpace) {
  const std::u16string words = u"alpha beta gamma delta";
  std::u16string feedAt40(60, u'x');
  feedAt40[40] = u'\n';
  feedAt40[50] = u' ';
  std::u16string feedAt0(60, u'x');
  feedAt0[0] = u'\n';
  feedAt0[20] = u' ';
  struct Case {
    std::u16string text;
    uint32_t kept;
  };
  const Case cases[] = {
      {words, 17},                   // after "delta"'s blank: "alpha beta gamma "
      {u"alpha beta ", 11},          // a stretch ending in white space keeps it all
      {u"unbroken", 8},              // no white space, no line feed: all of it
      {feedAt40, 40},                // the line feed and what follows go
      {feedAt0, 21},                 // a line feed at 0 does not cut
      {u"a\nb c", 1},                // the first line feed past 0 counts
      {u"\n", 1},                    // one character, no cut
      {u"ab\n", 2},                  // a line feed at the last position cuts
  };
  for (const Case& c : cases) EXPECT_EQ(CutStretch(c.text.data(), uint32_t(c.text.size())), c.kept) << c.kept;
}

TEST(CheckLayoutTest, StretchesOfALongLineNeverPassTheirLimit) {
  // 300 characters of five-letter words: each stretch of at most 112 is cut
  // after its last blank, and the stretches cover the text.
  std::u16string text;
  while (text.size() < 300) text += u"words ";
  text.resize(300);
  uint32_t place = 0, stretches = 0;
  while (place < text.size()) {
    const uint32_t n = std::min<uint32_t>(uint32_t(text.size()) - place, kLongestStretch);
    const uint32_t kept = CutStretch(text.data() + place, n);
    ASSERT_GT(kept, 0u);
    ASSERT_LE(kept, kLongestStretch);
    if (place + n < text.size()) {
      EXPECT_EQ(text[place + kept - 1], u' ');
    }
    place += kept;
    ++stretches;
  }
  EXPECT_EQ(place, 300u);
  EXPECT_EQ(stretches, 3u);  // 108, 108 and 84
}

TEST(CheckLayoutTest, RowsOfCoupons) {
  struct Case {
    uint32_t n;
    uint32_t rows[3];
    int32_t height;
  };
  const int32_t H = 12000;
  const Case cases[] = {
      {0, {0, 0, 0}, 0},     {1, {1, 1, 1}, 12000}, {2, {1, 1, 1}, 6000}, {3, {1, 1, 1}, 4000},
      {4, {2, 2, 2}, 6000},  {5, {1, 2, 2}, 4000},  {7, {2, 2, 3}, 4000}, {12, {4, 4, 4}, 4000},
  };
  for (const Case& c : cases) {
    const CouponRows rows = CouponRowsFor(c.n, H);
    EXPECT_EQ(rows.size[0], c.rows[0]) << c.n;
    EXPECT_EQ(rows.size[1], c.rows[1]) << c.n;
    EXPECT_EQ(rows.size[2], c.rows[2]) << c.n;
    EXPECT_EQ(rows.height, c.height) << c.n;
  }
}

TEST(CheckLayoutTest, PlacesCouponsInTheirCells) {
  const int32_t W = 48000, H = 12000, narrow = 4000;
  struct Case {
    uint32_t n, i;
    int32_t width;
    Dot centre;
  };
  const Case cases[] = {
      {1, 1, narrow, {0, 0}},                 // one: centred
      {2, 1, narrow, {0, -3000}},             // two: a quarter of H above
      {2, 2, narrow, {0, 3000}},              // and below the centre
      {4, 1, narrow, {-12000, -3000}},        // four: two rows of two, H / 2 high
      {4, 2, narrow, {12000, -3000}},
      {4, 4, narrow, {12000, 3000}},
      {7, 1, narrow, {-12000, -4000}},        // seven: rows of 2, 2 and 3
      {7, 4, narrow, {12000, 0}},
      {7, 5, narrow, {-16000, 4000}},
      {7, 7, narrow, {16000, 4000}},
      // Wider than its cell at the left edge: pushed right to keep 1024.
      {7, 5, 20000, {-24000 + 1024 + 10000, 4000}},
      // And at the right edge, pushed left.
      {7, 7, 20000, {24000 - 1024 - 10000, 4000}},
  };
  for (const Case& c : cases) {
    const Dot centre = CouponCentre(c.n, c.i, W, H, c.width);
    EXPECT_EQ(centre.h, c.centre.h) << c.n << " " << c.i << " " << c.width;
    EXPECT_EQ(centre.v, c.centre.v) << c.n << " " << c.i << " " << c.width;
  }
}

}  // namespace
