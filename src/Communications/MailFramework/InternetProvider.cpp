#include "Communications/MailFramework/InternetProvider.h"

namespace {

char16_t Folded(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

std::u16string FoldedText(std::u16string_view text) {
  std::u16string folded(text);
  for (char16_t& c : folded) c = Folded(c);
  return folded;
}

}  // namespace

uint32_t FindMatchingProviderPosition(const std::vector<std::u16string>& providerNames, std::u16string_view name) {
  const std::u16string wanted = FoldedText(name);
  for (size_t i = 0; i < providerNames.size(); ++i)
    if (FoldedText(providerNames[i]) == wanted) return uint32_t(i + 1);
  if (wanted.empty()) return 0;
  for (size_t i = providerNames.size(); i-- > 0;) {
    const std::u16string candidate = FoldedText(providerNames[i]);
    if (candidate.empty()) continue;
    if (candidate.find(wanted) != std::u16string::npos || wanted.find(candidate) != std::u16string::npos)
      return uint32_t(i + 1);
  }
  return 0;
}

std::u16string InternetServiceChoiceName(std::u16string_view providerName, uint32_t choices,
                                         std::u16string_view shortDescription, std::u16string_view contentDescription) {
  if (choices == 1) return std::u16string(providerName);
  std::u16string name(shortDescription.empty() ? contentDescription : shortDescription);
  return name + u" @ " + std::u16string(providerName);
}

bool ReplyAddressIsAcceptable(std::u16string_view address) {
  const size_t at = address.find(u'@');
  return at != std::u16string_view::npos && at > 0 && at + 1 < address.size();
}
