/*
 * Draws the station's main-window diagram for a WebState snapshot as an SVG string, by running the
 * station's own main-window painting against an SvgCanvas. A ControllerState is built around
 * window hooks that do nothing and is filled with the snapshot's controller fields. The
 * amplifiers' shown records are copied into an array before painting.
 */
#include "svg_diagram.h"

#include "controller/controller.h"
#include "paint/paint_main_window.h"
#include "paint/paint_objects.h"

namespace onefortwo {
namespace {

// The controller record the painting reads needs windows to repaint; a picture drawn
// from a copy repaints nothing.
class NoWindows : public StationWindows {
 public:
  void ShowMessage(const char*, const char*, MessageIcon) override {}
  bool IsFaultDialogOpen(int) override { return false; }
  void OpenFaultDialog(int) override {}
  void UpdateFaultDialog(int, const char*) override {}
  void InvalidateMainWindow(const Rect*, bool) override {}
  void UpdateMainWindow() override {}
  void RedrawPanelButton(int, int) override {}
  void SetPanelText(int, int, const char*) override {}
};

}  // namespace

std::string RenderDiagramSvg(const WebState& state, int width, int height, const SvgFont& font) {
  NoWindows windows;
  // Only the fields copied below come from the snapshot; the others keep the values construction
  // gives them.
  ControllerState controller(windows);
  controller.waveguide1 = state.controller.waveguide1;
  controller.waveguide2 = state.controller.waveguide2;
  controller.controller_local = state.controller.controller_local;
  controller.controller_manual = state.controller.controller_manual;
  controller.controller_contact = state.controller.controller_contact;
  amp_struct amps[kAmpCount];
  for (int amp = 0; amp < kAmpCount; ++amp) amps[amp] = state.amps[amp].shown;

  SvgCanvas canvas(font);
  const Rect client{0, 0, width, height};
  // The background is filled first, and the painting draws over it.
  canvas.FillRect(client, Brush{kMainWindowBackground});
  DiagramLayout layout;
  PaintMainWindow(canvas, client, client, amps, controller, layout, state.simulated);
  return canvas.Document(width, height);
}

}  // namespace onefortwo
