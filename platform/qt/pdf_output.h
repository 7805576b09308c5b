// The file a PDF job is written into: a complete-or-nothing replacement of the job's file
// (platform/file_replace.h), filled through a device that checks every write, so that a
// full disk or an I/O error fails the job and leaves the old file as it was.
#pragma once
#include "platform/file_replace.h"

#include <QIODevice>

#include <string>
#include <vector>

class PdfOutput : public QIODevice {
  public:
    PdfOutput() = default;
    ~PdfOutput() override;
    PdfOutput(const PdfOutput&) = delete;
    PdfOutput& operator=(const PdfOutput&) = delete;

    // Begins the replacement of `path` and opens the device for writing; false when no
    // replacement of it can be made (not a writable regular file, no room for a file
    // beside it).
    bool Begin(const std::string& path);
    // Writes what is buffered, closes the file and renames it over the target; false,
    // with nothing replaced, when any write, the close or the rename failed.
    bool Finish();
    // Removes the temporary file.
    void Abandon();

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

  private:
    bool Flush();
    FileReplacement replacement;
    int fd = -1;
    bool failed = false;
    std::vector<char> buffer;
};
