// The open and save dispatch for one run, without what only the document needs (the
// interface lock, the resize-on-load, the palette): what DIBImage::Load and Save are
// built on, and what batch workers call on pictures of their own, on any thread.
#pragma once
#include "document/codec_run.h"

// Recognises run.Path() and reads it into run.Image() with the codec of its type (the
// picture is cleared first and takes the type). False when nothing was read; every
// message has gone to the run's reporter, word for word as the document shows it.
bool ReadPictureFile(CodecRun& run);

// Writes run.Image() as `type` into run.Path() (the caller decides which file that is
// and whether it replaces another). False after a message to the run's reporter.
bool WritePictureFile(CodecRun& run, int type);
