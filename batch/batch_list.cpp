// The file list of a batch run and the names of a drop.
#include "batch/batch_list.h"

#include "base/directories.h"
#include "settings/settings.h"

#include <new>

FileList fileList;
int batchCount = 0;
int batchIndex = 0;

namespace {
// Borrowed, not copied: the vector must outlive every read made while no list is active.
const std::vector<std::string>* dropNames = nullptr;

struct DestinationEntry {
    int code;
    int radio;
    const char* word;
};
// One row per destination: its code, dialog 58's radio that chooses it, the drop word.
constexpr DestinationEntry kDestinations[] = {
    {kDropToSlideshow, 111, nullptr},
    {kDropToContactSheet, 112, "Contact Sheet"},
    {kDropToCompress, 113, "Compress"},
    {kDropToPrinter, 114, "Printer"},
};
} // namespace

const char* DestinationWord(int destination) {
    for (const DestinationEntry& d : kDestinations)
        if (d.code == destination) return d.word;
    return nullptr;
}

// Radio ids and destination codes share the same numbers with different meanings: radio 112 gives
// kDropToContactSheet, which is 114, while code 112 is kDropToCompress. An unknown radio falls
// back to the slideshow.
int DestinationFromRadio(int radioId) {
    for (const DestinationEntry& d : kDestinations)
        if (d.radio == radioId) return d.code;
    return kDropToSlideshow;
}

bool FileListBegin(int count, int destination) {
    if (count < 0) return false;
    const int saved = settings.DropTo;
    FileListEnd();
    try {
        fileList.names.reserve(size_t(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    fileList.savedDropTo = saved;
    // The limit is the count asked for, as reserve may give the vector more room than that.
    fileList.capacity = count;
    fileList.active = true;
    settings.DropTo = destination;
    return true;
}

bool FileListAdd(const std::string& name) {
    if (!fileList.active) return false;
    // With a capacity of 2, the third name ends the list: the two stored names are dropped as well
    // and DropTo is restored.
    if (int(fileList.names.size()) >= fileList.capacity) {
        FileListEnd();
        return false;
    }
    try {
        fileList.names.push_back(name);
    } catch (const std::bad_alloc&) {
        FileListEnd();
        return false;
    }
    return true;
}

void FileListEnd() {
    // Restored only while a list is active, so a repeated call does not overwrite DropTo with an
    // old value.
    if (fileList.active) settings.DropTo = fileList.savedDropTo;
    fileList.names.clear();
    fileList.names.shrink_to_fit();
    fileList.capacity = 0;
    fileList.active = false;
}

void SetDropSource(const std::vector<std::string>* names) { dropNames = names; }

int GetBatchFile(int index, std::string& name) {
    name.clear();
    // An active list hides the drop even when it holds no names yet.
    const std::vector<std::string>* names = fileList.active ? &fileList.names : dropNames;
    const int count = names ? int(names->size()) : 0;
    if (index == -1) return count;
    // A stored empty name also returns 0, so the result alone does not tell it from a bad index.
    if (index < 0 || index >= count) return 0;
    name = (*names)[size_t(index)];
    return int(name.size());
}

std::vector<std::string> BatchFileNames() {
    std::string name;
    const int count = GetBatchFile(-1, name);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        GetBatchFile(i, name);
        names.push_back(name);
    }
    return names;
}

std::string MakeAbsoluteName(const std::string& name, const std::string& base) {
    if (name.empty() || name[0] == '/') return name;
    std::string dir = base;
    // Without a readable current directory the name stays relative.
    if (dir.empty() && !CurrentDirectory(dir)) return name;
    // Avoids a doubled separator: "/a/" and "b" give "/a/b", and a base of "/" becomes empty and
    // gives "/b".
    StripTrailing(dir, '/');
    return dir + "/" + name;
}
