// The calculator's tests share the booted linked image with a calculator
// made of its real views: a display of 12 digits with mantissa and exponent
// fields and a memory light, a paper tape of at most 20 lines, and the labels
// of the image for the functions (line n names function n).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Environments/Windows/SimulatorWorld.h"
#include "Applications/Calculator/Calculator.h"
#include "Applications/Calculator/CalculatorDisplay.h"
#include "Applications/Calculator/PaperTape.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Hardware/Sound/Sound.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "BuildingBlocks/Text/HasText.h"
#include "Input/AcceptsTyping.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Calculator.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CalculatorDisplay.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PaperTape.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTestBoxClass{109};

// A calculator of the real views inside the superview, at the origin (in
// pixels); the text selection's internals must be there.
struct MadeCalculator {
  RAMReference calculator, display, light, mantissa, exponent, tape;
};

// The characters as narrow ones, for messages ("?" past ASCII).
inline std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? char(c) : '?';
  return out;
}

// The characters of any text holder (a text or a text view).
inline std::u16string CharactersIn(RAMReference holder) {
  std::u16string s;
  const uint32_t length = HasText_TextLength(holder);
  for (uint32_t i = 0; i < length; ++i) s += CharacterAfter(holder, i);
  return s;
}

inline uint32_t SendTo(RAMReference object, OperationNumber operation, ArgumentWord a = 0, ArgumentWord b = 0) {
  return uint32_t(ObjectMethod(object.Value(), operation, Arguments(a, b)));
}
inline RAMReference NewCalculatorView(ClassNumber kind, RAMReference superview, Dot origin) {
  const NewViewableParameters parameters{superview.Value(), {origin.h * 256, origin.v * 256}};
  return Object_NewTransient(kind, HostWord(&parameters));
}
inline RAMReference NewCalculatorField(RAMReference superview, Dot origin, Dot size, RAMReference text) {
  const RAMReference field = NewCalculatorView(kTextFieldClass, superview, origin);
  Viewable_SetContentSize(field, size);
  SendTo(field, operation_SetTextStyle, iBook12.Value(), uint32_t(kTextPart));
  SendTo(field, operation_SetDataStore, text.Value());
  return field;
}

// Black ink on white.
inline void Paper(RAMReference view) {
  WriteWordField(view, _Viewable_color_fixedOffset_, 0xFF000000);
  WriteWordField(view, _Viewable_altColor_fixedOffset_, 0xFFFFFFFF);
}

