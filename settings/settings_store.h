// The settings file tamso.ini: where it is, reading and writing it completely, the
// keys written at every exit, the defaults, and the three user lists that their dialogs
// read and write on demand.
#pragma once
#include <string>

// Markers of the [Tamso for Windows] header; a file with other texts is not ours.
extern const char* const kSettingsAuthor;
extern const char* const kSettingsCopyright;
extern const char* const kSettingsVersion;

// The configuration folder's "tamso.ini" (or the file named by SetSettingsFile).
// Only when no configuration folder can be determined at all (no HOME) is it the
// bare name in the current folder.
std::string LocateSettingsFile();
// Names another settings file for every later access ("" returns to the default).
void SetSettingsFile(const std::string& path);

// Before the window layer starts: InterfaceScale and ScaleFromScreenDpi from [Options]
// (the defaults stay when the file is missing or not ours).
void ReadInterfaceScaleSettings();

// Start-up, before anything else: CTL3D32 and CTL3DV2 from [Options].
void ReadCtl3dNames();

// Every value to its default, then [Options] from the file. A missing file, or one
// whose header markers differ, is replaced by a file of defaults; a foreign file is
// first kept as "tamso.ini.bak". The lists stay at their defaults.
void LoadAllSettings();
// For tools: reads the settings from `iniPath` and uses that file from now on, but
// never writes. False (defaults in memory) when the file is missing or not ours.
bool LoadSettingsFrom(const std::string& iniPath);
// Why a settings file cannot be read: "" when it can (a regular file of ours, of a size
// a settings file has); otherwise a short reason for a message.
std::string SettingsFileProblem(const std::string& path);

// Hands MaxImageMemory (MiB; 0 = the default) to the platform's picture memory ceiling.
// The loads and SetDefaultSettings call it.
void ApplyMemorySettings();

// Rewrites the whole file: the lists as last stored by their dialogs (unless
// `replace`), every [Options] key, the styles and the lists. The new content is built
// beside the file and renamed over it, so a failure leaves the old file whole.
// Returns false when nothing could be written (callers need not report it).
bool SaveAllSettings(bool replace = false);
// The header and the first seventeen [Options] keys, written into the existing file.
bool SaveInterfaceSettings();
// PrintPdfFile alone, written into the existing file when it is chosen.
bool SavePrintPdfFile();

// "&Default!" (full = false) keeps the dialog offsets, the toolbar state and the
// lists; Load all uses full = true. OpenType, SaveType and the library names are kept.
// The quantizing defaults follow displayClass.
void SetDefaultSettings(bool full);

// Empty becomes "./"; otherwise trailing '/' are removed and exactly one is appended.
void SetTmpPath(const std::string& path);

// [Functions], [Filters], [One keystroke retouch]. The loaders correct values out of
// range; a file without any [Filters] entry keeps the filter list in memory.
void LoadFunctionList();
bool SaveFunctionList();
void LoadFilters();
bool SaveFilters();
void LoadMacroSets();
bool SaveMacroSets();
// The filter list as the file holds it: loads it unless it has been read since start-up
// or the last Load all (a macro's "Image filter" must not use the built-in list).
void EnsureFiltersLoaded();
bool FiltersLoaded();

// The same operations on a named file (tests and tools).
void LoadFunctionListFrom(const char* file);
bool SaveFunctionListTo(const char* file);
void LoadFiltersFrom(const char* file);
bool SaveFiltersTo(const char* file);
void LoadMacroSetsFrom(const char* file);
bool SaveMacroSetsTo(const char* file);

// Which offset pair a dialog uses when it opens and moves (by dialog resource number).
enum class DialogOffsets { None, Small, Big };
DialogOffsets DialogOffsetsFor(int dialogId);
int& DialogOffsetX(DialogOffsets which); // DlgX or BigDlgX
int& DialogOffsetY(DialogOffsets which); // DlgY or BigDlgY

// Load all hands ThickAreaFrame to the selection area through the setting effects host
// (platform/program_hosts.h). The wait cursor around file accesses comes from the busy
// host.
