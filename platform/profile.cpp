// Private-profile files ("key=value" lines under "[section]" headers) read and written
// the way the old platform did: case-insensitive names, trimmed blanks, LF or CRLF,
// an optional UTF-8 byte-order mark, the first of duplicate keys winning, and writes
// that keep every other line in place. A parsed copy of each file is cached; the call
// with every argument null drops the cache.
#include "platform/file_replace.h"
#include "platform/kernel.h"
#include "platform/text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Line {
    std::string text; // as in the file, without the line end
};

// Where a section lies and its values by key (names folded to lower case; the first of
// duplicate sections and keys), built once for a file's lines, so that reading every
// key of a large file is not a scan of the file per key.
struct SectionIndex {
    int header = -1, end = -1; // the header line and the end of the body
    std::map<std::string, std::string> values;
};

struct ProfileFile {
    std::vector<std::string> lines;
    bool exists = false;
    bool writable = false; // read whole, or missing: a write may replace it
    timespec mtime{};
    off_t size = 0;
    bool indexed = false; // `sections` matches `lines`
    std::map<std::string, SectionIndex> sections;
};

std::map<std::string, ProfileFile> cache;

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

bool SameName(const std::string& a, const char* b) { return text::EqualsNoCase(a, b); }

// "[name]" -> name; returns false when the line is not a section header.
bool SectionOf(const std::string& line, std::string& name) {
    std::string t = Trim(line);
    if (t.size() < 2 || t[0] != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

// "key=value" -> key and value, trimmed. Comments and blank lines give false.
bool EntryOf(const std::string& line, std::string& key, std::string& value) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return !key.empty();
}

// Only a regular file of at most kMaxProfileFileBytes is read. Anything else (a FIFO,
// a device, a folder, a file far beyond any settings file) reads as empty and is never
// written over.
void Load(const std::string& path, ProfileFile& pf) {
    pf = ProfileFile{};
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) {
        pf.writable = errno == ENOENT || errno == ENOTDIR;
        return;
    }
    pf.exists = true;
    pf.mtime = st.st_mtim;
    pf.size = st.st_size;
    int fd = OpenRegularFileForReading(path.c_str());
    if (fd < 0) return;
    std::string data;
    char buf[8192];
    bool tooLarge = false;
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buf, size_t(n));
        if (data.size() > kMaxProfileFileBytes) {
            tooLarge = true;
            break;
        }
    }
    close(fd);
    if (tooLarge) return;
    pf.writable = true;
    if (data.size() >= 3 && (unsigned char)data[0] == 0xEF && (unsigned char)data[1] == 0xBB &&
        (unsigned char)data[2] == 0xBF)
        data.erase(0, 3);
    size_t start = 0;
    while (start < data.size()) {
        size_t nl = data.find('\n', start);
        if (nl == std::string::npos) nl = data.size();
        std::string line = data.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pf.lines.push_back(line);
        start = nl + 1;
    }
}

ProfileFile& Get(const std::string& path) {
    auto it = cache.find(path);
    if (it != cache.end()) {
        struct stat st{};
        bool exists = stat(path.c_str(), &st) == 0;
        bool same = exists == it->second.exists &&
                    (!exists || (st.st_size == it->second.size &&
                                 st.st_mtim.tv_sec == it->second.mtime.tv_sec &&
                                 st.st_mtim.tv_nsec == it->second.mtime.tv_nsec));
        if (same) return it->second;
    }
    ProfileFile& pf = cache[path];
    Load(path, pf);
    return pf;
}

bool Store(const std::string& path, ProfileFile& pf) {
    pf.indexed = false; // the lines changed
    if (!pf.writable) {
        cache.erase(path);
        return false;
    }
    // The whole file replaces the old one or nothing happens: a full disk or a crash
    // never leaves half a settings file, and a file kept as a link (dotfile managers do
    // that) is replaced at its target, so the link survives.
    std::string text;
    for (const std::string& l : pf.lines) {
        text += l;
        text += '\n';
    }
    FileReplacement replacement;
    const int fd = BeginReplacement(path, replacement);
    bool ok = fd >= 0;
    if (ok && !FillReplacement(fd, replacement, text.data(), text.size())) {
        AbandonReplacement(replacement);
        ok = false;
    }
    if (!ok || !FinishReplacement(replacement)) {
        cache.erase(path);
        return false;
    }
    struct stat st{};
    if (stat(path.c_str(), &st) == 0) {
        pf.exists = true;
        pf.mtime = st.st_mtim;
        pf.size = st.st_size;
    }
    return true;
}

// A line break inside a name or value would start a new line (or section) in the
// file; it is written as a blank instead.
std::string OneLine(const char* s) {
    std::string out = s ? s : "";
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}