// Origins are the views' centres, relative to the centre of the view they
// lie in: the display across the top, the tape at the right, room for keys
// below the display.
inline MadeCalculator MakeCalculator(RAMReference superview, Dot origin) {
  MadeCalculator m;
  m.calculator = NewCalculatorView(kCalculatorClass, superview, origin);
  Viewable_SetContentSize(m.calculator, {300 * 256, 200 * 256});
  Paper(m.calculator);
  m.display = NewCalculatorView(kCalculatorDisplayClass, m.calculator, {-40, -80});
  Paper(m.display);
  Viewable_SetContentSize(m.display, {200 * 256, 24 * 256});
  m.light = NewCalculatorView(kTestBoxClass, m.display, {-90, 0});
  Viewable_SetContentSize(m.light, {8 * 256, 8 * 256});
  const RAMReference displayText = NewTextOfCharacters(u"0");
  m.mantissa = NewCalculatorField(m.display, {0, 0}, {160 * 256, 20 * 256}, displayText);
  m.exponent = NewCalculatorField(m.display, {80, 0}, {30 * 256, 20 * 256}, NewTextOfCharacters(u""));
  for (RAMReference view : {m.mantissa, m.exponent, m.light}) SendTo(view, operation_SetVisible, 0);
  WriteReferenceField(m.display, _CalculatorDisplay_memoryLight_fixedOffset_, m.light);
  WriteReferenceField(m.display, _CalculatorDisplay_mantissa_fixedOffset_, m.mantissa);
  WriteReferenceField(m.display, _CalculatorDisplay_exponent_fixedOffset_, m.exponent);
  WriteWordField(m.display, _CalculatorDisplay_mantissaSpace_fixedOffset_, 2 * 256);
  WriteWordField(m.display, _CalculatorDisplay_exponentSpace_fixedOffset_, 2 * 256);
  WriteWordField(m.display, _CalculatorDisplay_maxDigits_fixedOffset_, 12);
  m.tape = NewCalculatorView(kPaperTapeClass, m.calculator, {100, 20});
  SendTo(m.tape, operation_SetTextStyle, iBook12.Value(), uint32_t(kTextPart));
  WriteWordField(m.tape, _PaperTape_maxLines_fixedOffset_, 20);
  WriteWordField(m.tape, _PaperTape_emptyHeight_fixedOffset_, 4 * 256);
  Viewable_SetContentSize(m.tape, {90 * 256, 150 * 256});
  const Dot tapeSize{90 * 256, 151 * 256};
  SendTo(m.tape, operation_SetContentSize, HostWord(&tapeSize));
  CalculatorFields c = CalculatorFields::Read(m.calculator);
  c.display = m.display;
  c.displayText = displayText;
  c.tape = m.tape;
  c.functionNames = iCalculatorFunctionNames;
  c.calcFlags = kShowingFirstOperand;
  c.Write(m.calculator);
  SendTo(m.display, operation_AdjustSize);
  SendTo(m.calculator, operation_PushClearButton);
  return m;
}

class CalculatorWorld : public ::testing::Test {
 protected:
  CalculatorWorld() {
    PowerOnSimulatedDevice();
    iTextFieldInternals = Object_NewTransient(kTextFieldInternalsClass, 0);
    ReinitializeTextSelection();
    const MadeCalculator m = MakeCalculator(iScreen, {10, 10});
    calculator = m.calculator;
    display = m.display;
    light = m.light;
    mantissa = m.mantissa;
    exponent = m.exponent;
    tape = m.tape;
  }
  ~CalculatorWorld() override {
    iTextSelectionOwner = iTextFieldInternals = iCurrentTextFormatter = nilObject;
    PowerOffSimulatedDevice();
  }

  static uint32_t Send(RAMReference object, OperationNumber operation, ArgumentWord a = 0, ArgumentWord b = 0) {
    return uint32_t(ObjectMethod(object.Value(), operation, Arguments(a, b)));
  }
  static std::u16string Characters(RAMReference holder) { return CharactersIn(holder); }

  // The keys typed, as the keyboard hands them over.
  void Type(const std::u16string& keys) const {
    Send(calculator, operation_TypeKeys, HostWord(keys.data()), uint32_t(keys.size()));
  }
  void Key(OperationNumber key, uint32_t function = 0) const { Send(calculator, key, function); }
  // What the display shows: the mantissa, and "e" and the exponent when
  // there is one.
  std::u16string Shown() const {
    std::u16string shown = Characters(mantissa);
    if (HasText_TextLength(exponent) > 0) shown += u"e" + Characters(exponent);
    return shown;
  }
  std::vector<std::u16string> TapeLines() const {
    std::vector<std::u16string> lines;
    const std::u16string text = Characters(tape);
    if (text.empty()) return lines;
    size_t start = 0;
    for (;;) {
      const size_t end = text.find(u'\n', start);
      lines.push_back(text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
      if (end == std::u16string::npos) break;
      start = end + 1;
    }
    return lines;
  }
  CalculatorFields Fields() const { return CalculatorFields::Read(calculator); }
  std::u16string Divider() const {
    return std::u16string(size_t(std::min(2 * PaperTape_MaxCharsPerLine(tape) / 3, 256)), kEmDash);
  }

  SimulatorWorld world_;
  RAMReference calculator, display, light, mantissa, exponent, tape;
};
