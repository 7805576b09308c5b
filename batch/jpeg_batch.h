// Batch compression: every file of a batch run written again as a JPEG file beside it
// (the target naming of JpegTargetName), with the JPEG quality, grayscale and entropy
// settings, each picture loaded at full size and colour whatever the loading options.
//
// The machine's cores share the work, one file per worker: JPEG and binary PPM sources
// are decoded, and every picture is compressed, on worker threads with their own
// library objects and buffers. Other formats (and any source a worker cannot decode
// cleanly) are read by their codecs on the calling thread: those keep process-wide
// state (the readers' sessions, the GIF coder, the quantizer) and report through the
// busy state. Messages, the question of a damaged file and the replacement of each target
// happen on the calling thread in list order, so the run reads as one file after the
// other: a later file never appears before an earlier one, and when two sources share a
// target the later one wins.
//
// Sources are never lost: a target is replaced only by a complete file (written beside
// it and renamed); a file that cannot be read or written is reported and the run goes
// on with the next.
#pragma once
#include <string>
#include <vector>

class DIBImage;

// The name a source is written to: a ".jpg" source (in any case) is its own target;
// otherwise the extension of the file name (after its last '.', a leading dot does not
// count) is replaced by ".jpg", or ".jpg" is appended.
std::string JpegTargetName(const std::string& source);

struct CompressOutcome {
    std::string source, target;
    bool written = false;
};

struct CompressOptions {
    int workers = 0;            // 0: one per core
    DIBImage* document = nullptr; // loaded with the last picture written
};

// Runs over names[0 .. n-1] (batchIndex follows the file in work); true when every file
// was written. Stops after the file in work when the sequence is cancelled.
bool CompressFiles(const std::vector<std::string>& names, const CompressOptions& options,
                   std::vector<CompressOutcome>* outcomes = nullptr);

// The destination of the batch run: the names of GetBatchFile.
void CompressBatch();
