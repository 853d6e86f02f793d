// The two modal lookup dialogs: "Show Class Information" (dialog 131) and
// "Show Operation Information" (dialog 132). Each has an expression box
// with its shared history and a one-row result list; "&Recalculate" looks
// the trimmed text up as a number (decimal, or "0x" and hexadecimal) or a
// name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "WindowsSDK/Benchhand/ToolWindows/HistoryBox.h"
#include "WindowsSDK/Benchhand/ToolWindows/ToolWindow.h"

namespace Benchhand::ToolWindows {

struct ResultColumn {
  std::string title;
  int width = 0;
};

class CInformationDialog {
 public:
  void Recalculate();

  int dialog = 0;
  std::string title;
  int boxId = 0;
  int listId = 0;
  HistoryBox box;
  std::vector<ResultColumn> columns;
  std::vector<std::string> row;
  // The dialog as text: title, box, columns and the row.
  std::string Render() const;

 protected:
  CInformationDialog(int dialogNumber, std::string dialogTitle, int box, int list,
                     std::vector<std::pair<int, int>> columnStrings, SharedHistory& history, const std::string& text);
  // Fills the row for the trimmed text.
  virtual void Lookup(const std::string& text) = 0;
  virtual ~CInformationDialog() = default;

 private:
  SharedHistory& history_;
};

class CClassInformationDialog final : public CInformationDialog {
 public:
  explicit CClassInformationDialog(const std::string& text);

 protected:
  void Lookup(const std::string& text) override;
};

class COperationInformationDialog final : public CInformationDialog {
 public:
  explicit COperationInformationDialog(const std::string& text);

 protected:
  void Lookup(const std::string& text) override;
};

// Runs the dialog modally with `user` standing in for the person.
void ShowClassInformation(const std::string& text, const std::function<void(CClassInformationDialog&)>& user);
void ShowOperationInformation(const std::string& text,
                              const std::function<void(COperationInformationDialog&)>& user);

}  // namespace Benchhand::ToolWindows
