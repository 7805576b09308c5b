// Editing a tone curve by hand, as the interactive RGB panel does, and the mapping
// between curve coordinates (0 ... 255) and the pixels of a w x h graph (y up).
#pragma once
#include "color/retouch_curves.h"

#include <vector>

enum class CurveOrdering { None, Increasing, Decreasing };

// Sets c[x] = y (and c[x + 1] when x < 255), then makes the rest of the curve rise
// (Increasing) or fall (Decreasing) around the edited point, which keeps its value.
// Points outside 0 ... 255 are ignored.
void SetCurvePoint(CurveTable& c, int x, int y, CurveOrdering ordering);

struct GraphPoint {
    int x, y;
};
// Curve (x, y) to graph pixels: px = x (w - 1) / 255, py = h - y (h - 1) / 255 - 1.
GraphPoint CurveToGraph(int x, int y, int w, int h);
// Graph pixels back to the curve; false when the point falls outside 0 ... 255.
bool GraphToCurve(int px, int py, int w, int h, int& x, int& y);
// The drawn line: (0, 0), then (i, c[i]) for i = 0, 2, ... 254, then (255, 255), in graph
// pixels.
std::vector<GraphPoint> CurvePolyline(const CurveTable& c, int w, int h);
