// The code words of the part encoders and decoders, the content-type label,
// the character sets, the mailbox description and the provider set-up's
// mixin: blocks of the system's index space (11200 to 11389, and the others
// below), ten per class (twenty for ContentTypeLabel), and the table form
// their routines are written in.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace mail_code_words {
inline constexpr CodeWord kPartEncoderFirst = SystemCode(11200);
inline constexpr CodeWord kPartDecoderFirst = SystemCode(11210);
inline constexpr CodeWord kTextPartEncoderFirst = SystemCode(11220);
inline constexpr CodeWord kTextPartDecoderFirst = SystemCode(11230);
inline constexpr CodeWord kContentTypeLabelFirst = SystemCode(11240);  // to 11259, 11259 its intrinsic
inline constexpr CodeWord kUnknownPartDecoderFirst = SystemCode(11260);
inline constexpr CodeWord kASCIIEncoderFirst = SystemCode(11280);
inline constexpr CodeWord kLatin1EncoderFirst = SystemCode(11290);
inline constexpr CodeWord kUTF7EncoderFirst = SystemCode(11300);
inline constexpr CodeWord kUTF8EncoderFirst = SystemCode(11310);
inline constexpr CodeWord kTranscodingEncoderFirst = SystemCode(11320);
inline constexpr CodeWord kASCIIDecoderFirst = SystemCode(11330);
inline constexpr CodeWord kLatin1DecoderFirst = SystemCode(11340);
inline constexpr CodeWord kUTF7DecoderFirst = SystemCode(11350);
inline constexpr CodeWord kUTF8DecoderFirst = SystemCode(11360);
inline constexpr CodeWord kTranscodingDecoderFirst = SystemCode(11370);
inline constexpr CodeWord kSoundEncoderFirst = SystemCode(20400);
inline constexpr CodeWord kSoundDecoderFirst = SystemCode(20410);
inline constexpr CodeWord kScribbleEncoderFirst = SystemCode(24100);
inline constexpr CodeWord kScribbleDecoderFirst = SystemCode(24110);
inline constexpr CodeWord kPackageEncoderFirst = SystemCode(24120);
inline constexpr CodeWord kPackageDecoderFirst = SystemCode(24130);
inline constexpr CodeWord kOrvikTavelObjectDecoderFirst = SystemCode(24140);
inline constexpr CodeWord kMIMEPartStreamFirst = SystemCode(28100);
inline constexpr CodeWord kPOPServiceInfoFirst = SystemCode(49680);         // to 49689
inline constexpr CodeWord kInternetProviderSetupFirst = SystemCode(49690);  // to 49699
inline constexpr uint32_t kPerClass = 10;

// The table form every system class's routines are written in.
using native_routine_table::InstallMethods;
using native_routine_table::MethodEntries;
using native_routine_table::NamedMethod;
}  // namespace mail_code_words

namespace SystemRoutineCode {
// The post office's emergency abort.
inline constexpr CodeWord kPostOffice_EmergencyAbortAll = SystemCode(700);
}  // namespace SystemRoutineCode
