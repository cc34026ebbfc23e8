/*
 * Connects the station to a SimInstallation on the clock's counter time, with no thread. Write
 * stamps each byte one byte time after the one before it. Read serves reply bytes from a local
 * buffer that is refilled from the installation only when emptied. DrainMs reports how long until
 * the last byte written has left.
 */
#include "sim/sim_serial_device.h"

#include <algorithm>

namespace onefortwo {

SimSerialDevice::SimSerialDevice(std::shared_ptr<SimInstallation> installation, Clock& clock,
                                 int64_t counter_frequency)
    : installation_(std::move(installation)), clock_(clock), frequency_(counter_frequency) {
  installation_->set_attached(true);
}

SimSerialDevice::~SimSerialDevice() {
  installation_->set_attached(false);
}

double SimSerialDevice::NowMs() {
  return CounterMs(clock_.QueryPerformanceCounter(), frequency_);
}

bool SimSerialDevice::Configure(const LineSettings& settings) {
  return installation_->ConfigureLine(settings);
}

int SimSerialDevice::Read(uint8_t* buffer, size_t size) {
  if (size == 0) return 0;
  if (received_begin_ == received_end_) {
    // Everything that has arrived, at once: the receiver asks for one byte at a time, and
    // each visit moves the whole installation on.
    received_begin_ = 0;
    received_end_ = installation_->TakeReady(NowMs(), received_, sizeof received_);
  }
  const size_t count = std::min(size, received_end_ - received_begin_);
  std::copy(received_ + received_begin_, received_ + received_begin_ + count, buffer);
  received_begin_ += count;
  return static_cast<int>(count);
}

bool SimSerialDevice::Write(const uint8_t* data, size_t size) {
  const double now = NowMs();
  installation_->AdvanceTo(now);
  const double byte_ms = installation_->timing().byte_ms();
  // Bytes queue behind earlier ones. With byte_ms 1.04, a 3-byte frame written at 100 while
  // sent_ms_ is 101 is stamped 102.04, 103.08 and 104.12.
  double at = std::max(now, sent_ms_);
  for (size_t i = 0; i < size; ++i) {
    at += byte_ms;
    installation_->Receive(data[i], at);
  }
  sent_ms_ = at;
  return true;
}

double SimSerialDevice::DrainMs() {
  // Zero once the last byte's time has passed, never negative.
  const double left = sent_ms_ - NowMs();
  return left > 0.0 ? left : 0.0;
}

}  // namespace onefortwo
