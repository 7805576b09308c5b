// The picture the tests of the modules below the shell hand to the commands and
// dialogs they run (the desktop hands its document's picture).
#pragma once
#include "document/dib_image.h"

inline DIBImage testPicture;
