#include "Communications/MailFramework/MailFrameworkRoutines.h"

#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/PartDecoder.h"
#include "Communications/MailFramework/PartEncoder.h"
#include "Communications/MailFramework/SingleByteCharacterSets.h"
#include "Communications/MailFramework/TextPartDecoder.h"
#include "Communications/MailFramework/TextPartEncoder.h"
#include "Communications/MailFramework/TranscodingCharacterSet.h"
#include "Communications/MailFramework/UTF7CharacterSet.h"
#include "Communications/MailFramework/UTF8CharacterSet.h"
#include "Communications/MailFramework/UnknownPartDecoder.h"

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
}
