// The automoder: chooses the modulation of a data call the client allowed
// several for. It takes this modem's own transmit band out of what it
// hears, watches a bank of band-pass filters for the signals each
// modulation announces itself with, steps through the allowed modulations
// on a fixed schedule (answering: answer tone, a 75 ms gap, then V.32,
// V.22, V.21, V.23 in turn; calling: waiting for the answerer, with the
// V.32 timing around the answer tone) and settles on one. Durations are
// counted in received samples at 7200 a second.
#pragma once

#include <cstdint>

namespace automoder {
inline constexpr int32_t kMinPower = 2001;  // no flag below this total power
// The bands' places among the powers.
enum Band : uint32_t { k390, k980, k1200, k1800, k600And3000, k1300, k1650, k2100, k2400, kBands };
}  // namespace automoder

void AutomoderInit(uint32_t direction, uint32_t modulations);
void Automoder(uint32_t n, const int16_t* samples);
void AutomoderStartModulation(uint32_t modulation);
void SettleOnModulation(uint32_t modulation);

void AutomoderSupressorInit(uint32_t direction);
void AutomoderSupressorSetModulation(uint32_t modulation);
void AutomoderSupressor(uint32_t n, const int16_t* samples, int16_t* out);
void AutomoderDetectorInit(uint32_t direction);
void AutomoderDetector(uint32_t n, const int16_t* samples);
void AutomoderControlInit(uint32_t direction, uint32_t modulations);
void AutomoderControl(uint32_t n);

// The schedule's states.
void AnsSendAnsTone();
void AnsSend75msGap();
void AnsCheckV22();
void AnsCheckV32();
void AnsCheckV21();
void AnsCheckV23();
void OrgCheckSignals();
void OrgWait1000ms();
void OrgWait3100ms();
void OrgWaitEndAns();
void OrgCheckEndAns();
