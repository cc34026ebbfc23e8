#pragma once

#include <vector>

#include "platform/serial_device.h"
#include "support/fake_serial_device.h"

namespace onefortwo {

// Writes `frames` to `device` in turn until it refuses one, at most `limit` times, as a
// station would on a line nobody reads. Returns the bytes of the frames it took, in order;
// `*refused` says whether one was refused.
inline Bytes WriteUntilRefused(SerialDevice& device, const std::vector<Bytes>& frames, int limit,
                               bool* refused) {
  Bytes taken;
  *refused = false;
  for (int i = 0; i < limit; ++i) {
    const Bytes& frame = frames[static_cast<size_t>(i) % frames.size()];
    if (!device.Write(frame.data(), frame.size())) {
      *refused = true;
      break;
    }
    taken.insert(taken.end(), frame.begin(), frame.end());
  }
  return taken;
}

}  // namespace onefortwo
