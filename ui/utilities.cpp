// Fitting, packed-DIB sizes, blocks, rectangles, directories and the interface lock.
#include "ui/utilities.h"
#include "platform/program_hosts.h"

#include <cmath>
#include <cstring>
#include <unistd.h>
#include <vector>


namespace {
int lockCounter = 0;
bool quitFlag = false;
int Whole(double x) { return int(std::floor(x + 0.5)); }
} // namespace

namespace {
// The side fitted first is already rounded; the other is derived from it with the
// picture's ratio a : b. When rounding the first side up pushes the other past its box,
// the first side takes one pixel less, which keeps the ratio and the box. Only a strip
// too thin to keep its ratio at one pixel is cut to the box.
void DeriveSide(int a, int b, int& first, int& second, int secondBox) {
    first = Max(1, first);
    second = Whole(double(b) * first / a);
    if (second > secondBox && first > 1) {
        --first;
        second = Whole(double(b) * first / a);
    }
    second = Min(Max(1, second), secondBox);
}
} // namespace

void FitToBox(int& w, int& h, int boxW, int boxH) {
    if (w <= 0 || h <= 0 || boxW <= 0 || boxH <= 0) return;
    int wFromH = Whole(double(w) * boxH / h);
    int hFromW = Whole(double(h) * boxW / w);
    int nw = wFromH, nh = hFromW;
    if (wFromH > boxW)
        DeriveSide(h, w, nh, nw, boxW); // the width limits
    else if (hFromW > boxH)
        DeriveSide(w, h, nw, nh, boxH); // the height limits
    w = nw;
    h = nh;
}

void ShrinkToBox(int& w, int& h, int boxW, int boxH) {
    if (w > boxW || h > boxH) FitToBox(w, h, boxW, boxH);
}

uint64_t DibRowBytes(int width, int bitCount) {
    if (width <= 0 || bitCount <= 0) return 0;
    return ((uint64_t(width) * uint64_t(bitCount) + 31) / 32) * 4;
}

int DibColorEntries(const void* header) {
    const auto* bytes = static_cast<const uint8_t*>(header);
    uint32_t size;
    std::memcpy(&size, bytes, 4);
    if (size == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        std::memcpy(&core, bytes, sizeof core);
        switch (core.bcBitCount) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
        }
    }
    BITMAPINFOHEADER info;
    std::memcpy(&info, bytes, sizeof info);
    if (info.biBitCount > 8) return 0;
    if (info.biClrUsed) return int(info.biClrUsed > 256 ? 256 : info.biClrUsed);
    switch (info.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

int DibColorTableBytes(const void* header) {
    uint32_t size;
    std::memcpy(&size, header, 4);
    return DibColorEntries(header) * (size == sizeof(BITMAPCOREHEADER) ? 3 : 4);
}

void* AllocLockedBlock(uint64_t bytes, HGLOBAL& handle) {
    handle = GlobalAlloc(GHND, bytes);
    if (!handle) return nullptr;
    void* p = GlobalLock(handle);
    if (!p) {
        GlobalFree(handle);
        handle = nullptr;
    }
    return p;
}

void FreeLockedBlock(HGLOBAL& handle) {
    if (!handle) return;
    GlobalUnlock(handle);
    GlobalFree(handle);
    handle = nullptr;
}

HGLOBAL DuplicateBlock(HGLOBAL handle) {
    if (!handle) return nullptr;
    uint64_t n = GlobalSize(handle);
    HGLOBAL copy = GlobalAlloc(GHND, n);
    if (!copy) return nullptr;
    void* dst = GlobalLock(copy);
    void* src = GlobalLock(handle);
    if (dst && src) std::memcpy(dst, src, size_t(n));
    GlobalUnlock(handle);
    GlobalUnlock(copy);
    if (!dst || !src) {
        GlobalFree(copy);
        return nullptr;
    }
    return copy;
}

bool PointInRect(const RECT& r, int x, int y) {
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}
void NormalizeRect(RECT& r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
}
int RectWidth(const RECT& r) { return std::abs(r.right - r.left) + 1; }
int RectHeight(const RECT& r) { return std::abs(r.bottom - r.top) + 1; }
void SplitPoint(LPARAM value, int& x, int& y) {
    x = int16_t(uint16_t(uintptr_t(value) & 0xFFFF));
    y = int16_t(uint16_t((uintptr_t(value) >> 16) & 0xFFFF));
}

void StripTrailing(std::string& s, char ch) {
    while (!s.empty() && s.back() == ch) s.pop_back();
}
void StripTrailing(char* s, char ch) {
    size_t n = std::strlen(s);
    while (n > 0 && s[n - 1] == ch) s[--n] = 0;
}

bool CurrentDirectory(std::string& out) {
    // No drive letters here: the working directory as the system reports it.
    std::vector<char> buf(4096);
    if (!getcwd(buf.data(), buf.size())) return false;
    out = buf.data();
    return true;
}

void ChangeDirectory(const std::string& path) {
    if (!path.empty() && chdir(path.c_str()) != 0) {
        // A folder that vanished keeps the current one; nothing to report here.
    }
}

void LockInterface() {
    ++lockCounter;
    if (lockCounter == 1) Windows().InterfaceHeld(true);
}
void UnlockInterface() {
    --lockCounter;
    if (lockCounter == 0) Windows().InterfaceHeld(false);
}
bool InterfaceFree() { return lockCounter == 0; }
int InterfaceLockCount() { return lockCounter; }
void ResetInterfaceLock() {
    lockCounter = 0;
    Windows().InterfaceHeld(false);
}
void RequestQuit() {
    Windows().InterfaceHeld(true);
    quitFlag = true;
}
bool QuitRequested() { return quitFlag; }
void ResetQuitFlag() { quitFlag = false; }
