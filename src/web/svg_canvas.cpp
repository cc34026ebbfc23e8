/*
 * Records the core's drawing calls as SVG element text appended to one body string, with the
 * selected pen, brush, text colour, background colour and mode, and the current point held as
 * state that later calls read. Lines along an axis become rectangles of whole pixels. Slanted
 * lines, curves and polygon outlines are placed on pixel centres by adding half a pixel. Wide pens
 * are drawn as several one-pixel lines or rings. Document wraps whatever has been appended so far
 * in the root element, which carries the font so that every text element inherits it.
 */
#include "svg_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace onefortwo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The angle in degrees, 0 to 360, of the ellipse's parameter on the ray from its centre
// through a point `dx`, `dy` away (y down), as the screen's arcs take it.
double RayAngle(double dx, double dy, double rx, double ry) {
  // The result is the parameter t of the ellipse point (rx cos t, -ry sin t) on this ray: scaling
  // each offset by the other axis's radius undoes the ellipse's stretch. For dx 0, dy -5 (straight
  // up on the screen) it is 90.
  double degrees = std::atan2(-dy * rx, dx * ry) * 180.0 / kPi;
  // atan2 gives -180..180, so negative angles are moved into 0..360.
  if (degrees < 0) degrees += 360.0;
  return degrees;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  // "12.50" -> "12.5", "12.00" -> "12"
  std::string s(text);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A small negative value prints as "-0.00", which the trimming leaves as "-0"; it is written as
  // "0".
  return s == "-0" ? "0" : s;
}

void AppendEscaped(std::string& to, const char* text, int len) {
  for (int i = 0; i < len; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '&': to += "&amp;"; break;
      case '<': to += "&lt;"; break;
      case '>': to += "&gt;"; break;
      case '"': to += "&quot;"; break;
      default:
        // Control characters, newline and tab among them, become a space.
        if (c < 0x20) {
          to += ' ';
        } else if (c < 0x80) {
          to += static_cast<char>(c);
        } else {  // Latin-1 to UTF-8
          // Each byte 0x80..0xFF is taken as one Latin-1 character and written as two UTF-8 bytes:
          // 0xE9 gives 0xC3 0xA9.
          to += static_cast<char>(0xC0 | (c >> 6));
          to += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
  }
}

}  // namespace

std::string SvgColor(colorref color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", RedOf(color), GreenOf(color), BlueOf(color));
  return text;
}

SvgCanvas::SvgCanvas(SvgFont font) : font_(std::move(font)) { body_.reserve(32768); }

std::string SvgCanvas::Document(int width, int height) const {
  std::string doc;
  doc.reserve(body_.size() + 400);
  doc += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
         "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) +
         " " + std::to_string(height) +
         "\" shape-rendering=\"crispEdges\" text-rendering=\"optimizeSpeed\" font-family=\"" +
         font_.family + "\" font-size=\"" + std::to_string(font_.pixel_size) + "px\"" +
         (font_.bold ? " font-weight=\"bold\"" : "") + ">";
  doc += body_;
  doc += "</svg>";
  return doc;
}

// Each setter returns the value it replaces, so a caller can restore it; only later drawing calls
// read the new value.
Pen SvgCanvas::SelectObject(const Pen& pen) {
  const Pen old = pen_;
  pen_ = pen;
  return old;
}

Brush SvgCanvas::SelectObject(const Brush& brush) {
  const Brush old = brush_;
  brush_ = brush;
  return old;
}

colorref SvgCanvas::SetTextColor(colorref color) {
  const colorref old = text_color_;
  text_color_ = color;
  return old;
}

colorref SvgCanvas::SetBkColor(colorref color) {
  const colorref old = bk_color_;
  bk_color_ = color;
  return old;
}

BkMode SvgCanvas::SetBkMode(BkMode mode) {
  const BkMode old = bk_mode_;
  bk_mode_ = mode;
  return old;
}

void SvgCanvas::Pixels(int left, int top, int width, int height, colorref color) {
  // Empty or inverted sizes write nothing; an opaque text background measured as 0 wide relies on
  // this.
  if (width <= 0 || height <= 0) return;
  body_ += "<rect x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(top) +
           "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" fill=\"" + SvgColor(color) + "\"/>";
}

