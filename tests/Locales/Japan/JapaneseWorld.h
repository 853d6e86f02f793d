// Test support: the text world with the Japanese package's transcoder
// classes entered and its transcoders and tables made.
#pragma once

#include <string>

#include "BuildingBlocks/Text/TextWorld.h"
#include "BuildingBlocks/Text/Transcoding/TranscoderTables.h"
#include "Locales/Japan/FromJISTranscoderTable.h"
#include "Locales/Japan/JISTranscoder.h"
#include "Locales/Japan/JapaneseNumbers.h"
#include "Locales/Japan/ToJISTranscoderTable.h"

class JapaneseWorld : public TextWorld {
 protected:
  JapaneseWorld() {
    InstallJISTranscoderRoutines();
    DefineTranscoderClass(kJISTranscoderClass, JISTranscoderOperations(), jis_transcoder::kWords);
    // The two table classes are defined with fixed words but no operations, unlike the transcoder
    // class above.
    world.classes.DefineClass(kToJISTranscoderTableClass, {.precedence = {1}});
    world.SetFixedWords(kToJISTranscoderTableClass, to_jis_table::kWords);
    world.classes.DefineClass(kFromJISTranscoderTableClass, {.precedence = {1}});
    world.SetFixedWords(kFromJISTranscoderTableClass, from_jis_table::kWords);
    // Comes last because the transcoders and tables are instances of the classes defined above.
    MakeJISTranscoders();
  }
  // Runs before the TextWorld destructor, so the transcoders are forgotten while the world they
  // live in still stands.
  ~JapaneseWorld() { ForgetJISTranscoders(); }

  // The shipped transcoder of the direction and encoding.
  static RAMReference Encoder(uint32_t encoding) { return NewTranscoder(kUnicode11Encoding, encoding, 1); }
  // Mirror of Encoder: the same two encodings with source and destination exchanged.
  static RAMReference Decoder(uint32_t encoding) { return NewTranscoder(encoding, kUnicode11Encoding, 1); }

  struct Encoded {
    uint32_t result;
    uint32_t consumed;
    std::string bytes;
  };
  // Both counts go in as limits and come back as amounts: sourceCount starts as the characters
  // offered and ends as those consumed, resultCount starts as room and ends as the bytes written.
  // A small room therefore exercises a full output buffer, and end = false a text with more to
  // come.
  static Encoded Encode(RAMReference t, const std::u16string& characters, bool end = true, uint32_t room = 256) {
    std::string out(room, '\0');
    uint32_t sourceCount = uint32_t(characters.size()), resultCount = room;
    uint32_t r = TranscodeText(t, characters.data(), &sourceCount, nullptr, nullptr, out.data(), &resultCount, end);
    return {r, sourceCount, out.substr(0, resultCount)};
  }
  struct Decoded {
    uint32_t result;
    uint32_t consumed;
    std::u16string characters;
  };
  // Here consumed counts bytes, while room and the result count are in 16-bit characters, the
  // reverse of Encode.
  static Decoded Decode(RAMReference t, const std::string& bytes, bool end = true, uint32_t room = 256) {
    std::u16string out(room, u'\0');
    uint32_t sourceCount = uint32_t(bytes.size()), resultCount = room;
    uint32_t r = TranscodeText(t, bytes.data(), &sourceCount, nullptr, nullptr, out.data(), &resultCount, end);
    return {r, sourceCount, out.substr(0, resultCount)};
  }
};
