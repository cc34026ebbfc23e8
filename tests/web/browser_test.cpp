// The page in a real browser: headless Chromium loads it from a station on the simulated
// installation, and its diagram is compared with the main window's own picture (the
// QPainter canvas to an image) of the same state at the same size; with the station gone
// the page says it is not live. Skipped where Chromium is not installed.

#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "canvas/render_main_window.h"
#include "child_process.h"
#include "support/temp_dir.h"
#include "web_station_fixture.h"

namespace onefortwo {
namespace {

bool HaveChromium() {
  return RunCommand("sh", {"-c", "command -v chromium"}, {}, 5000).status == 0;
}

// Chromium's arguments for a screenshot of `url` at 1400 x 1000 into `png`, with a profile
// of its own in `profile`; `extra` before the address.
std::vector<std::string> ChromiumArgs(const std::string& profile, const std::string& png,
                                      const std::string& url,
                                      const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = {
      "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--hide-scrollbars", "--user-data-dir=" + profile, "--window-size=1400,1000",
      "--screenshot=" + png};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(url);
  return args;
}

// Where `want` lies in `shot`: the offset at which a sample of its pixels matches best.
QPoint Find(const QImage& shot, const QImage& want) {
  std::vector<QPoint> sample;
  for (int y = 0; y < want.height(); y += 23)
    for (int x = 0; x < want.width(); x += 29) sample.emplace_back(x, y);
  QPoint best;
  long best_cost = -1;
  for (int oy = 0; oy + want.height() <= shot.height() && oy < 300; ++oy) {
    for (int ox = 0; ox + want.width() <= shot.width() && ox < 300; ++ox) {
      long cost = 0;
      for (const QPoint& p : sample) {
        const QRgb a = shot.pixel(ox + p.x(), oy + p.y());
        const QRgb b = want.pixel(p);
        cost += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                std::abs(qBlue(a) - qBlue(b));
        if (best_cost >= 0 && cost >= best_cost) break;
      }
      if (best_cost < 0 || cost < best_cost) {
        best_cost = cost;
        best = QPoint(ox, oy);
      }
    }
  }
  return best;
}

// A pixel differs when one of its channels is off by more than this: the two pictures'
// edges of letters and slanted lines are laid down by different rasterisers.
constexpr int kChannelSlack = 48;

struct Difference {
  int differing = 0;     // pixels off by more than kChannelSlack
  int wide = 0;          // of those, pixels none of whose 3 x 3 neighbours in the main
                         // window's picture has the browser's colour: not an edge off by one
};

Difference Compare(const QImage& shot, QPoint at, const QImage& want, QImage* diff) {
  Difference d;
  *diff = want.copy();
  const auto close = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= kChannelSlack &&
           std::abs(qGreen(a) - qGreen(b)) <= kChannelSlack &&
           std::abs(qBlue(a) - qBlue(b)) <= kChannelSlack;
  };
  for (int y = 0; y < want.height(); ++y) {
    for (int x = 0; x < want.width(); ++x) {
      const QRgb got = shot.pixel(at.x() + x, at.y() + y);
      if (close(got, want.pixel(x, y))) continue;
      ++d.differing;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx)
          near = want.valid(x + dx, y + dy) && close(got, want.pixel(x + dx, y + dy));
      if (!near) {
        ++d.wide;
        diff->setPixel(x, y, qRgb(255, 0, 255));
      }
    }
  }
  return d;
}

using BrowserTest = WebStationTest;

TEST_F(BrowserTest, TheBrowsersDiagramIsTheMainWindowsPicture) {
  if (!HaveChromium()) GTEST_SKIP() << "chromium not installed (Debian chromium)";
  // A picture with every colour family: B at high voltage, C faulted, A in standby.
  ASSERT_EQ("ok", rig_->Command("hv B on"));
  ASSERT_EQ("ok", rig_->Command("fault C over-temp"));
  ASSERT_TRUE(rig_->TickUntil(
      [this] {
        return rig_->station().amps.amp_info[1].status == amp_hv_on &&
               rig_->station().amps.amp_info[2].status == amp_fault;
      },
      5000));
  for (int tick = 0; tick < 8; ++tick) rig_->Tick();  // a full rotation: every record fresh
  TempDir dir;
  const std::string url = "http://127.0.0.1:" + std::to_string(server_->port()) + "/";
  const CommandResult run =
      RunCommand("chromium", ChromiumArgs(dir.path() + "profile", dir.path() + "page.png", url),
                 {}, 60000);
  ASSERT_EQ(0, run.status) << run.output;
  const QImage shot = QImage(QString::fromStdString(dir.path() + "page.png"))
                          .convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shot.isNull());

  Station& station = rig_->station();
  DiagramLayout layout;
  const QImage want = RenderMainWindowImage(server_->bounds().diagram_width,
                                            server_->bounds().diagram_height,
                                            station.amps.amp_info, station.controller, layout,
                                            station.link.simulated());
  const QPoint at = Find(shot, want);
  QImage diff;
  const Difference d = Compare(shot, at, want, &diff);
  const int total = want.width() * want.height();
  // ONEFORTWO_WEB_DIFF=DIR keeps the pictures for a person to look at: the browser's, the
  // main window's, and the latter with the pixels not next to their colour in magenta.
  if (const char* keep = std::getenv("ONEFORTWO_WEB_DIFF")) {
    shot.save(QString(keep) + "/browser.png");
    want.save(QString(keep) + "/main_window.png");
    diff.save(QString(keep) + "/diff.png");
  }
  RecordProperty("differing_pixels", d.differing);
  RecordProperty("wide_pixels", d.wide);
  // Within anti-aliasing: at most 2 % of the pixels differ at all (the letters' and the
  // slanted lines' edges), and at most 0.2 % are not next to a pixel of their colour.
  EXPECT_LT(d.differing, total / 50) << "at " << at.x() << "," << at.y();
  EXPECT_LT(d.wide, total / 500) << "at " << at.x() << "," << at.y();
  std::printf("diagram at %d,%d: %d of %d pixels differ, %d not next to their colour\n", at.x(),
              at.y(), d.differing, total, d.wide);
}