// One pass over the lines: every section's place and its values.
void BuildIndex(ProfileFile& pf) {
    pf.sections.clear();
    SectionIndex* current = nullptr;
    std::string name, k, v;
    for (int i = 0; i < int(pf.lines.size()); ++i) {
        if (SectionOf(pf.lines[i], name)) {
            if (current) current->end = i;
            auto [it, fresh] = pf.sections.try_emplace(text::ToLowerAscii(name));
            current = fresh ? &it->second : nullptr; // a later duplicate is not read
            if (current) current->header = i;
        } else if (current && EntryOf(pf.lines[i], k, v)) {
            current->values.try_emplace(text::ToLowerAscii(k), v);
        }
    }
    if (current) current->end = int(pf.lines.size());
    pf.indexed = true;
}

const SectionIndex* FindIndexed(ProfileFile& pf, const char* section) {
    if (!pf.indexed) BuildIndex(pf);
    auto it = pf.sections.find(text::ToLowerAscii(section));
    return it == pf.sections.end() ? nullptr : &it->second;
}

// Index range [begin, end) of the lines of a section's body; begin = -1 when missing.
void FindSection(ProfileFile& pf, const char* section, int& header, int& end) {
    const SectionIndex* found = FindIndexed(pf, section);
    header = found ? found->header : -1;
    end = found ? found->end : -1;
}

int CopyOut(const std::string& value, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    std::string cut = text::CutToBytes(value, size_t(size - 1));
    std::memcpy(buffer, cut.data(), cut.size());
    buffer[cut.size()] = 0;
    return int(cut.size());
}

// A list of names separated by NULs and ended by two NULs, cut to the buffer.
int CopyList(const std::vector<std::string>& names, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    if (size == 1) {
        buffer[0] = 0;
        return 0;
    }
    int pos = 0;
    for (const std::string& n : names) {
        if (pos + int(n.size()) + 2 > size) break;
        std::memcpy(buffer + pos, n.data(), n.size());
        pos += int(n.size());
        buffer[pos++] = 0;
    }
    buffer[pos] = 0;
    if (pos == 0 && size > 1) buffer[1] = 0;
    return pos > 0 ? pos - 0 : 0;
}

bool Lookup(ProfileFile& pf, const char* section, const char* key, std::string& value) {
    const SectionIndex* found = FindIndexed(pf, section);
    if (!found) return false;
    auto it = found->values.find(text::ToLowerAscii(key));
    if (it == found->values.end()) return false;
    value = it->second;
    return true;
}

} // namespace

int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* buffer, int size, const char* file) {
    if (!file) return CopyOut(defaultValue ? defaultValue : "", buffer, size);
    ProfileFile& pf = Get(file);
    std::string name, k, v;
    if (!section) {
        std::vector<std::string> names;
        for (const std::string& l : pf.lines)
            if (SectionOf(l, name)) names.push_back(name);
        return CopyList(names, buffer, size);
    }
    if (!key) {
        int header, end;
        FindSection(pf, section, header, end);
        std::vector<std::string> keys;
        for (int i = header + 1; header >= 0 && i < end; ++i)
            if (EntryOf(pf.lines[i], k, v)) keys.push_back(k);
        return CopyList(keys, buffer, size);
    }
    std::string value;
    if (!Lookup(pf, section, key, value)) value = defaultValue ? defaultValue : "";
    return CopyOut(value, buffer, size);
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                         const char* file) {
    if (!file || !section || !key) return defaultValue;
    std::string value;
    if (!Lookup(Get(file), section, key, value)) return defaultValue;
    // Leading digits after an optional sign, read as a 16-bit value and sign-extended,
    // as the old function did; text that is not a number reads as 0.
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    uint32_t n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        n = (n * 10 + uint32_t(value[i] - '0')) & 0xFFFFFFu;
    if (negative) n = 0u - n;
    return int(int16_t(uint16_t(n & 0xFFFF)));
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file) {
    if (!section && !key && !value) {
        // Flush: the next call reads the file afresh.
        if (file) cache.erase(file);
        else cache.clear();
        return TRUE;
    }
    if (!file || !section) return FALSE;
    ProfileFile& pf = Get(file);
    int header, end;
    FindSection(pf, section, header, end);
    if (!key) {
        if (header < 0) return TRUE;
        pf.lines.erase(pf.lines.begin() + header, pf.lines.begin() + end);
        return Store(file, pf);
    }
    std::string line = OneLine(key) + "=" + OneLine(value);
    if (header < 0) {
        if (!value) return TRUE;
        if (!pf.lines.empty() && !Trim(pf.lines.back()).empty()) pf.lines.push_back("");
        pf.lines.push_back("[" + OneLine(section) + "]");
        pf.lines.push_back(line);
        return Store(file, pf);
    }
    std::string k, v;
    for (int i = header + 1; i < end; ++i) {
        if (EntryOf(pf.lines[i], k, v) && SameName(k, key)) {
            if (value) pf.lines[i] = line;
            else pf.lines.erase(pf.lines.begin() + i);
            return Store(file, pf);
        }
    }
    if (!value) return TRUE;
    int insertAt = end;
    while (insertAt > header + 1 && Trim(pf.lines[insertAt - 1]).empty()) --insertAt;
    pf.lines.insert(pf.lines.begin() + insertAt, line);
    return Store(file, pf);
}
