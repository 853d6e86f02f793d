// The touch calibration's stored record (the extra data of
// iCalibrationBounds): the four raw bounds as words, then the two pressure
// thresholds as halfwords, 20 bytes in all.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"

class CalibrationBoundsFields : public RecordView {
 public:
  static constexpr RecordField<uint32_t> horizontalMinOffset{0};
  static constexpr RecordField<uint32_t> verticalMinOffset{4};
  static constexpr RecordField<uint32_t> horizontalMaxOffset{8};
  static constexpr RecordField<uint32_t> verticalMaxOffset{12};
  static constexpr RecordField<uint16_t> thresholdPressureOffset{16};
  static constexpr RecordField<uint16_t> stillTouchingThresholdOffset{18};
  static constexpr uint32_t size = 20;

  using RecordView::RecordView;

  uint32_t HorizontalMin() const { return Word(horizontalMinOffset); }
  uint32_t VerticalMin() const { return Word(verticalMinOffset); }
  uint32_t HorizontalMax() const { return Word(horizontalMaxOffset); }
  uint32_t VerticalMax() const { return Word(verticalMaxOffset); }
  uint16_t ThresholdPressure() const { return Halfword(thresholdPressureOffset); }
  uint16_t StillTouchingThreshold() const { return Halfword(stillTouchingThresholdOffset); }

  void SetHorizontalMin(uint32_t value) const { SetWord(horizontalMinOffset, value); }
  void SetVerticalMin(uint32_t value) const { SetWord(verticalMinOffset, value); }
  void SetHorizontalMax(uint32_t value) const { SetWord(horizontalMaxOffset, value); }
  void SetVerticalMax(uint32_t value) const { SetWord(verticalMaxOffset, value); }
  void SetThresholdPressure(uint16_t value) const { SetHalfword(thresholdPressureOffset, value); }
  void SetStillTouchingThreshold(uint16_t value) const { SetHalfword(stillTouchingThresholdOffset, value); }
};

static_assert(RecordFieldsFit(CalibrationBoundsFields::size, CalibrationBoundsFields::horizontalMinOffset,
                              CalibrationBoundsFields::verticalMinOffset, CalibrationBoundsFields::horizontalMaxOffset,
                              CalibrationBoundsFields::verticalMaxOffset, CalibrationBoundsFields::thresholdPressureOffset,
                              CalibrationBoundsFields::stillTouchingThresholdOffset) &&
              CalibrationBoundsFields::stillTouchingThresholdOffset.End() == CalibrationBoundsFields::size &&
              CalibrationBoundsFields::size == 20);
