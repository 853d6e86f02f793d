// The frozen-object tests' fixture: the small world of FrozenWorld.h and a
// check of what the reader logged.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Communications/Streams/MemoryStream.h"
#include "Communications/Streams/StreamRoutines.h"
#include "FrozenBytes.h"
#include "FrozenWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectEnumeration.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

class FrozenWorldTest : public ::testing::Test, public FrozenWorld {
 protected:
  // The last of them begins with the text; for an empty text, there is none.
  static void ExpectAbortLogged(const std::string& text) {
    std::vector<std::string> texts = ReaderLogTexts();
    if (text.empty()) {
      EXPECT_TRUE(texts.empty()) << texts.front();
      return;
    }
    ASSERT_FALSE(texts.empty()) << "nothing logged; expected " << text;
    EXPECT_EQ(texts.back().substr(0, text.size()), text);
  }

  // Readers over the system's own memory stream, as the object store opens
  // one: the stream classes' routines and sizes, once per test.
  void UseSystemMemoryStreams() {
    InstallStreamRoutines();
    world.SetFixedWords(kBufferClass, 0);
    world.SetFixedWords(kMemoryStreamClass, memory_stream_fields::kFixedWords);
  }
  // What the writer needs besides the reader's world: its flagged heap
  // table, its exception, and the object walks it sends for.
  void UseWriter() {
    world.SetFixedWords(kObjectRangeListWithFlagsClass, object_range_list_fields::kFlaggedFixedWords);
    iModifiedWhileEncodingError = world.classes.World().NewObject(ClassNumber(600), 8);
    InstallObjectEnumerationRoutines();
    IntrinsicList().SetEntry(kEachComponentIntrinsic.Value(), {SystemRoutineCode::kObject_EachComponent, 0});
    IntrinsicList().SetEntry(kEachObjectChunkByDemandIntrinsic.Value(),
                             {SystemRoutineCode::kObject_EachObjectChunkByDemand, 0});
  }

  // A memory stream over a buffer holding the bytes, open for reading.
  RAMReference MemoryStreamOf(const Bytes& bytes) {
    RAMReference buffer = Buffer_NewBufferNear(kBufferClass, cluster, uint32_t(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(Object_PeekExtra(buffer) + uint32_t(i), bytes[i]);
    RAMReference stream(uint32_t(ClassMethod(kMemoryStreamClass, kNewClassOperation)));
    ObjectMethod(stream.Value(), kStreamSetTargetOperation, Arguments(buffer.Value()));
    ObjectMethod(stream.Value(), kStreamOpenOperation, Arguments(0, 0));
    return stream;
  }
};
