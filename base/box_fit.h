// Fitting a picture's size into a box, keeping its ratio.
#pragma once

// Enlarges or reduces w x h to the largest size inside boxW x boxH with the same ratio.
void FitToBox(int& w, int& h, int boxW, int boxH);
// The same, only for a size that does not fit already (never enlarges).
void ShrinkToBox(int& w, int& h, int boxW, int boxH);
