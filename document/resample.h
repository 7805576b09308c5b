// Resampling a picture to a new size through a filter kernel (separable, in the
// picture's own colour values), or by the nearest-neighbour rule of Resize.
#pragma once
#include <string>

class DIBImage;

// One filter: its kernel and how far it reaches, in source pixels at scale 1. A filter
// without a kernel is the nearest-neighbour rule.
struct ResampleFilter {
    const char* name;
    double support;
    double (*kernel)(double x); // null: nearest neighbour
};

// The filter of that name (nearest, box, triangle, lanczos), or null.
const ResampleFilter* FindResampleFilter(const std::string& name);
// Their names, "a, b, c", for messages and help.
std::string ResampleFilterNames();

// Resamples `image` to width x height. The nearest rule keeps a palette; the kernels
// make a true-colour picture. False (the picture unchanged) when memory runs out or the
// busy host answers "stop".
bool ResampleImage(DIBImage& image, int width, int height, const ResampleFilter& filter);
