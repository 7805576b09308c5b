// The scale at which a view shows a picture, as an exact fraction, and the mapping
// between picture pixels and view pixels it implies. View pixel v shows the picture pixel
// its left (top) edge lies in, ToPicture(v); the view pixels that show picture pixel p
// are [ToView(p), ToView(p + 1)). The rounding is the same on every side of the picture
// and at every scroll position, so what is drawn, the frame around an area and the mouse
// agree.
#pragma once
#include <cstdint>
#include <string>

struct ViewScale {
    int num = 1, den = 1; // view pixels per picture pixel: num / den, both > 0, reduced

    bool IsUnit() const { return num == den; }
    bool Enlarges() const { return num > den; }
    bool Reduces() const { return num < den; }
    double Factor() const { return double(num) / double(den); }
    bool operator==(const ViewScale& o) const { return num == o.num && den == o.den; }
    bool operator!=(const ViewScale& o) const { return !(*this == o); }
};

// num / den reduced, clamped to the steps' range (1/16 ... 16); nonsense gives 1:1.
ViewScale MakeViewScale(int64_t num, int64_t den);

// The first view pixel that shows picture pixel p (p * num / den rounded up).
int64_t ToView(int64_t p, ViewScale s);
// The picture pixel that view pixel v shows (v * den / num rounded down).
int64_t ToPicture(int64_t v, ViewScale s);
// A picture length in view pixels (ToView(length)); a picture of at least one pixel keeps
// at least one.
int ScaledLength(int length, ViewScale s);

// The steps the zoom keys go through: 1/16 ... 1/2, 2/3, 1, 3/2, 2 ... 16.
// The next step above (direction > 0) or below (direction < 0) `from`, which need not
// be a step itself; `from` again at either end.
ViewScale NextZoomStep(ViewScale from, int direction);
// The largest scale, never above 1:1, at which a picture of width x height fits into a
// box of boxWidth x boxHeight; 1:1 for an empty picture or box.
ViewScale FitScale(int width, int height, int boxWidth, int boxHeight);

// "50%", "150%", "66.7%": the scale as the title shows it (one decimal when it is not a
// whole percentage).
std::string ZoomPercentText(ViewScale s);
