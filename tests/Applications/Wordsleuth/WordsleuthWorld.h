// Test support: the booted linked image, with the spelling application's
// files, lists and dictionary made fresh for each test (the image's own are
// set aside), and helpers over texts and the host services.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Environments/Windows/SimulatorWorld.h"
#include "Applications/Wordsleuth/Engine/ZotWriter.h"
#include "Applications/Wordsleuth/SpellHostServices.h"
#include "Applications/Wordsleuth/SpellingDictionary.h"
#include "Applications/Wordsleuth/WordMatching.h"
#include "BuildingBlocks/Text/HasText.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

class WordsleuthWorld : public ::testing::Test {
 protected:
  // With `fresh` false the image's own objects stay.
  explicit WordsleuthWorld(bool fresh = true) {
    PowerOnSimulatedDevice();
    if (!fresh) return;
    iFileSystem = ObjectList_NewList();
    iContextMemory = Object_NewTransient(kContextMemoryClass, 0);
    iSpellingDictionary = Object_NewTransient(kSpellingDictionaryClass, 0);
    for (RAMReference* list : {&iSkipList, &iReplaceList, &iSpellingList, &iCityNames, &iGivenNames, &iSurnames,
                               &iPostalRegionNames, &iAbbreviationList})
      *list = ObjectList_NewList();
  }
  ~WordsleuthWorld() override { PowerOffSimulatedDevice(); }

  static RAMReference Text(const std::u16string& characters) { return NewTextOfCharacters(characters); }
  static std::u16string Chars(RAMReference text) { return text.IsNil() ? u"<nil>" : TextCharacters(text); }
  static std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

  // A dictionary file of iFileSystem holding the bytes in its own extra data.
  static RAMReference AddFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const RAMReference file = Object_NewTransient(kDictionaryFileClass, 0);
    Object_SetName(file, Text(Wide(name)));
    if (!bytes.empty()) Object_AppendBytes(file, bytes.data(), uint32_t(bytes.size()));
    list_calls::AddLast(iFileSystem, file);
    return file;
  }

  // A zero-terminated copy in a locked buffer.
  uint32_t Bytes(const std::string& s, uint32_t room = 0) {
    const uint32_t size = std::max<uint32_t>(uint32_t(s.size()) + 1, room);
    const Address buffer = NewLockedBufferWithoutReferences(size);
    Board::FillBytes(buffer, 0xEE, size);
    Board::WriteBytes(buffer, s.c_str(), uint32_t(s.size() + 1));
    return buffer.Value();
  }
  static std::string StringAt(uint32_t address, uint32_t count) {
    std::string s(count, '\0');
    Board::ReadBytes(Address(address), s.data(), count);
    return s;
  }

  SimulatorWorld world_;
};
