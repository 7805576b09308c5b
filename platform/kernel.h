// The non-window part of our Windows-style API: global memory blocks, the
// private-profile functions, the configuration directory, the version query and
// message boxes. Nothing here needs a display, so tamso-cli and most tests use it
// without Qt.
#pragma once
#include "platform/win_types.h"
#include <string>

// --- Global memory ---------------------------------------------------------------
// Blocks keep a lock count as on the old platform; the address never moves here, but
// callers still lock before touching the bytes. Every size is checked against the
// allocation ceiling (see SetAllocationCeiling) so that a huge request fails cleanly
// instead of being overcommitted and killed later.
HGLOBAL GlobalAlloc(UINT flags, uint64_t bytes);
HGLOBAL GlobalReAlloc(HGLOBAL block, uint64_t bytes, UINT flags);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block); // TRUE while the block stays locked
HGLOBAL GlobalFree(HGLOBAL block); // 0 on success, as on the old platform
uint64_t GlobalSize(HGLOBAL block);
UINT GlobalFlags(HGLOBAL block); // lock count in the low byte

// The largest single block the allocator hands out. By default it is derived from
// the machine's memory (physical memory less a reserve); tests may lower it.
uint64_t AllocationCeiling();
void SetAllocationCeiling(uint64_t bytes); // 0 restores the default

// The memory one picture may take: its pixel block, and the work arrays a decoder sizes
// from the file's header, which is checked against it before anything is decoded. By
// default a quarter of the machine's memory and at most 2 GiB; settable (the
// MaxImageMemory setting, tamso-cli --max-memory), never above the allocation ceiling.
uint64_t PictureMemoryCeiling();
uint64_t DefaultPictureMemoryCeiling();
void SetPictureMemoryCeiling(uint64_t bytes); // 0 restores the default

// The most that all live blocks together may take, so that a whole operation stays
// within a bound: a rotation or a resize holds the old picture and the new one at once.
// 0, the default, sets no such bound (tamso-cli sets it for --max-memory).
void SetHeldMemoryCeiling(uint64_t bytes);
// What is left under that bound for work outside the blocks (a library's own buffers);
// UINT64_MAX without a bound.
uint64_t HeldMemoryLeft();

// --- Private profile (settings files) -------------------------------------------------
// Semantics of the old platform: sections and keys are compared without regard to case,
// a missing file reads as empty, values are trimmed of surrounding blanks, integers are
// read as signed 16-bit values (digits after an optional sign; anything else stops the
// number), and a call with every argument null flushes the cache.
int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* buffer, int size, const char* file);
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                         const char* file);
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file);

// The largest private-profile file read: a real settings file is a few kilobytes; a
// bigger one is read as empty.
constexpr uint64_t kMaxProfileFileBytes = uint64_t(4) << 20;

// --- Files ---------------------------------------------------------------------------
// Pictures and settings are read only from regular files: a FIFO would block the open
// forever, a device such as /dev/zero never ends, and a folder holds no bytes.
// IsRegularFile follows links; false (errno ENOENT, EISDIR for a folder, ENXIO for other
// kinds, ...) otherwise. OpenRegularFileForReading opens without ever blocking and
// returns a descriptor, or -1 with errno set the same way.
bool IsRegularFile(const char* path);
int OpenRegularFileForReading(const char* path);
// Creates the missing folders above `file` (mode 0700); false when they cannot be made.
bool CreateFolderOf(const std::string& file);

// --- Directories and version -----------------------------------------------------
// The "Windows directory" is the user's configuration folder for the program:
// $XDG_CONFIG_HOME/tamso, else ~/.config/tamso. Only its name is given: the folder is
// made by whoever first writes a file into it (CreateFolderOf). Returns the length
// copied (without the terminator), 0 on failure.
UINT GetWindowsDirectory(char* buffer, UINT size);
void SetWindowsDirectoryOverride(const std::string& dir); // tests and --ini; "" clears

// Major version in the low byte, minor in the next (3.95 -> 0x5F03).
DWORD GetVersion();
void SetPlatformVersion(int major, int minor);

// --- Message boxes -------------------------------------------------------------------
// The owner is the window the box belongs to (may be null). The answer is one of the ID
// values. The box itself is drawn by whichever backend is installed: the desktop
// program installs a real one; without it the text goes to stderr and the default
// button answers. Tests script answers in advance and read back what was shown.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

using MessageBoxBackend = int (*)(HWND owner, const char* text, const char* caption, UINT type);
MessageBoxBackend SetMessageBoxBackend(MessageBoxBackend backend);
int DefaultMessageBoxAnswer(UINT type);