void SvgCanvas::ThinLine(int x1, int y1, int x2, int y2, colorref color) {
  // A zero-length line would divide by a zero length below, so it becomes a single pixel.
  if (x1 == x2 && y1 == y2) {
    Pixels(x1, y1, 1, 1, color);
    return;
  }
  // The centres of the end pixels, the line lengthened by half a pixel at each end so
  // that both end pixels are covered.
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  // For example, 0,0 to 4,0 has length 4, so ex is 0.5 and ey is 0: the line runs from 0,0.5 to
  // 5,0.5 and covers pixels 0..4.
  const double ex = dx / length * 0.5;
  const double ey = dy / length * 0.5;
  body_ += "<line x1=\"" + Number(x1 + 0.5 - ex) + "\" y1=\"" + Number(y1 + 0.5 - ey) +
           "\" x2=\"" + Number(x2 + 0.5 + ex) + "\" y2=\"" + Number(y2 + 0.5 + ey) +
           "\" stroke=\"" + SvgColor(color) + "\"/>";
}

// This only sets the current point. LineTo draws from it and leaves it at its own end, so a run of
// LineTo calls draws a connected polyline.
void SvgCanvas::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
}

void SvgCanvas::LineTo(int x, int y) {
  const int fx = x_;
  const int fy = y_;
  x_ = x;
  y_ = y;
  // The current point has already moved, even when nothing is drawn.
  if (fx == x && fy == y) return;
  const int dx = x - fx;
  const int dy = y - fy;
  const bool x_major = std::abs(dx) >= std::abs(dy);
  // Pen widths of 0 or less draw as one pixel.
  const int width = pen_.width < 1 ? 1 : pen_.width;

  if (width > 1) {
    // Both ends covered, `width` adjacent rows (columns), the first above (left of) it.
    const int sx = x_major ? 0 : 1;
    const int sy = x_major ? 1 : 0;
    // The offsets run from first to first + width - 1: width 3 gives -1, 0 and 1; width 4 gives
    // -2..1.
    const int first = -(width / 2);
    if (dx == 0 || dy == 0) {
      const int left = std::min(fx, x) + sx * first;
      const int top = std::min(fy, y) + sy * first;
      // For example, width 3 from 2,5 to 6,5 gives sx 0, sy 1, left 2 and top 4: a 5 by 3
      // rectangle covering columns 2..6 and rows 4..6.
      Pixels(left, top, std::abs(dx) + 1 + sx * (width - 1), std::abs(dy) + 1 + sy * (width - 1),
             pen_.color);
      return;
    }
    // A slanted wide line is one thin line per offset, each shifted across the minor axis.
    for (int i = 0; i < width; ++i) {
      const int ox = sx * (first + i);
      const int oy = sy * (first + i);
      ThinLine(fx + ox, fy + oy, x + ox, y + oy, pen_.color);
    }
    return;
  }

  // A thin line leaves out its end pixel: it runs to the pixel one step before the end
  // along its longer axis.
  int lx;
  int ly;
  if (x_major) {
    lx = x - (dx > 0 ? 1 : -1);
    // The minor coordinate is taken from the exact line at lx and rounded. For example, 0,0 to
    // 10,3 gives lx 9 and ly lround(2.7) = 3, so 0,0..9,3 is drawn.
    ly = fy + static_cast<int>(std::lround(static_cast<double>(lx - fx) * dy / dx));
  } else {
    ly = y - (dy > 0 ? 1 : -1);
    lx = fx + static_cast<int>(std::lround(static_cast<double>(ly - fy) * dx / dy));
  }
  if (dx == 0 || dy == 0) {
    // For example, 2,5 to 6,5 gives lx 5: a 4 by 1 rectangle covering pixels 2..5 and leaving out
    // 6.
    Pixels(std::min(fx, lx), std::min(fy, ly), std::abs(lx - fx) + 1, std::abs(ly - fy) + 1,
           pen_.color);
    return;
  }
  ThinLine(fx, fy, lx, ly, pen_.color);
}

void SvgCanvas::Curve(int left, int top, int width, int height, double start, double span,
                      const colorref* fill, const colorref* stroke) {
  const double rx = width / 2.0;
  const double ry = height / 2.0;
  // The centre sits on pixel centres: left 0 with width 9 gives rx 4.5 and cx 5, so the outline
  // passes through the centres of pixels 0 and 9.
  const double cx = left + rx + 0.5;
  const double cy = top + ry + 0.5;
  const std::string paint = std::string(" fill=\"") + (fill ? SvgColor(*fill) : "none") +
                            "\" stroke=\"" + (stroke ? SvgColor(*stroke) : "none") + "\"";
  // A span of 360 or more is drawn as a whole ellipse element, since a path arc whose two end
  // points are equal draws nothing.
  if (span >= 360.0) {
    body_ += "<ellipse cx=\"" + Number(cx) + "\" cy=\"" + Number(cy) + "\" rx=\"" + Number(rx) +
             "\" ry=\"" + Number(ry) + "\"" + paint + "/>";
    return;
  }
  // Angles grow counterclockwise on the screen, so the sine is subtracted from y. The large-arc
  // flag is set past 180 degrees.
  const double a0 = start * kPi / 180.0;
  const double a1 = (start + span) * kPi / 180.0;
  // Counterclockwise on the screen (y down) is SVG's negative sweep.
  body_ += "<path d=\"M" + Number(cx + rx * std::cos(a0)) + " " + Number(cy - ry * std::sin(a0)) +
           "A" + Number(rx) + " " + Number(ry) + " 0 " + (span > 180.0 ? "1" : "0") + " 0 " +
           Number(cx + rx * std::cos(a1)) + " " + Number(cy - ry * std::sin(a1)) + "\"" + paint +
           "/>";
}

