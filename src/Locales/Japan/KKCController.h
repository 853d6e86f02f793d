// KKCController (class 2431, provisional): the controller of kana-kanji
// conversion. KKCMatchText readies the converter (made on the first
// conversion as the current engine of category 2), hands it the reading and
// asks it to convert all of it or a range; the segment array it answers is
// held until the next conversion replaces (and destroys) it.
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kKKCControllerClass{2431};
// The category of the text input converters.
inline constexpr uint32_t kKanaKanjiEngineCategory = 2;
// The conversion mode the input buffer asks for.
inline constexpr uint32_t kEveryConversionMode = 0xFFFFFFFF;

// The converted data; nil, with the failed check reported, when the
// reading, the range or the converter will not do.
RAMReference KKCMatchText(RAMReference controller, RAMReference reading, const TextRange* range, uint32_t mode);

void InstallKKCControllerRoutines();
