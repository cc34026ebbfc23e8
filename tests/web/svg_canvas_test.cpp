// The SVG canvas: each drawing call as the SVG elements that lay down the pixels the
// screen's canvas lays down, and the diagram of a known state with its colours and marks.

#include "svg_canvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "paint/paint_main_window.h"
#include "paint/paint_objects.h"
#include "svg_diagram.h"

namespace onefortwo {
namespace {

// A font whose every character is 7 pixels wide, 14 high, with the baseline 11 down.
SvgFont FixedFont() {
  SvgFont font;
  font.height = 14;
  font.ascent = 11;
  font.width = [](const char*, int len) { return 7 * len; };
  return font;
}

struct CallCase {
  const char* name;
  std::function<void(Canvas&)> draw;
  std::string svg;  // the elements written
};

TEST(SvgCanvasTest, EachCallLaysDownTheScreensPixels) {
  const Pen red2{Rgb(255, 0, 0), 2};
  const std::vector<CallCase> cases = {
      {"thin line across leaves out its end pixel",
       [](Canvas& c) { c.MoveTo(10, 5); c.LineTo(20, 5); },
       "<rect x=\"10\" y=\"5\" width=\"10\" height=\"1\" fill=\"#000000\"/>"},
      {"thin line upwards leaves out its end pixel too",
       [](Canvas& c) { c.MoveTo(3, 9); c.LineTo(3, 4); },
       "<rect x=\"3\" y=\"5\" width=\"1\" height=\"5\" fill=\"#000000\"/>"},
      {"a line of length 0 draws nothing", [](Canvas& c) { c.MoveTo(3, 3); c.LineTo(3, 3); }, ""},
      {"wide line covers both ends in two rows, the first above",
       [red2](Canvas& c) { c.SelectObject(red2); c.MoveTo(10, 5); c.LineTo(20, 5); },
       "<rect x=\"10\" y=\"4\" width=\"11\" height=\"2\" fill=\"#ff0000\"/>"},
      {"slanted thin line through the pixel centres, to the pixel before the end",
       [](Canvas& c) { c.MoveTo(0, 0); c.LineTo(4, 4); },
       "<line x1=\"0.15\" y1=\"0.15\" x2=\"3.85\" y2=\"3.85\" stroke=\"#000000\"/>"},
      {"ellipse inside its rectangle, filled with the brush",
       [](Canvas& c) { c.SelectObject(Brush{Rgb(0, 0, 255)}); c.Ellipse(0, 0, 11, 21); },
       "<ellipse cx=\"5.5\" cy=\"10.5\" rx=\"5\" ry=\"10\" fill=\"#0000ff\" stroke=\"#000000\"/>"},
      {"arc counterclockwise from the right to the top: a quarter",
       [](Canvas& c) { c.Arc(0, 0, 12, 12, 20, 6, 6, -20); },
       "<path d=\"M11.5 6A5.5 5.5 0 0 0 6 0.5\" fill=\"none\" stroke=\"#000000\"/>"},
      {"polygon through the pixel centres",
       [](Canvas& c) {
         const Point p[] = {{0, 0}, {4, 0}, {0, 4}};
         c.Polygon(p, 3);
       },
       "<polygon points=\"0.5,0.5 4.5,0.5 0.5,4.5\" fill=\"#ffffff\" fill-rule=\"evenodd\" "
       "stroke=\"#000000\"/>"},
      {"opaque text on its background, placed by its top left corner",
       [](Canvas& c) { c.SetTextColor(Rgb(255, 255, 255)); c.TextOutA(2, 3, "A<B", 3); },
       "<rect x=\"2\" y=\"3\" width=\"21\" height=\"14\" fill=\"#ffffff\"/>"
       "<text x=\"2\" y=\"14\" fill=\"#ffffff\" xml:space=\"preserve\">A&lt;B</text>"},
      {"transparent text alone",
       [](Canvas& c) { c.SetBkMode(BkMode::transparent); c.TextOutA(0, 0, "1", 1); },
       "<text x=\"0\" y=\"11\" fill=\"#000000\" xml:space=\"preserve\">1</text>"},
  };
  for (const CallCase& row : cases) {
    SvgCanvas canvas(FixedFont());
    row.draw(canvas);
    EXPECT_EQ(row.svg, canvas.body()) << row.name;
  }
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The slanted one-pixel lines in the hatching's colour.
size_t HatchLines(const std::string& svg) {
  const std::string stroke = "stroke=\"" + SvgColor(kUnconfirmedHatch) + "\"/>";
  size_t n = 0;
  for (size_t at = svg.find("<line "); at != std::string::npos; at = svg.find("<line ", at + 1))
    if (svg.compare(svg.find("/>", at) + 2 - stroke.size(), stroke.size(), stroke) == 0) ++n;
  return n;
}

// A known state: A faulted, B at high voltage, C in standby; the marks follow the
// controller's contact and the simulated port.
TEST(SvgDiagramTest, AKnownStateHasItsColoursAndMarks) {
  WebState state;
  for (WebAmp& amp : state.amps) {
    std::strcpy(amp.shown.power_out, "0");
    amp.shown.status = amp_standby;
  }
  state.amps[0].shown.status = amp_fault;
  state.amps[1].shown.status = amp_hv_on;
  std::strcpy(state.amps[1].shown.power_out, "500");
  const PaintObjects o;
  struct MarkCase {
    bool contact;
    bool simulated;
  };
  for (const MarkCase row : {MarkCase{true, false}, MarkCase{false, true}}) {
    state.controller.controller_contact = row.contact ? 1 : 0;
    state.simulated = row.simulated;
    const std::string svg = RenderDiagramSvg(state, 780, 570, FixedFont());
    const std::string at = row.contact ? "in contact" : "out of contact";
    EXPECT_EQ(0u, svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"780\" "
                           "height=\"570\"")) << at;
    EXPECT_NE(std::string::npos,
              svg.find("<rect x=\"0\" y=\"0\" width=\"780\" height=\"570\" fill=\"" +
                       SvgColor(kMainWindowBackground) + "\"/>")) << at;
    // Each amplifier in its state's colour, labelled as the diagram labels it.
    EXPECT_NE(std::string::npos, svg.find("fill=\"" + SvgColor(o.red_brush.color) + "\"")) << at;
    EXPECT_NE(std::string::npos, svg.find("fill=\"" + SvgColor(o.green_brush.color) + "\""));
    EXPECT_NE(std::string::npos, svg.find("fill=\"" + SvgColor(o.blue_brush.color) + "\""));
    EXPECT_NE(std::string::npos, svg.find(">500</text>")) << at;
    EXPECT_NE(std::string::npos, svg.find(">Stby</text>")) << at;
    // Greyed mode text, "No Contact" and the hatching only while unconfirmed.
    const std::string mode = std::string(" fill=\"") +
                             SvgColor(row.contact ? Rgb(255, 255, 255) : kUnconfirmedText) +
                             "\" xml:space=\"preserve\">Manual</text>";
    EXPECT_NE(std::string::npos, svg.find(mode)) << at;
    EXPECT_EQ(row.contact ? 0u : 1u,
              Count(svg, "fill=\"#ffffff\" xml:space=\"preserve\">No Contact</text>")) << at;
    // The hatching: slanted lines in its colour (the hubs' outlines share the colour).
    EXPECT_EQ(row.contact, HatchLines(svg) == 0) << at;
    EXPECT_EQ(row.simulated ? 1u : 0u,
              Count(svg, "fill=\"" + SvgColor(kSimulationColor) +
                             "\" xml:space=\"preserve\">SIMULATION</text>")) << at;
  }
}

}  // namespace
}  // namespace onefortwo
