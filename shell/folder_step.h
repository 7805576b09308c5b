// Stepping from the document's picture to the next or previous picture of its folder,
// opening the first picture of a folder named at start-up, and the folders among the
// names of a drop or a command line.
#pragma once
#include <string>
#include <vector>

// Opens the picture after (`direction` > 0) or before (< 0) the document's file in its
// folder, in the order a file manager shows, passing over files the codecs do not
// recognise and wrapping at the ends; a changed picture is settled first, as Open does.
// Without a file to start from, or without another picture, nothing happens.
void StepToPicture(int direction);

// Whether `path` names a folder; if so, opens its first picture and returns true. A folder
// without a picture is opened by name, which reports it.
bool OpenFolderByName(const std::string& path);

// The names of a drop or of a command line with each folder replaced by its pictures, in
// the order a file manager shows, passing over files that are not pictures (its own
// files only, not those of folders inside it). A folder given alone stands for its first
// picture, as `tamso FOLDER` opens it; a folder without a picture stays as it is, so that
// opening it reports it.
std::vector<std::string> PicturesOfNames(const std::vector<std::string>& names);
