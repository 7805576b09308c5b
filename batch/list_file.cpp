// List files and folder listings.
#include "batch/list_file.h"

#include "base/message_boxes.h"
#include "batch/batch_list.h"
#include "batch/safe_replace.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>

namespace {
// Turns list files and folders into lists of names and back. SaveNamesToFile joins the names in
// memory and leaves the disk work to ReplaceFileWith, while LoadNamesFromFile reads byte by byte,
// so that its two limits can stop it anywhere. ListFolder reads a folder once, sorts files and
// folders apart and uses MatchesPattern to filter the files alone. The functions share no state,
// and the list file functions report their own failures by message, while ListFolder only returns
// false.
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

char Fold(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool Match(const char* n, const char* p) {
    // Iterative match with one backtracking point per '*'.
    const char *star = nullptr, *resume = nullptr;
    while (*n) {
        if (*p == '*') {
            star = p++;
            resume = n;
        } else if (*p == '?' || (*p && Fold(*p) == Fold(*n))) {
            ++p;
            ++n;
        } else if (star) {
            // The last '*' takes one more character and matching restarts behind it. Example:
            // "aab" against "*ab" fails at the second 'a', resume moves to it, and "ab" then
            // matches to the end.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    return *p == 0;
}
} // namespace

// Cuts the pattern at each ';' and stops at the first piece that matches: "*.jpg;*.jpeg" gives the
// pieces at 0 and 6, then start becomes 13, past the size of 12, and the loop ends.
bool MatchesPattern(const std::string& name, const std::string& pattern) {
    // One pattern or several joined by ';' ("*.jpg;*.jpeg").
    size_t start = 0;
    while (start <= pattern.size()) {
        size_t end = pattern.find(';', start);
        if (end == std::string::npos) end = pattern.size();
        std::string one = pattern.substr(start, end - start);
        // "*.*" is compared as text because Match would insist on a dot. Empty pieces match
        // nothing.
        if (one == "*.*" || (!one.empty() && Match(name.c_str(), one.c_str()))) return true;
        start = end + 1;
    }
    return false;
}

bool SaveNamesToFile(const std::string& path, const std::vector<std::string>& names) {
    std::string bytes;
    for (const std::string& name : names) {
        bytes += name;
        bytes += '\n';
    }
    switch (ReplaceFileWith(path, bytes.data(), bytes.size())) {
    case ReplaceResult::Ok:
        return true;
    case ReplaceResult::CannotCreate:
        ShowWarning("Error creating: %s !", path.c_str());
        return false;
    default:
        ShowWarning("Error writing: %s !", path.c_str());
        return false;
    }
}

bool LoadNamesFromFile(const std::string& path, std::vector<std::string>& names, size_t room) {
    struct stat st {};
    FILE* f = nullptr;
    // The kind is checked before opening, since opening a pipe could block.
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) f = std::fopen(path.c_str(), "rb");
    if (!f) {
        ShowWarning("Error opening: %s !", path.c_str());
        return false;
    }
    const std::string base = MakeAbsoluteName(FolderOf(path).empty() ? "." : FolderOf(path));
    std::string line;
    bool pending = false;
    size_t loaded = 0, bytes = 0;
    auto finish = [&]() {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        names.push_back(MakeAbsoluteName(line, base));
        line.clear();
        pending = false;
        ++loaded;
    };
    // A line cut by the byte limit is left out with the rest.
    bool cut = false;
    for (int c; (c = std::fgetc(f)) != EOF;) {
        // The limits are tested only once a further byte has been read, so a file with exactly
        // `room` names ends without the message.
        if (loaded >= room || ++bytes > kListFileByteLimit) {
            cut = true;
            break;
        }
        if (c == '\n') {
            finish();
        } else {
            line += char(c);
            pending = true;
        }
    }
    // A last line without a line feed still counts; after a final line feed pending is false and
    // no empty name is added.
    if (pending && !cut) finish();
    std::fclose(f);
    if (cut)
        ShowWarning("Only the first %zu names of %s were loaded: the rest was left out.", loaded,
                    path.c_str());
    return true;
}

bool ListFolder(const std::string& folder, const std::string& pattern,
                std::vector<FolderEntry>& entries) {
    entries.clear();
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    std::vector<std::string> files, folders;
    bool parent = false;
    std::string prefix = folder.empty() ? "" : folder;
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == ".") continue;
        if (name == "..") {
            // The root has no parent to offer.
            parent = folder != "/";
            continue;
        }
        if (name[0] == '.') continue;
        struct stat st {};
        // Links are followed: a link to a picture is a picture.
        if (stat((prefix + name).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) folders.push_back(name);
        else if (S_ISREG(st.st_mode) && MatchesPattern(name, pattern)) files.push_back(name);
    }
    closedir(dir);
    // readdir promises no order, hence the sorting.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const std::string& f : files) entries.push_back({f, false});
    if (parent) entries.push_back({"[..]", true});
    for (const std::string& d : folders) entries.push_back({"[" + d + "]", true});
    return true;
}
