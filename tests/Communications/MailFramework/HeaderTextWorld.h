// Test support for the header reading and writing tests: texts from and to
// plain strings, the classes they read and write through (text readers,
// part streams, the Q and base64 writers) entered in a character-set world,
// and the decoders and encoders registered as the mail package registers
// them; python3 run over a message.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "CharacterSetWorld.h"
#include "Communications/MailFramework/MIMEPartStream.h"
#include "Communications/Streams/Base64Encoder.h"
#include "Communications/Streams/RFC1522QEncoder.h"
#include "Communications/Streams/TextReader.h"
#include "TestSupport/Subprocess.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"

namespace header_text {

// Each byte as the character of its value.
inline std::u16string U(const std::string& text) {
  std::u16string out;
  for (char c : text) out.push_back(char16_t(uint8_t(c)));
  return out;
}
// Characters beyond ASCII as "?".
inline std::string Printable(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? char(c) : '?');
  return out;
}

inline RAMReference Sorted(OperationNumber key, std::initializer_list<RAMReference> items) {
  const RAMReference list = Object_NewTransient(kNumericalListClass, 0);
  ObjectMethod(list.Value(), kSetSortKeyOperation, Arguments(key.Value()));
  ObjectMethod(list.Value(), kSetSignedCompareOperation, Arguments(1u));
  for (RAMReference item : items) ObjectMethod(list.Value(), kAddSortedOperation, Arguments(item.Value()));
  return list;
}

class HeaderTextWorld : public CharacterSetWorld {
 public:
  HeaderTextWorld() {
    label_world::DefineClass(world, kTextReaderClass, {kReaderClass.Value(), 1},
                             label_world::EntriesOf(TextReaderOperations()), reader_fields::kFixedWords);
    label_world::DefineClass(world, kMIMEPartStreamClass, {kReaderClass.Value(), 1},
                             label_world::EntriesOf(MIMEPartStreamOperations()), mime_part_stream_fields::kFixedWords);
    label_world::DefineClass(world, kRFC1522QEncoderClass, {kWriterClass.Value(), 1},
                             label_world::EntriesOf(RFC1522QEncoderOperations()), kRFC1522QEncoderFixedWords);
    label_world::DefineClass(world, kBase64EncoderClass, {kWriterClass.Value(), 1},
                             label_world::EntriesOf(Base64EncoderOperations()), kBase64EncoderFixedWords);
    iBase64Encoder = New(kBase64EncoderClass);
    iMIMEPartEncoders = Sorted(kEncoderPrecedenceOperation,
                               {New(kASCIIEncoderClass), New(kLatin1EncoderClass), New(kUTF8EncoderClass)});
    iMIMEPartDecoders = Sorted(kDecoderPrecedenceOperation,
                               {New(kASCIIDecoderClass), New(kLatin1DecoderClass), New(kUTF8DecoderClass)});
    iMIMETransferDecoders = ObjectList_NewList();
    for (ClassNumber c : {kNamedQuotedPrintableDecoderClass, kNamedBase64DecoderClass})
      list_support::Send(iMIMETransferDecoders, kAddLastOperation, Arguments(New(c).Value()));
  }
  ~HeaderTextWorld() { iMIMEPartEncoders = iMIMEPartDecoders = iMIMETransferDecoders = nilObject; }
};

// The bytes of a hand-written message in the mail fixtures.
inline std::string Fixture(const std::string& name) {
  std::ifstream file(std::string(TAVEL_FIXTURES_DIR) + "/Mail/" + name, std::ios::binary);
  EXPECT_TRUE(file.good()) << name;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// What python3 prints running the script with the message as its input.
inline std::string RunPython(const std::string& script, const std::string& message) {
  const std::string python = "/usr/bin/python3";
  if (!std::filesystem::exists(python)) {
    ADD_FAILURE() << python << " is missing: scripts/setup installs it";
    return {};
  }
  testsupport::RunOptions options;
  options.input = message;
  const testsupport::RunResult run = testsupport::RunProgram(python, {"-c", script}, options);
  EXPECT_EQ(run.status, 0) << run.err;
  return run.out;
}

}  // namespace header_text
