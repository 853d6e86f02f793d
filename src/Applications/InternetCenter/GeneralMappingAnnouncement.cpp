/*
 * Answers the TextMapping operation with the value iGeneralTextMapping holds at the time of the
 * call, using neither receiver nor arguments; one method table feeds both the operations span and
 * the installation.
 */
#include "Applications/InternetCenter/GeneralMappingAnnouncement.h"

#include "Applications/InternetCenter/InternetCenterCodeWords.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

using namespace internet_center_code_words;
using native_routine_table::A;

constexpr NamedMethod kMethods[] = {
    {operation_TextMapping.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iGeneralTextMapping.Value(); },
     "GeneralMappingAnnouncement_TextMapping"},
};
// The class's range, 49650 to 49654, has room for five methods.
constexpr auto kEntries = MethodEntries(kMethods, kGeneralMappingAnnouncementFirst);

}  // namespace

std::span<const SystemMethod> GeneralMappingAnnouncementOperations() { return kEntries; }
void InstallGeneralMappingAnnouncementRoutines() { InstallMethods(kMethods, kGeneralMappingAnnouncementFirst); }
