// The spelling engine's host services on the system (their declarations are
// the engine's, Engine/SpellHost.h): dictionary files are DictionaryFile
// objects of iFileSystem, numbered by their 1-based place there, whose data
// object's extra data holds the bytes; memory blocks are locked buffers of
// the main heap, a request for a context's 336 bytes always answering the
// one buffer cached in iContextMemory until DestroyMemoryBlocks.
#pragma once

#include <cstdint>

#include "Applications/Wordsleuth/Engine/SpellHost.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kDictionaryFileClass{1437};
inline constexpr ClassNumber kContextMemoryClass{1438};
inline constexpr uint32_t kContextBufferSize = 336;

extern RAMReference iFileSystem;
extern RAMReference iContextMemory;

// The file of a number, nil when there is none.
RAMReference DictionaryFileNumbered(int32_t file);
// The bytes' size: the extra size of the file's data object.
uint32_t DictionaryFileSize(RAMReference file);

void InstallSpellHostServicesRoutines();
