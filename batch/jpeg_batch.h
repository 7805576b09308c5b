// Batch compression: every file of a batch run written again as a JPEG file beside it
// (the target naming of JpegTargetName), with the JPEG quality, grayscale and entropy
// settings, each picture loaded at full size and colour whatever the loading options.
//
// The processors of the process share the work, one file per worker: each worker reads
// its source, whatever its format, with the codec table's reader and writes it with the
// JPEG writer, through runs of its own (document/codec_run.h): band by band as the
// JPEG and PNM readers hand their rows on, else from a picture of its own.
// What the readers say and ask waits for the calling thread: messages, the question of
// a damaged file and the replacement of each target happen there in list order, so the
// run reads as one file after the other: a later file never appears before an earlier
// one, and when two sources share a target the later one wins.
//
// Sources are never lost: a target is replaced only by a complete file (written beside
// it and renamed); a file that cannot be read or written is reported and the run goes
// on with the next.
#pragma once
#include <string>
#include <vector>

// The name a source is written to: a ".jpg" source (in any case) is its own target;
// otherwise the extension of the file name (after its last '.', a leading dot does not
// count) is replaced by ".jpg", or ".jpg" is appended.
std::string JpegTargetName(const std::string& source);
// The target of a source in a run with these options.
std::string JpegTargetOf(const std::string& source, const std::string& outputDir);

struct CompressOutcome {
    std::string source, target;
    bool written = false;
    bool kept = false; // the target was there already and keepExisting held it
};

class DIBImage;

struct CompressOptions {
    int workers = 0; // 0: one per processor of the process's affinity
    // When set, the last file written is read into this picture (the desktop's document).
    DIBImage* keepLastIn = nullptr;
    // When set, every target is this folder (which exists) and the source's target name
    // (JpegTargetName) without its folder, instead of the file beside the source.
    std::string outputDir;
    // A target that exists already, or that an earlier file of the run writes, is kept:
    // its source is not even read.
    bool keepExisting = false;
};

// Runs over names[0 .. n-1] (batchIndex follows the file in work); true when every file
// was written. Stops after the file in work when the sequence is cancelled.
bool CompressFiles(const std::vector<std::string>& names, const CompressOptions& options,
                   std::vector<CompressOutcome>* outcomes = nullptr);
