// Hand editing of curves and the graph mapping of the interactive RGB panel.
#include "color/curve_edit.h"

#include <cstddef>

// Applies a hand edit to a 256-entry curve and converts between curve values and graph pixels. An
// edit writes the point first; with an ordering, it then sweeps outward both ways, carrying the
// last accepted value. In Increasing order with y = 50, later entries below 50 and earlier ones
// above 50 all become 50. Conversion uses integer division, so a trip to pixels and back can lose
// a step.
void SetCurvePoint(CurveTable& c, int x, int y, CurveOrdering ordering) {
    if (x < 0 || x > 255 || y < 0 || y > 255) return;
    c[std::size_t(x)] = int16_t(y);
    if (x < 255) c[std::size_t(x + 1)] = int16_t(y);
    if (ordering == CurveOrdering::Increasing) {
        int m = y;
        for (int i = x + 2; i <= 255; ++i)
            if (c[std::size_t(i)] < m)
                c[std::size_t(i)] = int16_t(m);
            else
                m = c[std::size_t(i)];
        m = c[std::size_t(x)];
        for (int i = x - 1; i >= 0; --i)
            if (c[std::size_t(i)] > m)
                c[std::size_t(i)] = int16_t(m);
            else
                m = c[std::size_t(i)];
    } else if (ordering == CurveOrdering::Decreasing) {
        int m = y;
        for (int i = x - 1; i >= 0; --i)
            if (c[std::size_t(i)] < m)
                c[std::size_t(i)] = int16_t(m);
            else
                m = c[std::size_t(i)];
        m = y;
        for (int i = x + 2; i <= 255; ++i)
            if (c[std::size_t(i)] > m)
                c[std::size_t(i)] = int16_t(m);
            else
                m = c[std::size_t(i)];
    }
}

GraphPoint CurveToGraph(int x, int y, int w, int h) {
    return GraphPoint{x * (w - 1) / 255, h - y * (h - 1) / 255 - 1};
}

bool GraphToCurve(int px, int py, int w, int h, int& x, int& y) {
    if (w < 2 || h < 2) return false;
    x = px * 255 / (w - 1);
    y = (h - py - 1) * 255 / (h - 1);
    // Truncating division turns a slightly negative pixel into 0: with w = 1000, px = -1 gives
    // -255 / 999 = 0. That is why px and py are tested as well.
    return x >= 0 && x <= 255 && y >= 0 && y <= 255 && px >= 0 && py < h;
}

std::vector<GraphPoint> CurvePolyline(const CurveTable& c, int w, int h) {
    std::vector<GraphPoint> points;
    points.reserve(130);
    points.push_back(CurveToGraph(0, 0, w, h));
    for (int i = 0; i <= 254; i += 2)
        points.push_back(CurveToGraph(i, c[std::size_t(i)], w, h));
    points.push_back(CurveToGraph(255, 255, w, h));
    return points;
}
