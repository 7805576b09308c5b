// Rectangles and points (image rectangles are inclusive).
#pragma once
#include "platform/win_types.h"

bool PointInRect(const RECT& r, int x, int y);
void NormalizeRect(RECT& r);
int RectWidth(const RECT& r);
int RectHeight(const RECT& r);
// The signed x and y packed into a mouse message's lParam.
void SplitPoint(LPARAM value, int& x, int& y);
inline int Min(int a, int b) { return a < b ? a : b; }
inline int Max(int a, int b) { return a > b ? a : b; }
