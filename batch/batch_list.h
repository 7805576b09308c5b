// The file list of a batch run: the names handed over by the Multiple File Open dialog
// or the command line, the position of the run, and the destinations that read it.
//
// Without an active list the names come from the drop that started the run; the shell
// hands the dropped names over through SetDropSource before the run.
#pragma once
#include <string>
#include <vector>

// Destinations (also the values of the DropTo setting).
enum BatchDestination {
    kDropToSlideshow = 111,
    kDropToCompress = 112,
    kDropToPrinter = 113,
    kDropToContactSheet = 114,
};
// The word of the drop question ("Are you sure you want to drop to %s?"); null for the
// slideshow, which is never asked, and for unknown codes.
const char* DestinationWord(int destination);
// Dialog 58's destination radios (111 slideshow, 112 contact sheet, 113 batch
// compression, 114 printer) and the destination each gives.
int DestinationFromRadio(int radioId);

struct FileList {
    std::vector<std::string> names;
    int capacity = 0;
    bool active = false;
    int savedDropTo = 0;
};
extern FileList fileList;

// Number of files of the current run and the 0-based index of the file in work.
extern int batchCount;
extern int batchIndex;

// Saves DropTo, ends any previous list, makes room for `count` names and sets DropTo to
// `destination`. False (nothing changed) when the room cannot be had.
bool FileListBegin(int count, int destination);
// Stores a copy of `name`; when the list is full ends it and returns false.
bool FileListAdd(const std::string& name);
// Frees the names, restores DropTo and makes the list inactive.
void FileListEnd();

// The names of a drop, already local paths; used while no list is active.
void SetDropSource(const std::vector<std::string>* names);

// index -1: the number of names; an index past the end: 0 and `name` empty; otherwise
// the name at `index` and its length in bytes.
int GetBatchFile(int index, std::string& name);
// Every name of the run, in order.
std::vector<std::string> BatchFileNames();

// A name made absolute against `base` (a directory), or against the current directory
// when `base` is empty. Absolute names and "" come back unchanged; "." and ".." parts
// are kept as they are (the file system resolves them).
std::string MakeAbsoluteName(const std::string& name, const std::string& base = "");
