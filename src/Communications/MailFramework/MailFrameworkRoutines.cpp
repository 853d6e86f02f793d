#include "Communications/MailFramework/MailFrameworkRoutines.h"

#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/InternetProvider.h"
#include "Communications/MailFramework/MIMEPartStream.h"
#include "Communications/MailFramework/PartDecoder.h"
#include "Communications/MailFramework/OrvikTavelObjectDecoder.h"
#include "Communications/MailFramework/PackageParts.h"
#include "Communications/MailFramework/PartEncoder.h"
#include "Communications/MailFramework/ScribbleDecoder.h"
#include "Communications/MailFramework/ScribbleEncoder.h"
#include "Communications/MailFramework/SingleByteCharacterSets.h"
#include "Communications/MailFramework/SoundDecoder.h"
#include "Communications/MailFramework/SoundEncoder.h"
#include "Communications/MailFramework/TextPartDecoder.h"
#include "Communications/MailFramework/TextPartEncoder.h"
#include "Communications/MailFramework/TranscodingCharacterSet.h"
#include "Communications/MailFramework/UTF7CharacterSet.h"
#include "Communications/MailFramework/UTF8CharacterSet.h"
#include "Communications/MailFramework/UnknownPartDecoder.h"
#include "Hardware/SoundObjects/SoundSamples.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {

// The three registers are objects of the system image
// (MIMERegistryObjects.odef), empty until the mail package fills them.
const ImageIndexical kIndexicals[] = {
    {"iMIMEPartEncoders", &iMIMEPartEncoders},
    {"iMIMEPartDecoders", &iMIMEPartDecoders},
    {"iMIMETransferDecoders", &iMIMETransferDecoders},
    // The blank sound (SoundObjects.odef) that received sounds copy.
    {"iPrototypeSound", &iPrototypeSound},
    {"iPrototypeProviderContact", &iPrototypeProviderContact},
};

}  // namespace

void InstallMailFrameworkRoutines() {
  InstallPartEncoderRoutines();
  InstallPartDecoderRoutines();
  InstallContentTypeLabelRoutines();
  InstallUnknownPartDecoderRoutines();
  InstallTextPartEncoderRoutines();
  InstallTextPartDecoderRoutines();
  InstallSingleByteCharacterSetRoutines();
  InstallUTF7Routines();
  InstallUTF8Routines();
  InstallTranscodingRoutines();
  InstallSoundEncoderRoutines();
  InstallSoundDecoderRoutines();
  InstallScribbleEncoderRoutines();
  InstallScribbleDecoderRoutines();
  InstallPackagePartRoutines();
  InstallOrvikTavelObjectDecoderRoutines();
  InstallMIMEPartStreamRoutines();
  // The loader's table has room for them: a refusal is a fault of this
  // file, which the linked image's mail test shows.
  RegisterImageIndexicals(kIndexicals);
}