// The page loaded, the station gone: the page says it is not live.
TEST_F(BrowserTest, WithTheStationGoneThePageSaysItIsNotLive) {
  if (!HaveChromium()) GTEST_SKIP() << "chromium not installed (Debian chromium)";
  TempDir dir;
  const std::string url = "http://127.0.0.1:" + std::to_string(server_->port()) + "/";
  ChildProcess browser;
  // Virtual time runs the page's clock on once nothing is loading: the screenshot comes
  // after the feed has gone and the page has seen it.
  ASSERT_TRUE(browser.Start("chromium",
                            ChromiumArgs(dir.path() + "profile", dir.path() + "page.png", url,
                                         {"--virtual-time-budget=8000", "--dump-dom"}),
                            {}, dir.path() + "dom.html"));
  bool following = false;
  for (int i = 0; i < 300 && !following; ++i) {
    following = server_->counts().streams == 1;
    if (!following) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(following) << "the page never opened its feed";
  server_->Stop();
  ASSERT_EQ(0, browser.Wait(60000)) << dir.Read("dom.html");
  const std::string dom = dir.Read("dom.html");
  EXPECT_NE(std::string::npos, dom.find("<body class=\"stale\">")) << dom;
  EXPECT_NE(std::string::npos, dom.find("Not live: connection to the station lost")) << dom;
  EXPECT_NE(std::string::npos, dom.find("<div id=\"lost\">Connection to the station lost"))
      << "the banner shows";
  EXPECT_NE(std::string::npos, dom.find("<svg")) << "the last diagram stays, greyed";
}

// A change on the installation reaches the page in the browser without a reload: the page
// came with every amplifier in Standby; amplifier A is switched on while it follows the
// feed, and its panel and the events show the change, kept when the station then goes.
TEST_F(BrowserTest, AChangeReachesTheOpenPage) {
  if (!HaveChromium()) GTEST_SKIP() << "chromium not installed (Debian chromium)";
  ASSERT_EQ(amp_standby, rig_->station().amps.amp_info[0].status);
  TempDir dir;
  const std::string url = "http://127.0.0.1:" + std::to_string(server_->port()) + "/";
  ChildProcess browser;
  ASSERT_TRUE(browser.Start("chromium",
                            ChromiumArgs(dir.path() + "profile", dir.path() + "page.png", url,
                                         {"--virtual-time-budget=8000", "--dump-dom"}),
                            {}, dir.path() + "dom.html"));
  bool following = false;
  for (int i = 0; i < 300 && !following; ++i) {
    following = server_->counts().streams == 1;
    if (!following) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(following) << "the page never opened its feed";
  ASSERT_EQ("ok", rig_->Command("hv A on"));
  ASSERT_TRUE(rig_->TickUntil(
      [this] { return rig_->station().amps.amp_info[0].status == amp_hv_on; }, 3000));
  // The feed's next update, then the station goes so that the browser ends its run.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  server_->Stop();
  ASSERT_EQ(0, browser.Wait(60000)) << dir.Read("dom.html");
  const std::string dom = dir.Read("dom.html");
  EXPECT_NE(std::string::npos, dom.find("Standby -&gt; High Voltage")) << dom;
  // Amplifier A's panel: its state button reads the new state.
  const size_t panel = dom.find("id=\"amp-A\"");
  ASSERT_NE(std::string::npos, panel) << dom;
  const size_t next = dom.find("id=\"amp-B\"", panel);
  EXPECT_NE(std::string::npos, dom.substr(panel, next - panel).find(">High Voltage<")) << dom;
}

}  // namespace
}  // namespace onefortwo
