// The rule of the Slideshow Options' delay box, without windows.
#pragma once
#include <string>

constexpr int kSlideDelayMax = 32767;

// The text of the delay box as an unsigned number of seconds, 0 ... 32767; false for
// anything else (a sign, letters, an empty box, a larger number).
bool ParseSlideDelay(const std::string& text, int& seconds);
