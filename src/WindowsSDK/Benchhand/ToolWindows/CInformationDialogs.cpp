#include "WindowsSDK/Benchhand/ToolWindows/CInformationDialogs.h"

#include "WindowsSDK/Benchhand/DebugTarget.h"

namespace Benchhand::ToolWindows {
namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

CInformationDialog::CInformationDialog(int dialogNumber, std::string dialogTitle, int boxNumber, int list,
                                       std::vector<std::pair<int, int>> columnStrings, SharedHistory& history,
                                       const std::string& text)
    : dialog(dialogNumber), title(std::move(dialogTitle)), boxId(boxNumber), listId(list), history_(history) {
  for (const std::string& entry : history.Entries()) box.Add(entry, nullptr);
  for (const auto& [string, perCharacter] : columnStrings) {
    const std::string columnTitle = LoadString(string);
    columns.push_back({columnTitle, int(columnTitle.size()) * perCharacter});
  }
  row.assign(columns.size(), "");
  box.Type(text);
}

void CInformationDialog::Recalculate() {
  const std::string text = Trimmed(box.text);
  if (text.empty()) return;
  box.Add(text, &history_);
  Lookup(text);
}

std::string CInformationDialog::Render() const {
  std::string out = title + " (" + std::to_string(dialog) + ")\n" + std::to_string(boxId) + " \"" + box.text + "\"\n";
  for (size_t i = 0; i < columns.size(); ++i)
    out += columns[i].title + " (" + std::to_string(columns[i].width) + "): " + row[i] + "\n";
  return out;
}

CClassInformationDialog::CClassInformationDialog(const std::string& text)
    : CInformationDialog(131, "Show Class Information", 1020, 1017, {{154, 9}, {155, 40}, {156, 8}},
                         TheClassHistory(), text) {
  box.limit = 512;
  box.Type(text);
}

void CClassInformationDialog::Lookup(const std::string& text) {
  char name[PEERGLASS_TEXT_BUFFER_SIZE] = {}, package[PEERGLASS_TEXT_BUFFER_SIZE] = {};
  const PeerglassUint32 number = LookupClass(text, name, package);
  if (number) row = {std::to_string(number), name, package};
  else row = {"", "Error: Class Not Found", ""};
}

COperationInformationDialog::COperationInformationDialog(const std::string& text)
    : CInformationDialog(132, "Show Operation Information", 1023, 1021, {{157, 9}, {158, 40}, {159, 16}, {160, 8}},
                         TheOperationHistory(), text) {}

void COperationInformationDialog::Lookup(const std::string& text) {
  PeerglassUint32 number = 0;
  char name[PEERGLASS_TEXT_BUFFER_SIZE] = {}, kind[PEERGLASS_TEXT_BUFFER_SIZE] = {},
       package[PEERGLASS_TEXT_BUFFER_SIZE] = {};
  if (LookupOperation(text, &number, name, kind, package)) row = {std::to_string(number), name, kind, package};
  else row = {"", "Error: Operation Not Found", "", ""};
}

void ShowClassInformation(const std::string& text, const std::function<void(CClassInformationDialog&)>& user) {
  CClassInformationDialog dialog(text);
  user(dialog);
}

void ShowOperationInformation(const std::string& text,
                              const std::function<void(COperationInformationDialog&)>& user) {
  COperationInformationDialog dialog(text);
  user(dialog);
}

}  // namespace Benchhand::ToolWindows
