// Stepping from the document's picture to the next or previous picture of its folder, and
// opening the first picture of a folder named at start-up.
#pragma once
#include <string>

// Opens the picture after (`direction` > 0) or before (< 0) the document's file in its
// folder, in the order a file manager shows, passing over files the codecs do not
// recognise and wrapping at the ends; a changed picture is settled first, as Open does.
// Without a file to start from, or without another picture, nothing happens.
void StepToPicture(int direction);

// Whether `path` names a folder; if so, opens its first picture and returns true. A folder
// without a picture is opened by name, which reports it.
bool OpenFolderByName(const std::string& path);
