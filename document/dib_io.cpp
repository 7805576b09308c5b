// Open and save dispatch. (AbortIo only until the dispatch lands.)
#include "document/dib_image.h"

void DIBImage::AbortIo() {}
