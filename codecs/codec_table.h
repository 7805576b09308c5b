// The codecs as one table: every file format is one row, in the order files are
// recognised. The open, save, preview and abort dispatch (document/dispatch*.cpp) and the
// type names only walk this table, so a new format is one new row.
#pragma once
#include "codecs/codec_common.h"

// How a row's preview reader gets the file.
enum class PreviewInput {
    SharedStream, // reads the dispatch's stream (the run's Stream), rewound for it
    OwnFile,      // opens the run's path itself (the run has no stream)
};

struct CodecEntry {
    // The type codes of the family and the names shown for them (a family without a
    // second variant repeats its first).
    int types[2];
    const char* names[2];
    // Recognition as Load uses it, and as ProbeFile uses it when that also needs the
    // picture's size (null: the same probe).
    int (*probe)(CodecRun&);
    int (*probeWithSize)(CodecRun&);
    bool (*read)(CodecRun&);
    int (*readPreview)(CodecRun&, int boxWidth, int boxHeight);
    PreviewInput previewInput;
    // Previews are tried in this rank, lowest first (formats without a signature last).
    int previewRank;
    bool (*write)(CodecRun&);
    // The picture read would make, from the header alone, after a probe of the run's
    // image (which holds the page to read); null, or false, where only a read can tell.
    bool (*describe)(CodecRun&, HeaderFacts&);
    // Formats of several pictures in a file: how many it holds, counted without decoding
    // any (0 when the file cannot tell), and what one is called ("page", "frame").
    // Null for the formats of one picture.
    int (*countPages)(CodecRun&) = nullptr;
    const char* pageNoun = nullptr;

    bool Handles(int type) const { return type != kTypeUnknown && (type == types[0] || type == types[1]); }
};

// The rows in recognition order (JPEG, GIF, BMP, PCX, PNM, TIFF, Targa, PNG, WebP).
const CodecEntry* CodecsBegin();
const CodecEntry* CodecsEnd();
// The row of a type code, or null.
const CodecEntry* FindCodec(int type);
// "page" or "frame" for the formats of several pictures, null for the others.
const char* PageNounOf(int type);
