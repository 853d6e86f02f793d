#include "ObjectWorldFixture/SystemRoutineStandIns.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The words the tests use lie among the first 8192 (the ones above that a
// test enters it takes out itself).
constexpr uint32_t kWatchedRoutines = 2 * kDirectSystemRoutines;

class SystemRoutinesPerTest : public ::testing::EmptyTestEventListener {
 public:
  SystemRoutinesPerTest() { Save(); }

  void OnTestEnd(const ::testing::TestInfo&) override {
    for (uint32_t index = 0; index < kWatchedRoutines; ++index) {
      if (NativeCodeTable::Routine(SystemCode(index)) == atStart_[index]) continue;
      NativeCodeTable::RegisterSystemRoutine(SystemCode(index), nullptr);
      NativeCodeTable::RegisterSystemRoutine(SystemCode(index), atStart_[index]);
    }
  }

 private:
  void Save() {
    for (uint32_t index = 0; index < kWatchedRoutines; ++index)
      atStart_[index] = NativeCodeTable::Routine(SystemCode(index));
  }

  std::array<NativeRoutine, kWatchedRoutines> atStart_{};
};

}  // namespace

// Named by the fixture's link options, so that every test program takes it in.
extern "C" const bool TavelSystemRoutinesPerTest = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new SystemRoutinesPerTest);
  return true;
}();
