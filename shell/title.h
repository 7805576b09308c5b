// The main window's title: the product caption without a picture, otherwise the
// display name, the size and the colours of the picture.
#pragma once
#include <string>

// numColors 0 means true colour.
std::string FormatWindowTitle(bool hasImage, const std::string& displayName, int width, int height,
                              int numColors);
// The progress title of long operations ("%s-%02d%%").
std::string FormatProgressTitle(const std::string& busyName, int percent);

// Sets the title from currentImage and the document state.
void UpdateTitle();
