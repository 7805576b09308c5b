// The main window's title: the product caption without a picture, otherwise the
// display name, the size and the colours of the picture. A file of several pages or
// frames adds which one is shown after the name, "(page 1 of 5)": always in sight,
// and nothing to dismiss on every open (a note box would stop a slideshow at each
// such file).
#pragma once
#include <string>

// numColors 0 means true colour; pageNote from FormatPageNote (empty: none).
std::string FormatWindowTitle(bool hasImage, const std::string& displayName, int width, int height,
                              int numColors, const std::string& pageNote = "");
// "(page 2 of 5)" for page index 1 of five; empty for one page or a null noun.
std::string FormatPageNote(const char* noun, int page, int pages);
// The progress title of long operations ("%s-%02d%%").
std::string FormatProgressTitle(const std::string& busyName, int percent);

// Sets the title from currentImage and the document state.
void UpdateTitle();
