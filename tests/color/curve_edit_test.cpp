// Hand-drawn curves: the ordering rules around an edited point and the graph mapping.
#include "color/curve_edit.h"

#include <gtest/gtest.h>

namespace {

TEST(CurveEdit, OrderingAroundTheEditedPoint) {
    CurveTable c = IdentityCurve();
    SetCurvePoint(c, 100, 50, CurveOrdering::Increasing);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(c[size_t(i)], i <= 50 ? i : i <= 101 ? 50 : i) << i;

    c = IdentityCurve();
    SetCurvePoint(c, 100, 50, CurveOrdering::Decreasing);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(c[size_t(i)], i <= 99 ? 99 : 50) << i;

    c = IdentityCurve();
    SetCurvePoint(c, 100, 50, CurveOrdering::None);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(c[size_t(i)], i == 100 || i == 101 ? 50 : i) << i;

    // The last entry has no right neighbour; points outside the curve are ignored.
    c = IdentityCurve();
    SetCurvePoint(c, 255, 0, CurveOrdering::None);
    EXPECT_EQ(c[255], 0);
    EXPECT_EQ(c[254], 254);
    CurveTable before = c;
    SetCurvePoint(c, 256, 0, CurveOrdering::Increasing);
    SetCurvePoint(c, 10, -1, CurveOrdering::Increasing);
    EXPECT_EQ(c, before);

    // "Increasing" on any curve: c[1] = c[0] and the curve never falls; "Decreasing"
    // from c[255] leftwards never rises.
    CurveTable wild;
    for (int i = 0; i < 256; ++i)
        wild[size_t(i)] = int16_t((i * 97) % 256);
    c = wild;
    SetCurvePoint(c, 0, c[0], CurveOrdering::Increasing);
    EXPECT_EQ(c[1], c[0]);
    for (int i = 1; i < 256; ++i)
        ASSERT_GE(c[size_t(i)], c[size_t(i - 1)]) << i;
    c = wild;
    SetCurvePoint(c, 255, c[255], CurveOrdering::Decreasing);
    for (int i = 1; i < 256; ++i)
        ASSERT_GE(c[size_t(i - 1)], c[size_t(i)]) << i;
}

TEST(CurveEdit, GraphMapping) {
    const int w = 200, h = 150;
    GraphPoint p = CurveToGraph(0, 0, w, h);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, h - 1);
    p = CurveToGraph(255, 255, w, h);
    EXPECT_EQ(p.x, w - 1);
    EXPECT_EQ(p.y, 0);
    int x, y;
    ASSERT_TRUE(GraphToCurve(w - 1, 0, w, h, x, y));
    EXPECT_EQ(x, 255);
    EXPECT_EQ(y, 255);
    ASSERT_TRUE(GraphToCurve(0, h - 1, w, h, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(GraphToCurve(w, 10, w, h, x, y));
    EXPECT_FALSE(GraphToCurve(10, -1, w, h, x, y));
    EXPECT_FALSE(GraphToCurve(-1, 10, w, h, x, y));
    EXPECT_FALSE(GraphToCurve(10, h, w, h, x, y));
    // Curve points survive the trip to the graph and back when the graph is large.
    for (int v = 0; v < 256; v += 5) {
        GraphPoint q = CurveToGraph(v, 255 - v, 256, 256);
        ASSERT_TRUE(GraphToCurve(q.x, q.y, 256, 256, x, y));
        EXPECT_EQ(x, v);
        EXPECT_EQ(y, 255 - v);
    }
    std::vector<GraphPoint> line = CurvePolyline(IdentityCurve(), w, h);
    ASSERT_EQ(line.size(), 130u);
    EXPECT_EQ(line.front().x, 0);
    EXPECT_EQ(line.front().y, h - 1);
    EXPECT_EQ(line[128].x, 254 * (w - 1) / 255);
    EXPECT_EQ(line.back().x, w - 1);
    EXPECT_EQ(line.back().y, 0);
}

} // namespace