void SvgCanvas::Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  // Boxes narrower or shorter than 2 pixels draw nothing.
  if (right - left < 2 || bottom - top < 2) return;
  const double cx = (left + right) / 2.0;
  const double cy = (top + bottom) / 2.0;
  const double rx = (right - left) / 2.0;
  const double ry = (bottom - top) / 2.0;
  // Start and span are rounded to 1/16 of a degree.
  const double start = std::lround(RayAngle(xs - cx, ys - cy, rx, ry) * 16) / 16.0;
  double span = RayAngle(xe - cx, ye - cy, rx, ry) - RayAngle(xs - cx, ys - cy, rx, ry);
  // An end at or before the start wraps by a full turn, so equal start and end points give 360 and
  // a whole ellipse.
  if (span <= 0) span += 360.0;
  span = std::lround(span * 16) / 16.0;
  const colorref color = pen_.color;
  // The i == 0 term draws one ring even for a pen width of 0. Each further ring is inset by one
  // pixel on every side, and a ring that would have a negative size ends the loop.
  for (int i = 0; i < pen_.width || i == 0; ++i) {
    // The box's right and bottom edges are exclusive, so the rim spans right - left - 1 pixel
    // steps.
    const int w = right - left - 1 - 2 * i;
    const int h = bottom - top - 1 - 2 * i;
    if (w < 0 || h < 0) break;
    Curve(left + i, top + i, w, h, start, span, nullptr, &color);
  }
}

void SvgCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (right - left < 2 || bottom - top < 2) return;
  const int w = right - left - 1;
  const int h = bottom - top - 1;
  const colorref fill = brush_.color;
  const colorref color = pen_.color;
  // A thin pen fills and strokes in one element. A wide pen fills first and then lays its rings
  // over the fill.
  if (pen_.width <= 1) {
    Curve(left, top, w, h, 0, 360, &fill, &color);
    return;
  }
  Curve(left, top, w, h, 0, 360, &fill, nullptr);
  for (int i = 0; i < pen_.width; ++i) {
    if (w - 2 * i < 0 || h - 2 * i < 0) break;
    Curve(left + i, top + i, w - 2 * i, h - 2 * i, 0, 360, nullptr, &color);
  }
}

void SvgCanvas::Polygon(const Point* points, int count) {
  if (count < 2) return;
  body_ += "<polygon points=\"";
  for (int i = 0; i < count; ++i) {
    if (i > 0) body_ += ' ';
    // Half a pixel puts each vertex on its pixel's centre.
    body_ += Number(points[i].x + 0.5) + "," + Number(points[i].y + 0.5);
  }
  body_ += "\" fill=\"" + SvgColor(brush_.color) + "\" fill-rule=\"evenodd\" stroke=\"" +
           SvgColor(pen_.color) + "\"";
  // Widths of 1 or less keep SVG's default stroke width of 1.
  if (pen_.width > 1) body_ += " stroke-width=\"" + std::to_string(pen_.width) + "\"";
  body_ += "/>";
}

void SvgCanvas::FillRect(const Rect& rect, const Brush& brush) {
  Pixels(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, brush.color);
}

void SvgCanvas::TextOutA(int x, int y, const char* text, int len) {
  if (len <= 0) return;
  // Opaque mode first paints the text's measured extent in the background colour. With no width
  // function the extent is 0, so no rectangle is written.
  if (bk_mode_ == BkMode::opaque)
    Pixels(x, y, GetTextExtentPoint32A(text, len).cx, font_.height, bk_color_);
  // The y given is the text's top, but SVG places text by its baseline, which lies ascent pixels
  // lower.
  body_ += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y + font_.ascent) +
           "\" fill=\"" + SvgColor(text_color_) + "\" xml:space=\"preserve\">";
  AppendEscaped(body_, text, len);
  body_ += "</text>";
}

Size SvgCanvas::GetTextExtentPoint32A(const char* text, int len) {
  // With no width function installed, every text measures 0 wide.
  if (len <= 0 || !font_.width) return {0, font_.height};
  return {font_.width(text, len), font_.height};
}

}  // namespace onefortwo
