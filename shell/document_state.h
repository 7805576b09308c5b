// The state of the document beside its picture: the path of its file ("UNTITLED" when
// it has none), the name shown in the title, the path Reopen uses, the modified flag
// and the directory the file dialogs start in.
//
// Paths keep their case (the file system is case-sensitive), and so does the shown
// name: two files that differ only in case are shown apart. Every path that enters the program is made absolute at once, so that a
// later change of the current directory never makes it name another file.
#pragma once
#include <string>

constexpr const char* kUntitled = "UNTITLED";

const std::string& DocumentPath();
void SetDocumentPath(const std::string& path); // also sets the display name
void SetDocumentUntitled();
bool DocumentUntitled(); // compared without regard to case
const std::string& DisplayName();

const std::string& ReopenPath();
void SetReopenPath(const std::string& path);

bool DocumentModified();
void SetDocumentModified(bool modified);
// How many times the document was marked modified: each mark is a change of the
// picture (the history of states counts them).
unsigned DocumentChangeCount();

const std::string& FileDirectory();
void SetFileDirectory(const std::string& dir);
void SetFileDirectoryFrom(const std::string& path); // the directory part of a path

// Open filter index (1 ... 11, setting OpenType) for a file type code just loaded.
int OpenFilterIndexForType(int fileType);

// Name and extension of a path as on disk, for titles and progress.
std::string ShownFileName(const std::string& path);
// The directory part of a path, without the trailing '/' ("/" stays "/"); "" for a bare
// name.
std::string DirectoryOf(const std::string& path);
// `path` made absolute against `base` (the current directory when base is empty);
// "." and ".." components are left as they are.
std::string AbsolutePath(const std::string& path, const std::string& base = "");

// Back to the state at start-up (tests).
void ResetDocumentState();
