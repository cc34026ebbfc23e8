#pragma once

#include <QCoreApplication>
#include <QImage>
#include <memory>
#include <string>

#include "station_application.h"
#include "support/amp_reply.h"
#include "support/fake_clock.h"
#include "support/fake_serial_device.h"
#include "support/fake_sound.h"
#include "support/temp_dir.h"

namespace onefortwo {

// The station with its real message boxes, on the fake line "COM2" and a fake clock; the
// timer is stopped and the test gives the ticks.
struct BoxStation {
  BoxStation() : line(opener.Add("COM2")) {
    app.Start(dir.path());
    app.timer().stop();
    Settle();
  }
  void Tick(double ms = 56) {
    clock.AdvanceMs(ms);
    app.main_timer().Tick();
  }
  void Reply(int amp, const AmpReply& reply) {
    line->Feed(AckFrame(static_cast<uint8_t>(base_address + amp + 1), reply.Text()));
    Tick();
  }
  void ControllerReply() {
    line->Feed(AckFrame(64, std::string("1\x53\x40\x40\x44", 5)));
    Tick();
  }
  static void Settle() {
    for (int pass = 0; pass < 5; ++pass) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QImage Diagram() { return app.main_window().diagram()->grab().toImage(); }

  TempDir dir;
  FakeOpener opener;
  std::shared_ptr<FakeLine> line;
  FakeClock clock;
  FakeSound sound;
  StationApplication app{opener, clock, sound};
};

}  // namespace onefortwo
