// One part of a multipart body read through a part stream: where it ends,
// what of the line breaks around a divider is data, and where the body is
// left standing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CharacterSetWorld.h"
#include "Communications/MailFramework/MIMEPartStream.h"

namespace {

std::string Printable(const std::string& bytes) {
  std::string out;
  for (char c : bytes) out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
  return out.size() > 80 ? out.substr(0, 80) + "..." : out;
}

class MIMEPartStreamTest : public ::testing::Test, protected CharacterSetWorld {
 protected:
  MIMEPartStreamTest() {
    label_world::DefineClass(world, kMIMEPartStreamClass, {kReaderClass.Value(), 1},
                             label_world::EntriesOf(MIMEPartStreamOperations()), mime_part_stream_fields::kFixedWords);
  }

  struct Part {
    std::string data, rest;
    bool last = false;
  };
  // The first part of the body, the last-divider flag, and the bytes of
  // the body left unread after it.
  static Part ReadPart(const std::string& body, const char* boundary, uint32_t readSize) {
    const RAMReference memory = Object_NewTransient(kMemoryStreamClass, 0);
    MemoryStream_Open(memory, 0, true);
    MemoryStream_Write(memory, reinterpret_cast<const uint8_t*>(body.data()), uint32_t(body.size()));
    MemoryStream_Open(memory, 0, false);
    const RAMReference stream = New(kMIMEPartStreamClass);
    MIMEPartStream_SetBoundary(stream, Text(std::u16string(boundary, boundary + strlen(boundary))));
    Reader_OpenReader(stream);
    SetTarget(stream, memory);
    Part part;
    std::vector<uint8_t> piece(readSize);
    for (uint32_t n; (n = Reader_GetBytes(stream, piece.data(), readSize)) != 0;) part.data.append(piece.begin(), piece.begin() + n);
    EXPECT_TRUE(Reader_EndOfFile(stream));
    part.last = MIMEPartStream_LastDividerFound(stream);
    uint8_t byte;
    while (MemoryStream_Read(memory, &byte, 1) == 1) part.rest.push_back(char(byte));
    return part;
  }
};

TEST_F(MIMEPartStreamTest, APartEndsAtItsDividerWithoutTheLineBreakBeforeIt) {
  const std::string a235(235, 'a'), a236(236, 'a'), long300(300, 'x');
  struct Case {
    std::string body;
    std::string data;
    bool last;
    std::string rest;
  };
  const Case cases[] = {
      {"--b\r\nnext", "", false, "next"},
      {"abc\r\n--b\r\nnext", "abc", false, "next"},
      {"abc\r\n\r\n--b--\r\nepilogue", "abc\r\n", true, "epilogue"},
      {"\r\n--b\r\nnext", "", false, "next"},
      {"a\r\n\r\nb\r\n--b\r\n", "a\r\n\r\nb", false, ""},
      // Lines longer than a fill; the line break at the start of a fill.
      {long300 + "\r\n--b\r\nnext", long300, false, "next"},
      {a235 + "\r\n--b\r\nnext", a235, false, "next"},
      {a236 + "\r\n--b\r\nnext", a236, false, "next"},
      {a235 + "\r\r\n--b\r\n", a235 + "\r", false, ""},
      // Lone CRs are data.
      {"a\rb\r\n--b\r\n", "a\rb", false, ""},
      {"a\r\r\rb\r\n--b\r\n", "a\r\r\rb", false, ""},
      {"tail\r", "tail\r", false, ""},
      // Lines that are no divider: another case, a longer boundary, text
      // after it, a divider without the line break before it.
      {"a\r\n--B\r\nc\r\n--b\r\n", "a\r\n--B\r\nc", false, ""},
      {"a\r\n--bb\r\n--b-\r\n--b--x\r\n--b\r\n", "a\r\n--bb\r\n--b-\r\n--b--x", false, ""},
      {"a--b\r\n--b\r\n", "a--b", false, ""},
      // A divider that the data ends (a nested part's last, whose CR LF
      // went with the enclosing divider).
      {"abc\r\n--b--", "abc", true, ""},
      {"abc\r\n--b", "abc", false, ""},
      {"abc\r\n--b-", "abc\r\n--b-", false, ""},
      // No divider at all: the part is the rest of the body.
      {"abc\r\ndef", "abc\r\ndef", false, ""},
      {"abc\r\n", "abc\r\n", false, ""},
      {"", "", false, ""},
  };
  for (const Case& c : cases) {
    for (uint32_t readSize : {4096u, 1u}) {
      const Part part = ReadPart(c.body, "b", readSize);
      EXPECT_EQ(part.data, c.data) << Printable(c.body) << " in reads of " << readSize;
      EXPECT_EQ(part.last, c.last) << Printable(c.body);
      EXPECT_EQ(part.rest, c.rest) << Printable(c.body);
    }
  }
}

TEST_F(MIMEPartStreamTest, AMessageBoundaryIsMatchedWhole) {
  const std::string boundary = "=zboundary=z<abc@x>";
  const Part part = ReadPart("x\r\n--" + boundary + "\r\nnext", boundary.c_str(), 4096);
  EXPECT_EQ(part.data, "x");
  EXPECT_EQ(part.rest, "next");
}

}  // namespace
