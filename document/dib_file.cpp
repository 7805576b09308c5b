// The file handle of an image: OpenForRead, OpenForWrite and CloseFile.
#include "document/dib_image.h"

#include <fcntl.h>
#include <unistd.h>

// Manages the image's single file descriptor: opening first closes one still held and leaves -1 on
// failure, while closeAfter merely tries the path, though OpenForWrite still creates or empties
// the file.
bool DIBImage::OpenForRead(bool closeAfter) {
    CloseFile();
    hFile = ::open(ioPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (hFile < 0) {
        hFile = -1;
        return false;
    }
    if (closeAfter) CloseFile();
    return true;
}

bool DIBImage::OpenForWrite(bool closeAfter) {
    CloseFile();
    hFile = ::open(ioPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (hFile < 0) {
        hFile = -1;
        return false;
    }
    if (closeAfter) CloseFile();
    return true;
}

void DIBImage::CloseFile() {
    if (hFile >= 0) ::close(hFile);
    hFile = -1;
}
