#pragma once

#include <functional>
#include <string>

#include "paint/canvas.h"

namespace onefortwo {

// How the canvas's font measures text: the width of `len` characters, the line height
// and the ascent (baseline below the top), in pixels. The SVG names the same font, so
// that the browser lays the text where the screen does.
struct SvgFont {
  std::string family = "DejaVu Sans";
  int pixel_size = 12;
  bool bold = true;
  int height = 14;
  int ascent = 11;
  std::function<int(const char* text, int len)> width;
};

// The core's Canvas written as SVG elements, laying down the pixels the QPainter canvas
// lays down on the screen: thin straight lines and fills as whole-pixel rectangles,
// slanted lines, arcs and ellipse outlines through the pixel centres, wide pens as
// adjacent thin lines or concentric rings, text placed by its top left corner. Drawn with
// crisp edges (no antialiasing), a browser shows the station's picture within a pixel at
// the edges of slanted lines, curves and letters. No Qt here.
class SvgCanvas : public Canvas {
 public:
  explicit SvgCanvas(SvgFont font);

  // The document so far, wrapped as a `width` x `height` SVG image.
  std::string Document(int width, int height) const;
  // The elements alone.
  const std::string& body() const { return body_; }

  Pen SelectObject(const Pen& pen) override;
  Brush SelectObject(const Brush& brush) override;
  colorref SetTextColor(colorref color) override;
  colorref SetBkColor(colorref color) override;
  BkMode SetBkMode(BkMode mode) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void Polygon(const Point* points, int count) override;
  void FillRect(const Rect& rect, const Brush& brush) override;
  void TextOutA(int x, int y, const char* text, int len) override;
  Size GetTextExtentPoint32A(const char* text, int len) override;

 private:
  // Pixels `left`..`left + width - 1` by `top`..`top + height - 1` in `color`.
  void Pixels(int left, int top, int width, int height, colorref color);
  // A one-pixel line through the centres of the pixels `x1`,`y1` and `x2`,`y2`.
  void ThinLine(int x1, int y1, int x2, int y2, colorref color);
  // The outline of the ellipse through the centres of the rim's pixels (`left`, `top`,
  // `width`, `height` as QRect takes them), from `start` over `span` degrees
  // counterclockwise, or whole for a span of 360 or more; filled with `fill` if given.
  void Curve(int left, int top, int width, int height, double start, double span,
             const colorref* fill, const colorref* stroke);

  SvgFont font_;
  std::string body_;
  Pen pen_{0, 1};
  Brush brush_{Rgb(255, 255, 255)};
  colorref text_color_ = 0;
  colorref bk_color_ = Rgb(255, 255, 255);
  BkMode bk_mode_ = BkMode::opaque;
  int x_ = 0;
  int y_ = 0;
};

// "#rrggbb" for `color`.
std::string SvgColor(colorref color);

}  // namespace onefortwo
