// One call of a codec: the picture, the file, the reporter and the cancel flag.
//
// Every probe, read, preview and write takes a CodecRun and keeps all its working state
// in it or in its own frame, so that any number of runs can work at once on different
// pictures. A codec never opens a window: what it has to say (a warning, an OK/Cancel
// question, progress, a caption) goes to the run's reporter. The program decides what
// the user sees: the desktop shows the text in its message box, tamso-cli prints it, a
// batch worker hands it to the calling thread to be shown in list order.
#pragma once
#include "platform/win_types.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

class DIBImage;

// What a run tells the program and what it asks. The calls come from the thread that
// runs the codec.
class CodecReporter {
  public:
    virtual ~CodecReporter() = default;
    // A warning box's text ("Not enough memory !" included).
    virtual void Warn(const std::string& text) = 0;
    // A question with OK and Cancel, or with Yes and No; true: OK or Yes.
    enum class Buttons { OkCancel, YesNo };
    virtual bool Ask(const std::string& text, Buttons buttons) = 0;
    virtual void BeginProgress() = 0;
    virtual void EndProgress() = 0;
    // false: stop.
    virtual bool Progress(long long done, long long total) = 0;
    // Lets the user act between rows; false: stop.
    virtual bool Poll() = 0;
    // A line for the window title while a run takes long (the JPEG reader's scans).
    virtual void Caption(const std::string& text) = 0;
};

// The reporter Load, Save and the convenience entry points use: the one the program
// installed, or (none installed) message boxes through the platform's message-box
// dispatch and progress through the busy host.
CodecReporter& ProgramReporter();
// The program installs its reporter once at start-up; null restores the default.
void InstallCodecReporter(CodecReporter* reporter);

// The default reporter: message boxes (base/message_boxes.h) and the busy host.
class BoxReporter : public CodecReporter {
  public:
    void Warn(const std::string& text) override;
    bool Ask(const std::string& text, Buttons buttons) override;
    void BeginProgress() override;
    void EndProgress() override;
    bool Progress(long long done, long long total) override;
    bool Poll() override;
    void Caption(const std::string&) override {}
};

enum class CodecMode { Probe, Read, Preview, Write };

// Where a read hands on its rows band by band instead of keeping the whole picture, for
// a caller that writes as it reads. A reader that can (JPEG, PNM) then holds one band at
// a time: its picture is `BandRows()` rows high and is filled again for every band; the
// others read the whole picture as always and never call the sink.
class RowSink {
  public:
    virtual ~RowSink() = default;
    // Rows first .. first + count - 1 of a picture `height` rows high stand in rows
    // 0 .. count - 1 of `band` (top-down); false: stop the read.
    virtual bool Rows(DIBImage& band, int first, int count, int height) = 0;
};

class CodecRun {
  public:
    // `path` is the file the codec opens (a temporary file beside the target while a
    // save runs); `name` is the name messages show.
    CodecRun(DIBImage& image, CodecMode mode, const std::string& path, const std::string& name,
             CodecReporter& reporter);
    ~CodecRun();
    CodecRun(const CodecRun&) = delete;
    CodecRun& operator=(const CodecRun&) = delete;

    DIBImage& Image() const { return image; }
    CodecMode Mode() const { return mode; }
    const char* Path() const { return path.c_str(); }
    const std::string& Name() const { return name; }
    // A preview reads the dispatch's stream when the codec takes it (else null).
    FILE* Stream() const { return stream; }
    void SetStream(FILE* s) { stream = s; }

    // --- To the reporter ---
    // Each message is also kept as the run's status text (the last one wins).
    void Warn(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void WarnText(const std::string& text);
    void OutOfMemory();
    // OK/Cancel, and Yes/No: true for OK or Yes.
    bool Ask(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool AskYesNo(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void BeginProgress() { reporter.BeginProgress(); }
    void EndProgress() { reporter.EndProgress(); }
    // false: stop (the reporter said so, or the run was cancelled).
    bool Step(long long done, long long total);
    bool Poll();
    void Caption(const char* text) { reporter.Caption(text); }
    // The text of the last message (empty when none was given).
    const std::string& Message() const { return message; }

    // --- Cancel: any thread may ask; the codec stops at its next step or poll. ---
    void Cancel() { cancelled.store(true, std::memory_order_relaxed); }
    bool Cancelled() const { return cancelled.load(std::memory_order_relaxed); }

    // --- A read at a reduced scale: 1/denominator (1, 2, 4 or 8) where the format can
    // decode so (JPEG); 0, the loading options' own scale. ---
    void SetReadScale(int denominator) { readScale = denominator; }
    int ReadScale() const { return readScale; }

    // --- The threads a decoder may take for this picture (JPEG's bands of restart
    // intervals); 0: every CPU of the process. Runs on workers beside each other set
    // their share. ---
    void SetDecodeThreads(int threads) { decodeThreads = threads; }
    int DecodeThreads() const { return decodeThreads; }

    // --- Rows handed on band by band (see RowSink); none: the whole picture ---
    void SetRowSink(RowSink* sink, int bandRows) {
        rowSink = sink;
        sinkBandRows = bandRows > 0 ? bandRows : 1;
    }
    RowSink* Sink() const { return rowSink; }
    int BandRows() const { return sinkBandRows; }

    // --- A row buffer for the codec (width pixels, plus 16 spare bytes) ---
    bool AllocRowBuffer(int width, bool trueColor);
    void FreeRowBuffer();
    uint8_t* RowBuffer() const { return rowBuffer; }

  private:
    DIBImage& image;
    CodecMode mode;
    std::string path, name;
    CodecReporter& reporter;
    FILE* stream = nullptr;
    std::string message;
    std::atomic<bool> cancelled{false};
    int readScale = 0;
    int decodeThreads = 0;
    RowSink* rowSink = nullptr;
    int sinkBandRows = 1;
    HGLOBAL rowHandle = nullptr;
    uint8_t* rowBuffer = nullptr;
};

// Runs `entry` once on `image` over image.FileName() with the program's reporter: the
// codecs' convenience entry points for tests, fuzzers and benches.
bool RunCodecOn(DIBImage& image, CodecMode mode, bool (*entry)(CodecRun&));
int ProbeCodecOn(DIBImage& image, int (*probe)(CodecRun&));
int PreviewCodecOn(DIBImage& image, FILE* stream, int boxWidth, int boxHeight,
                   int (*preview)(CodecRun&, int, int));
