// The picture files of one folder in the order a file manager shows them, and the next or
// previous picture of a file, for stepping through a folder one picture at a time.
//
// A FolderWalk lists its folder once and keeps the list until the folder changes (a file
// added, deleted or renamed changes the folder's modification time), so a step costs one
// stat of the folder and a binary search, however many files the folder holds.
#pragma once
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Natural order without regard to case: runs of digits compare by their value ("img2"
// before "img10"), ASCII letters without case. Negative, 0 or positive; 0 only for names
// that differ in case or in leading zeros alone (or not at all).
int CompareNaturally(std::string_view a, std::string_view b);
// The order of a listing: natural order, and names CompareNaturally holds equal in byte
// order, so that "CAMERA.JPG" and "camera.jpg" both have a place of their own.
bool NaturallyBefore(std::string_view a, std::string_view b);

// Whether the name's extension is one of the Open dialog's picture types (any case).
bool HasPictureExtension(const std::string& name);
// Whether the codec table recognises the file as a picture it reads (no message shown).
bool ProbesAsPicture(const std::string& path);

// Decides whether a listed file is opened or passed over, given its path.
using PictureCheck = std::function<bool(const std::string& path)>;

class FolderWalk {
public:
    // Lists `folder` ("" is the current folder) unless the list of it is still valid.
    // False when the folder cannot be read (the list is then empty).
    bool Refresh(const std::string& folder);

    // The picture after (`direction` > 0) or before (< 0) the file `path` in its folder,
    // wrapping at the ends, passing over names `check` refuses. `path` need not be listed
    // (a file deleted since, a file with another extension): the step starts from where
    // its name would stand. "" when the folder holds no other picture. The answer is the
    // folder part of `path` followed by the name exactly as on disk.
    std::string Step(const std::string& path, int direction, const PictureCheck& check);
    // The first picture of `folder` that `check` accepts; "" when there is none.
    std::string First(const std::string& folder, const PictureCheck& check);

    // The listed names (no folder part) in order, and how many listings were made.
    const std::vector<std::string>& Names() const { return names; }
    int Listings() const { return listings; }

private:
    bool Unchanged(const std::string& folder) const;

    std::string listed;              // the folder as given to Refresh
    std::vector<std::string> names;  // the pictures' names, NaturallyBefore's order
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    // The folder changed too shortly before it was listed: a change within the same tick
    // of the file system's clock would leave its time as it is, so the next call lists
    // it again.
    bool recent = true;
    bool valid = false;
    int listings = 0;
};
