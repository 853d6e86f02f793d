/*
 * Runs the whole receive procedure against a scripted fax modem and a recording host, without a
 * line or real waiting. A test queues the caller's frames and image data in the modem, runs the
 * protocol to its end, and then compares the frames sent, the image starts, the stored pages and
 * the problems with what it expects. Waiting moves the modem's virtual clock, so reply times can
 * be checked to the millisecond. Page data goes through simulated memory, which is set up for each
 * test. Tests that loop over cases renew the modem and then the host, because both keep what a
 * call did.
 */
#include "Applications/FaxReceive/ReceiveFaxProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Applications/FaxReceive/FakeFaxModem.h"
#include "Applications/FaxReceive/FaxPageWalk.h"
#include "Applications/FaxReceive/FaxTestBits.h"
#include "Platform/Board/BoardReset.h"

namespace {

using namespace faxtest;
using namespace FaxFrame;

// This is 358400 bytes, less than the 0x60000 between the starts of two pages, so a full page does
// not run into the next.
constexpr uint32_t kCapacity = 0x57800;

// The card being received: its problems, pages and announcements.
class FakeHost : public FaxReceiveHost {
 public:
  // The modem is kept as a pointer, which lets a test assign a new host over the old one. The
  // pointer stays valid when the modem is renewed too, since that assignment reuses the same
  // object.
  explicit FakeHost(FakeFaxModem& modem) : modem_(&modem) {}

  std::vector<uint32_t> errors;
  std::vector<std::vector<uint8_t>> pages;
  std::vector<uint32_t> lineCounts;
  std::vector<std::string> statuses;
  std::string transmitter;
  uint32_t honks = 0;
  uint32_t discarded = 0;
  uint32_t allocations = 0;
  // The allocation that fails (1 for the first), 0 for none.
  uint32_t failAllocation = 0;
  // Stop once the modem has served this many image reads, 0 for never.
  uint32_t stopAfterImageReads = 0;
  uint32_t lastProgress = 0;

  void ErrorOccurred(uint32_t code, uint32_t detail) override { errors.push_back(code + 256 * detail); }
  // The stop depends on image reads and not on time, so a stopped call is cut at the same place in
  // each run.
  bool StopRequested() override { return stopAfterImageReads != 0 && modem_->imageReads >= stopAfterImageReads; }
  void ShouldRedrawNow() override {}
  void SetStatus(const std::string& text) override { statuses.push_back(text); }
  void SetProgress(uint32_t percent) override { lastProgress = percent; }
  void SetTransmitterID(const std::string& id) override { transmitter = id; }
  void Honk() override { ++honks; }
  // Only the virtual clock moves, so a wait of 8000 ms costs the test no time.
  void Wait(uint32_t ms) override { modem_->now += ms; }
  void PostponeSleep() override {}
  uint32_t PageCount() override { return uint32_t(pages.size()); }
  bool AllocateImageData(Board::Address& image, uint32_t& capacity) override {
    // The count is raised before the comparison, so the first allocation is number 1 and a
    // failAllocation of 0 matches none.
    if (++allocations == failAllocation) return false;
    // The address follows from the pages already stored, so a discarded page leaves its place to
    // the next allocation.
    image = kPage + 0x60000 * uint32_t(pages.size());
    capacity = kCapacity;
    current_ = image;
    return true;
  }
  bool StorePage(uint32_t size, uint32_t lineCount) override {
    // StorePage is given only a size, so the start comes from the last successful allocation. The
    // bytes are copied out here, and later writes to simulated memory cannot change a kept page.
    pages.push_back(Get(current_, size));
    lineCounts.push_back(lineCount);
    return true;
  }
  void DiscardPage() override { ++discarded; }
  Board::Address BitReverseTable() override { return kTable; }

