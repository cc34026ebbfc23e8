#pragma once

#include <string>

#include "svg_canvas.h"
#include "web_state.h"

namespace onefortwo {

// The main window's picture of `state` at `width` x `height` as an SVG document: the
// background erased with the window's gray, then the one-line diagram painted by the
// station's own painting code, with the same marks (stale hatching, "No Contact",
// "SIMULATION").
std::string RenderDiagramSvg(const WebState& state, int width, int height, const SvgFont& font);

}  // namespace onefortwo
