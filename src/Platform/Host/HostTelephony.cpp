#include "Platform/Host/HostTelephony.h"

#include <chrono>
#include <thread>

namespace Host {

namespace {

class Missing final : public TelephonyLayer {
 public:
  int32_t Initialize(const std::string&, uint32_t* deviceCount) override {
    *deviceCount = 0;
    return kLineErrOperationUnavail;
  }
  int32_t NegotiateVersion(uint32_t, uint32_t*) override { return kLineErrOperationUnavail; }
  int32_t DeviceCaps(uint32_t, std::string*, bool*) override { return kLineErrOperationUnavail; }
  int32_t Open(uint32_t) override { return kLineErrOperationUnavail; }
  int32_t MakeCall(const std::string&) override { return kLineErrOperationUnavail; }
  int32_t CallState(uint32_t*) override { return kLineErrOperationUnavail; }
  int32_t Drop() override { return kLineErrOperationUnavail; }
  int32_t Deallocate() override { return kLineErrOperationUnavail; }
  int32_t Close() override { return kLineErrOperationUnavail; }
  int32_t CallDevice(std::string*) override { return kLineErrOperationUnavail; }
  int32_t PortName(std::string*) override { return kLineErrOperationUnavail; }
  int32_t CallRate(uint32_t*) override { return kLineErrOperationUnavail; }
  int32_t Shutdown() override { return kLineErrOperationUnavail; }
  void Dispatch(uint32_t waitMs, const std::function<void(const LineEvent&)>&) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
  }
  uint64_t NowMs() override {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
  }
};

}  // namespace

std::unique_ptr<TelephonyLayer> MissingTelephony() { return std::make_unique<Missing>(); }

}  // namespace Host