 private:
  FakeFaxModem* modem_;
  Board::Address current_;
};

class ReceiveFaxProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The board has to be powered on before the table is written, because the table lies in its
    // simulated memory.
    Board::PowerOnBoard();
    WriteBitReverseTable(kTable);
  }
  void TearDown() override { Board::RestartBoard(); }

  void Run(const std::string& name = "Abc Def") {
    ReceiveFaxProtocol protocol(modem, host, name);
    protocol.Run();
  }
  // A caller that trains and sends the pages given, the last with EOP.
  void Call(const std::vector<std::vector<uint8_t>>& pageData, uint32_t rateBits = 1) {
    modem.frames = {TSIFrame("                 CBA"), DCSFrame(rateBits)};
    // The training is 300 zero octets. An empty entry follows it and each page, which gives one
    // image end for the training and one for each page.
    modem.image = {std::vector<uint8_t>(300, 0x00), {}};
    for (size_t k = 0; k < pageData.size(); ++k) {
      modem.image.push_back(pageData[k]);
      modem.image.push_back({});
      // MPS announces another page and EOP the end, so two pages give the frames TSI, DCS, MPS,
      // EOP, DCN, in that order.
      modem.frames.push_back(Frame(k + 1 < pageData.size() ? MPS : EOP));
    }
    modem.frames.push_back(Frame(DCN));
  }

  FakeFaxModem modem;
  FakeHost host{modem};
};

TEST_F(ReceiveFaxProtocolTest, TheCapabilitiesAreThreeFramesWithTheIdentityReversed) {
  Run("Abc Def");
  ASSERT_GE(modem.sent.size(), 3u);
  const std::string identity = std::string(13, ' ') + "feD cbA";
  std::vector<uint8_t> csi = {0xFF, 0x03, 0x40};
  csi.insert(csi.end(), identity.begin(), identity.end());
  EXPECT_EQ(modem.sent[0].bytes, (std::vector<uint8_t>{0xFF, 0x03, 0x20, 0xEE, 0xEE, 0x00, 0x00}));
  // The three frames go out as one transmission: the first carries kFirst, the middle one no flag
  // and the last kLast.
  EXPECT_EQ(modem.sent[0].flags, kFirst);
  EXPECT_EQ(modem.sent[1].bytes, csi);
  EXPECT_EQ(modem.sent[1].flags, 0u);
  EXPECT_EQ(modem.sent[2].bytes, (std::vector<uint8_t>{0xFF, 0x13, 0x80, 0x00, 0x4E, 0x80, 0x00}));
  EXPECT_EQ(modem.sent[2].flags, kLast);
  EXPECT_EQ(modem.frameTimeouts.front(), 3000u);
}

TEST_F(ReceiveFaxProtocolTest, IdentitiesReadBackwardsWithoutTheirPadding) {
  // The first 19 characters, "A name longer than " with its final space, are reversed and then
  // padded in front to 20. That is why the field begins with two spaces, one from the name and one
  // from the padding.
  const auto field = LocalSubscriber("A name longer than nineteen");
  EXPECT_EQ(std::string(field.begin(), field.end()), "  naht regnol eman A") << "19 characters at most";
  // Spaces are dropped at both ends, but the one between the words stays.
  const std::string padded = "   dlroW olleH  ";
  EXPECT_EQ(RemoteSubscriber(reinterpret_cast<const uint8_t*>(padded.data()), uint32_t(padded.size())),
            "Hello World");
  EXPECT_EQ(RemoteSubscriber(reinterpret_cast<const uint8_t*>("    "), 4), "");
}

