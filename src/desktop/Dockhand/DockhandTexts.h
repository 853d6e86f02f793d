// The program's string resources, by their numbers.
#pragma once

#include <string>

namespace dockhand {

enum TextId : int {
  kProgramNameText = 1,
  kPortMenuText = 2,
  kFolderEntryText = 3,
  kFolderTitleText = 4,
  kSendEntryText = 5,
  kQuitText = 6,
  kOwnLinkPackageText = 7,  // "ZoZuri2.package": its number is the program's link version
  kPackagesText = 8,
  kShowTaskbarIconText = 9,
  kShowWindowIconText = 10,
  kHideTaskbarIconText = 11,
  kHideWindowIconText = 12,
  kErrorCaptionText = 13,
  kTransferErrorText = 14,
  kVersionErrorText = 15,
  kDiskSpaceErrorText = 16,
  kPortErrorText = 17,
  kMemoryErrorText = 18,
  kGeneralErrorText = 19,
  kOpenConnectionText = 20,
  kCloseConnectionText = 21,
  kConnectAtStartupText = 22,
  kWaitQuestionText = 23,
  kWaitCaptionText = 24,
  kPackageExistsText = 25,
  kPackageExistsCaptionText = 26,
  kSaveTitleText = 27,
};

// The text of string `id`, or nullptr when there is none.
const char* LoadText(int id);

// A text with printf-style fields filled in.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace dockhand