TEST_F(ReceiveFaxProtocolTest, ScriptsEndTheCallAsTheCallerAsks) {
  const std::vector<uint8_t> dis = {NSF, CSI, DIS};
  auto repeated = [&](int times) {
    std::vector<uint8_t> fields;
    for (int k = 0; k < times; ++k) fields.insert(fields.end(), dis.begin(), dis.end());
    return fields;
  };
  struct Case {
    const char* what;
    std::deque<std::vector<uint8_t>> frames;
    std::vector<uint8_t> sentFields;
    std::vector<uint32_t> errors;
    size_t trainings;  // image starts: the training and the page
  };
  std::vector<uint8_t> afterDTC = dis;
  afterDTC.push_back(DCN);
  // Frames that are too short or have a wrong control byte count as silence, so four of them use
  // up the four sequences and end with problem 4. In the last case a DCS comes without image data:
  // the training is still confirmed with CFR, and the missing page gives 10 + 256 = 266, a
  // disconnection on page 1.
  const std::vector<Case> cases = {
      {"DTC: the caller wants to poll", {Frame(DTC)}, afterDTC, {5}, 0},
      {"0x81 stays DTC", {Frame(0x81)}, afterDTC, {5}, 0},
      {"CIG", {Frame(CIG)}, afterDTC, {5}, 0},
      {"silence: four sequences", {}, repeated(4), {4}, 0},
      {"DCN before the end", {Frame(DCN)}, dis, {6}, 0},
      {"CRP: the sequence again", {Frame(CRP), Frame(DCN)}, repeated(2), {6}, 0},
      {"a last frame without DCS: the sequence again", {Frame(NSS), Frame(DCN)}, repeated(2), {6}, 0},
      {"frames of 1 and 2 bytes are none", {{0xFF}, {0xFF, 0x13}, {0xFF, 0x13}, {0xFF}}, repeated(4), {4}, 0},
      {"a control byte other than 03 or 13 is none", {{0xFF, 0x23, DCN}, {}, {}, {}}, repeated(4), {4}, 0},
      {"0x83 is read as DCS: training, then no page", {DCSFrame(1, 0x83)}, {NSF, CSI, DIS, CFR}, {10 + 256 * 1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    modem = FakeFaxModem();
    host = FakeHost(modem);
    modem.frames = c.frames;
    Run();
    EXPECT_EQ(modem.SentFields(), c.sentFields);
    EXPECT_EQ(modem.starts.size(), c.trainings);
    EXPECT_EQ(host.errors, c.errors);
  }
}

TEST_F(ReceiveFaxProtocolTest, TheDCSRateChoosesTheReceiveMode) {
  struct Case {
    uint32_t bits;  // bit 11 lowest
    uint32_t mode;
  };
  // All sixteen values of the four bits are listed. Beyond the plain rates 0 to 3, the values 4,
  // 6, 8 and 9 share the mode of 1, and 0xB that of 3; the rest give 0.
  const std::vector<Case> cases = {
      {0x0, 0x00000}, {0x1, 0x40000}, {0x2, 0x80000}, {0x3, 0xC0000}, {0x4, 0x40000}, {0x6, 0x40000},
      {0x8, 0x40000}, {0x9, 0x40000}, {0xB, 0xC0000}, {0x5, 0x00000}, {0x7, 0x00000}, {0xA, 0x00000},
      {0xC, 0x00000}, {0xD, 0x00000}, {0xE, 0x00000}, {0xF, 0x00000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    EXPECT_EQ(ReceiveModeForRate(c.bits), c.mode);
    modem = FakeFaxModem();
    host = FakeHost(modem);
    Call({PageData(20)}, c.bits);
    Run();
    ASSERT_EQ(modem.starts.size(), 2u);
    // The table value has to reach the modem twice, once for the training and once for the page,
    // and the page is allowed three times as long to begin.
    EXPECT_EQ(modem.starts[0].mode, c.mode);
    EXPECT_EQ(modem.starts[0].training, 1u);
    EXPECT_EQ(modem.starts[0].timeout, 10000u);
    EXPECT_EQ(modem.starts[1].mode, c.mode);
    EXPECT_EQ(modem.starts[1].training, 0u);
    EXPECT_EQ(modem.starts[1].timeout, 30000u);
  }
}

TEST_F(ReceiveFaxProtocolTest, RepliesKeepTheirTimesOnTheVirtualClock) {
  Call({PageData(20), PageData(30, true)}, 2);
  // The caller waits a while before each post-page message.
  Run();
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(host.transmitter, "ABC");
  EXPECT_EQ(modem.SentFields(), (std::vector<uint8_t>{NSF, CSI, DIS, CFR, MCF, MCF}));
  ASSERT_EQ(modem.imageEndedAt.size(), 3u);
  // The frames sent before it are NSF, CSI and DIS, so index 3 is the CFR.
  EXPECT_EQ(modem.sent[3].at, modem.imageEndedAt[0] + 55) << "CFR after the drained training";
  EXPECT_EQ(modem.sent[3].flags, kFirst | kLast);
  ASSERT_EQ(modem.receivedAt.size(), 5u);  // TSI, DCS, MPS, EOP, DCN
  EXPECT_EQ(modem.sent[4].at, modem.receivedAt[2] + 200) << "MCF after MPS";
  EXPECT_EQ(modem.sent[5].at, modem.receivedAt[3] + 200) << "MCF after EOP";
  // No new DCS arrives between the pages, so the mode of the first one must be carried over. Index
  // 0 is the training, and 1 and 2 are the pages.
  EXPECT_EQ(modem.starts[2].mode, 0x80000u) << "the next page in the same mode";
  EXPECT_EQ(modem.frameTimeouts.back(), 8000u);
  ASSERT_EQ(host.pages.size(), 2u);
  // The count is six above the number of lines asked for: 20 gives 26 and 30 gives 36.
  EXPECT_EQ(host.lineCounts, (std::vector<uint32_t>{26, 36}));
  EXPECT_EQ(host.statuses.back(), "Please wait\nPutting the fax into the In box");
  EXPECT_EQ(host.statuses[1], "Please wait\nReceiving page 1");
}

TEST_F(ReceiveFaxProtocolTest, PostPageFramesDecideWhatFollowsAPage) {
  struct Case {
    const char* what;
    std::deque<std::vector<uint8_t>> after;  // the frames after the first page
    std::vector<uint8_t> sentAfterCFR;
    std::vector<uint32_t> errors;
    size_t pages;
  };
  // The first page is kept in each case, even when the caller hangs up or asks to poll. A fourth
  // silence ends the call without a problem or a reply, and the EOP queued behind it goes
  // unanswered; after three silences the EOP is still confirmed.
  const std::vector<Case> cases = {
      {"PRI-MPS: a second page", {Frame(PRI_MPS), Frame(PRI_EOP), Frame(DCN)}, {MCF, MCF}, {}, 2},
      {"PRI-EOP: the end", {Frame(PRI_EOP), Frame(DCN)}, {MCF}, {}, 1},
      {"a command after a frame of its sequence", {Frame(NSS, false), Frame(EOP), Frame(DCN)}, {MCF}, {}, 1},
      {"DCN instead of a command", {Frame(DCN)}, {}, {6}, 1},
      {"DTC instead of a command", {Frame(DTC)}, {DCN}, {5}, 1},
      {"four silences", {{}, {}, {}, {}, Frame(EOP)}, {}, {}, 1},
      {"three silences, then EOP", {{}, {}, {}, Frame(EOP), Frame(DCN)}, {MCF}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    modem = FakeFaxModem();
    host = FakeHost(modem);
    Call({PageData(20), PageData(20)});
    // Only TSI and DCS stay from the script, and the case supplies what follows. The image data of
    // both pages remains queued, so a case that asks for a second page can receive it.
    modem.frames.resize(2);
    for (const auto& frame : c.after) modem.frames.push_back(frame);
    Run();
    const std::vector<uint8_t> fields = modem.SentFields();
    ASSERT_GE(fields.size(), 4u);
    // The first four fields, NSF, CSI, DIS and CFR, are the same in each case and are skipped; the
    // size check above keeps this start within the list.
    EXPECT_EQ(std::vector<uint8_t>(fields.begin() + 4, fields.end()), c.sentAfterCFR);
    EXPECT_EQ(host.errors, c.errors);
    EXPECT_EQ(host.pages.size(), c.pages);
  }
}

TEST_F(ReceiveFaxProtocolTest, AfterEOPTheCallEndsWithoutAFrameIn8000ms) {
  Call({PageData(20)});
  modem.frames.pop_back();  // no DCN
  Run();
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(host.pages.size(), 1u);
  EXPECT_EQ(modem.frameTimeouts.back(), 8000u);
  // The last frame sent is the MCF for the page, and the call ends exactly one timeout later.
  // Silence here is a normal end, not a problem.
  EXPECT_EQ(modem.now, modem.sent.back().at + 8000);
}

TEST_F(ReceiveFaxProtocolTest, EOMNegotiatesAgain) {
  Call({PageData(20)});
  // Index 2 is the post-page frame, after TSI and DCS.
  modem.frames[2] = Frame(EOM);
  modem.frames.pop_back();
  modem.frames.push_back(Frame(DCN));
  Run();
  EXPECT_EQ(modem.SentFields(), (std::vector<uint8_t>{NSF, CSI, DIS, CFR, MCF, NSF, CSI, DIS}));
  // After EOM the procedure waits for a new DCS, so the DCN counts as a disconnection before the
  // end. After EOP the same frame ends the call without a problem.
  EXPECT_EQ(host.errors, (std::vector<uint32_t>{6}));
}

TEST_F(ReceiveFaxProtocolTest, PagesAreStoredOrRefusedWithTheirProblems) {
  // A page of white lines is stored as single tags and ends as a page does.
  Call({PageData(20, true)});
  Run();
  ASSERT_EQ(host.pages.size(), 1u);
  const std::vector<uint8_t>& page = host.pages[0];
  EXPECT_EQ(std::vector<uint8_t>(page.end() - 4, page.end()), (std::vector<uint8_t>{0x0F, 0x00, 0x01, 0x0F}));
  // A white line takes the single byte 0x02, which keeps the page of 26 counted lines below 120
  // bytes.
  EXPECT_GE(std::count(page.begin(), page.end(), 0x02), 10);
  EXPECT_LT(page.size(), 20u * 6);

  struct Case {
    const char* what;
    std::vector<uint32_t> linesPerPage;
    uint32_t failAllocation;
    uint32_t stopAfterImageReads;
    std::vector<uint32_t> errors;
    size_t pagesKept;
    uint32_t honks;
  };
  // The six extra lines count towards the minimum: 7 + 6 = 13 is stored, 6 + 6 = 12 is refused
  // with a honk. Failed memory also loses the page, but without a honk, and a stop keeps what has
  // arrived so far.
  const std::vector<Case> cases = {
      {"thirteen lines make a page", {7}, 0, 0, {}, 1, 0},
      {"twelve lines are a broken page", {6}, 0, 0, {10 + 256 * 1}, 0, 1},
      {"the second page broken", {20, 6}, 0, 0, {10 + 256 * 2}, 1, 1},
      {"no memory for the first page", {20}, 1, 0, {8 + 256 * 1}, 0, 0},
      {"no memory for the second page", {20, 20}, 2, 0, {8 + 256 * 2}, 1, 0},
      {"stopped in the second page: both kept", {20, 300}, 0, 10, {12}, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    modem = FakeFaxModem();
    host = FakeHost(modem);
    // Both settings have to follow the renewal of the host, which sets them back to 0.
    host.failAllocation = c.failAllocation;
    host.stopAfterImageReads = c.stopAfterImageReads;
    std::vector<std::vector<uint8_t>> data;
    for (uint32_t lines : c.linesPerPage) data.push_back(PageData(lines));
    Call(data);
    Run();
    EXPECT_EQ(host.errors, c.errors);
    EXPECT_EQ(host.pages.size(), c.pagesKept);
    EXPECT_EQ(host.honks, c.honks);
    if (c.stopAfterImageReads != 0) {
      EXPECT_LT(host.lineCounts.back(), 306u) << "the page was cut where it stopped";
    }
  }
}

TEST_F(ReceiveFaxProtocolTest, APageTooLargeKeepsItsTopAndReadsOn) {
  // Lines of single pels, 972 bytes coded: 400 of them overflow the page.
  std::string dotted;
  // Each round is a white run of one pel and a black run of one, so 864 rounds fill the 1728 pels
  // of a line with 864 * 9 = 7776 bits.
  for (int k = 0; k < 864; ++k) dotted += "000111 010";
  std::string bits = "000000000001";
  for (int k = 0; k < 400; ++k) bits += dotted + "000000000001";
  std::vector<uint8_t> data(6, 0x00);
  // Pack puts the first bit at the top of a byte, while the modem delivers it in bit 0, so each
  // byte is turned round: 0x80 becomes 0x01.
  for (uint8_t byte : Pack(bits)) data.push_back(Reversed(byte));
  Call({data});
  Run();
  EXPECT_EQ(host.errors, (std::vector<uint32_t>{11 + 256 * 1}));
  ASSERT_EQ(host.pages.size(), 1u);
  // The 400 lines need 388800 bytes and at most 368 of them fit, yet the count goes on to the
  // last: 400 lines and the empty one before the first end of line.
  EXPECT_EQ(host.lineCounts[0], 401u);
  EXPECT_LE(host.pages[0].size(), kCapacity);
  EXPECT_EQ(modem.SentFields().back(), MCF) << "the page is confirmed";
  // Progress is a percentage shifted up by 16 bits, so a finished page reads 100 * 65536.
  EXPECT_EQ(host.lastProgress, 100u << 16);
}

}  // namespace
