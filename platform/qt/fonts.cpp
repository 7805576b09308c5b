// Fonts and text. Glyphs are drawn without anti-aliasing (ink is ink), faces that are
// not installed and the face "System" use one default family, and the family list
// is sorted, so text measures and draws the same wherever that family exists.
#include "platform/qt/gdi_internal.h"
#include "platform/text.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace layer {

// Turns LOGFONT descriptions into Qt fonts, then measures, lays out and draws text with them on
// device contexts. QtFontFor builds the Qt font; CreateFontIndirect stores it in a FontObject, and
// FontOfDc picks it up again, or the default GUI font, for each measuring or drawing call.
// Measuring and drawing use the same QFontMetrics, so extents match what is painted. ExtTextOut
// and DrawText both paint through DrawLine, then end the painter and call DrawDone to mark the
// window's screen copy stale.
std::string DefaultFamily() {
    static std::string family;
    // The first non-empty answer is kept for the whole run, so families installed later do not
    // change it.
    if (family.empty()) {
        EnsureApp();
        QStringList all = QFontDatabase::families();
        for (const char* f : {"DejaVu Sans", "Liberation Sans", "Noto Sans", "Nimbus Sans"}) {
            if (all.contains(QString(f), Qt::CaseInsensitive)) {
                family = f;
                break;
            }
        }
        if (family.empty())
            family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
    }
    return family;
}

// Returns the database's own spelling on a match. The Courier names are tested after that search,
// so an installed Courier wins over the substitute; null, empty and unknown faces end at the
// default family.
static QString InstalledFamily(const char* face) {
    std::string f = face ? face : "";
    if (f.empty() || text::EqualsNoCase(f, "System")) return QString::fromStdString(DefaultFamily());
    QString q = QString::fromUtf8(f.c_str());
    for (const QString& fam : QFontDatabase::families())
        if (fam.compare(q, Qt::CaseInsensitive) == 0) return fam;
    if (text::EqualsNoCase(f, "Courier") || text::EqualsNoCase(f, "Courier New"))
        return QStringLiteral("DejaVu Sans Mono");
    return QString::fromStdString(DefaultFamily());
}

// Width, escapement, character set and pitch do not affect the result; ExtTextOut applies the
// escapement itself when it draws.
QFont QtFontFor(const LOGFONT& lf) {
    EnsureApp();
    QFont f(InstalledFamily(lf.lfFaceName));
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setKerning(false);
    // A weight of 0 means "don't care" and becomes normal. Others are clamped to Qt's scale: 1000
    // gives 900, 50 gives 100.
    int weight = lf.lfWeight ? int(lf.lfWeight) : FW_NORMAL;
    f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    int h = int(lf.lfHeight);
    if (h < 0) {
        f.setPixelSize(std::max(1, -h)); // character height
    } else if (h > 0) {
        // Cell height: the largest size whose line height fits.
        int px = h;
        // Starts at the cell height and shrinks by one pixel at a time. For h = 16, if 16, 15 and
        // 14 px give lines taller than 16 and 13 px gives exactly 16, the font ends at 13 px. The
        // loop stops at 1 px even if that is still too tall.
        f.setPixelSize(px);
        while (px > 1 && QFontMetrics(f).height() > h) f.setPixelSize(--px);
    } else {
        f.setPixelSize(13);
    }
    return f;
}

// Built on the first call, so the interface scale is read once. The height is negative to ask for
// character size: a scale of 2 gives 22 px. The empty face name selects the default family.
const QFont& DefaultGuiFont() {
    static QFont f = [] {
        LOGFONT lf{};
        lf.lfHeight = -11 * InterfaceScale();
        lf.lfWeight = FW_NORMAL;
        return QtFontFor(lf);
    }();
    return f;
}

static QFont FontOfDc(HDC dc) {
    FontObject* f = AsFont(dc->st.font);
    return f ? f->font : DefaultGuiFont();
}

// Removes '&' prefixes; returns the index of the underlined character or -1.
static QString StripPrefix(const QString& s, int* underline) {
    QString out;
    *underline = -1;
    for (int i = 0; i < s.size(); ++i) {
        // The character after '&' is copied unexamined, so "&&" yields one '&' and no underline,
        // while a lone '&' at the end stays.
        if (s[i] == '&' && i + 1 < s.size()) {
            ++i;
            // The first marked character wins. The index counts in the stripped text, taken before
            // the append: "E&xit" gives "Exit" and 1.
            if (s[i] != '&' && *underline < 0) *underline = int(out.size());
        }
        out += s[i];
    }
    return out;
}

} // namespace layer

using namespace layer;

HFONT CreateFontIndirect(const LOGFONT* lf) {
    if (!lf) return nullptr;
    auto* f = new (std::nothrow) FontObject;
    if (!f) return nullptr;
    f->lf = *lf;
    // The face is read as a C string here and in GetTextFace, so the stored copy must end in a
    // zero even if the caller's did not.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    f->font = QtFontFor(f->lf);
    return f;
}

// The flags keep only their low byte, so an italic value of 256 counts as not italic. A null face
// is passed on as an empty one.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = BYTE(italic);
    lf.lfUnderline = BYTE(underline);
    lf.lfStrikeOut = BYTE(strikeOut);
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitchAndFamily);
    text::CopyCut(lf.lfFaceName, LF_FACESIZE, face ? face : "");
    return CreateFontIndirect(&lf);
}

// Returns the last callback result; 0 from the callback stops the walk. When no family matches,
// the callback never runs and the result is 1. A null family lists them all.
int EnumFontFamilies(HDC, const char* family, FONTENUMPROC proc, LPARAM data) {
    if (!proc) return 0;
    EnsureApp();
    std::vector<std::string> names;
    for (const QString& f : QFontDatabase::families()) {
        std::string s = f.toStdString();
        // A name must fit with its terminating zero. A cut name would no longer match its family
        // in InstalledFamily.
        if (s.empty() || s.size() >= LF_FACESIZE) continue;
        names.push_back(s);
    }
    names.push_back("System");
    // Names equal but for case must be neighbours for the unique step below. The second comparison
    // fixes their order, so the same spelling survives each time.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::string la = text::ToLowerAscii(a), lb = text::ToLowerAscii(b);
        return la != lb ? la < lb : a < b;
    });
    names.erase(std::unique(names.begin(), names.end(),
                            [](const std::string& a, const std::string& b) {
                                return text::EqualsNoCase(a, b);
                            }),
                names.end());
    int result = 1;
    for (const std::string& n : names) {
        if (family && !text::EqualsNoCase(family, n)) continue;
        ENUMLOGFONT elf{};
        elf.elfLogFont.lfHeight = 16;
        elf.elfLogFont.lfWeight = FW_NORMAL;
        elf.elfLogFont.lfCharSet = ANSI_CHARSET;
        elf.elfLogFont.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        text::CopyCut(elf.elfLogFont.lfFaceName, LF_FACESIZE, n);
        text::CopyCut(elf.elfFullName, sizeof elf.elfFullName, n);
        text::CopyCut(elf.elfStyle, sizeof elf.elfStyle, "Regular");
        NEWTEXTMETRIC tm{};
        QFontMetrics fm(QtFontFor(elf.elfLogFont));
        tm.tmHeight = fm.height();
        tm.tmAscent = fm.ascent();
        tm.tmDescent = fm.descent();
        tm.tmAveCharWidth = fm.averageCharWidth();
        tm.tmMaxCharWidth = fm.maxWidth();
        tm.tmWeight = FW_NORMAL;
        int type = n == "System" ? RASTER_FONTTYPE : TRUETYPE_FONTTYPE;
        result = proc(&elf, &tm, type, data);
        if (result == 0) break;
    }
    return result;
}

static void DrawLine(HDC hdc, QPainter& p, const QFontMetrics& fm, int x, int y, const QString& s,
                     int underline) {
    if (hdc->st.bkMode == OPAQUE) {
        p.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()),
                   QColor(ResolveColor(hdc, hdc->st.bkColor)));
    }
    // Qt places text by its baseline while y is the top of the line, hence the added ascent.
    p.drawText(QPoint(x, y + fm.ascent()), s);
    if (underline >= 0 && underline < s.size()) {
        // The underline starts after the width of the preceding text. drawLine includes both end
        // points, so a character 7 pixels wide at x = 10 is underlined from 10 to 16.
        int ux = x + fm.horizontalAdvance(s.left(underline));
        int uw = fm.horizontalAdvance(s.mid(underline, 1));
        int uy = y + fm.ascent() + 1;
        p.drawLine(ux, uy, ux + uw - 1, uy);
    }
}

// A negative length means zero-terminated text. Null text counts as empty, but an opaque rectangle
// is still filled. The spacing array is ignored.
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* textIn,
                int length, const int*) {
    QImage* img = TargetOf(hdc);
    if (!img) return FALSE;
    std::string t = textIn ? (length < 0 ? std::string(textIn) : std::string(textIn, size_t(length)))
                           : std::string();
    QString s = QString::fromUtf8(t.c_str(), int(t.size()));
    QFont font = FontOfDc(hdc);
    QFontMetrics fm(font);
    QPainter p(img);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    QRegion clip = ClipOf(hdc);
    POINT v = hdc->st.viewport;
    if (rect && (options & ETO_OPAQUE)) {
        // A RECT excludes its right and bottom edges, while a QRect made from two points includes
        // both: left 10 and right 20 must become columns 10 to 19.
        QRect r(QPoint(rect->left + v.x, rect->top + v.y), QPoint(rect->right - 1 + v.x, rect->bottom - 1 + v.y));
        p.setClipRegion(clip);
        p.fillRect(r, QColor(ResolveColor(hdc, hdc->st.bkColor)));
    }
    if (rect && (options & ETO_CLIPPED))
        clip &= QRegion(QRect(QPoint(rect->left + v.x, rect->top + v.y),
                              QPoint(rect->right - 1 + v.x, rect->bottom - 1 + v.y)));
    p.setClipRegion(clip);
    p.setFont(font);
    p.setPen(QColor(ResolveColor(hdc, hdc->st.textColor)));
    int px = x + v.x, py = y + v.y;
    UINT a = hdc->st.textAlign;
    int w = fm.horizontalAdvance(s);
    // TA_CENTER contains the TA_RIGHT bit, so the full mask is compared, and before TA_RIGHT;
    // otherwise centred text would be right-aligned. TA_BASELINE and TA_BOTTOM overlap in the same
    // way below.
    if ((a & TA_CENTER) == TA_CENTER) px -= w / 2;
    else if (a & TA_RIGHT) px -= w;
    if ((a & TA_BASELINE) == TA_BASELINE) py -= fm.ascent();
    else if (a & TA_BOTTOM) py -= fm.height();
    FontObject* fo = AsFont(hdc->st.font);
    if (fo && fo->lf.lfEscapement) {
        p.translate(px, py);
        // Escapement is in tenths of a degree counterclockwise, while Qt turns clockwise for
        // positive angles: 900 becomes -90 and the text runs upwards. Moving the origin first
        // makes it turn about px, py instead of the image corner.
        p.rotate(-fo->lf.lfEscapement / 10.0);
        px = py = 0;
    }
    DrawLine(hdc, p, fm, px, py, s, -1);
    p.end();
    DrawDone(hdc);
    return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, const char* text, int length) {
    return ExtTextOut(hdc, x, y, 0, nullptr, text, length, nullptr);
}

// Lines of a DrawText: breaks at "\n", and with word breaking where words no longer fit.
static std::vector<QString> LayoutLines(const QString& s, const QFontMetrics& fm, int width,
                                        UINT format) {
    std::vector<QString> out;
    QString src = s;
    // Without this, "\r\n" would leave a stray character at each line end.
    src.remove('\r');
    if (format & DT_SINGLELINE) {
        src.replace('\n', ' ');
        out.push_back(src);
        return out;
    }
    for (const QString& para : src.split('\n')) {
        if (!(format & DT_WORDBREAK)) {
            out.push_back(para);
            continue;
        }
        QString line;
        int i = 0;
        int n = int(para.size());
        if (n == 0) {
            out.push_back(QString());
            continue;
        }
        // With room for five equal-width characters, "aa bb cc" first collects "aa", then "aa bb".
        // Adding " cc" no longer fits, so "aa bb" is emitted and the scan resumes at "cc" with an
        // empty line.
        while (i < n) {
            // Next word with its leading spaces.
            int j = i;
            while (j < n && para[j] == ' ') ++j;
            int k = j;
            while (k < n && para[k] != ' ') ++k;
            QString candidate = line + para.mid(i, k - i);
            if (fm.horizontalAdvance(candidate) <= width || line.isEmpty()) {
                if (line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
                    // A word wider than the box breaks where it stops fitting.
                    QString word = para.mid(j, k - j);
                    QString part;
                    for (QChar c : word) {
                        // A part holds at least one character before it is emitted, so even a
                        // width of zero makes progress, with one character per line.
                        if (!part.isEmpty() && fm.horizontalAdvance(part + c) > width) {
                            out.push_back(part);
                            part.clear();
                        }
                        part += c;
                    }
                    // The rest of the word stays open, so following words may still join it.
                    line = part;
                } else {
                    line = candidate;
                }
                i = k;
            } else {
                out.push_back(line);
                line.clear();
                i = j; // spaces at a break are dropped
            }
        }
        out.push_back(line);
    }
    return out;
}

int DrawText(HDC hdc, const char* textIn, int length, RECT* rect, UINT format) {
    if (!ValidDc(hdc) || !rect) return 0;
    std::string t = textIn ? (length < 0 ? std::string(textIn) : std::string(textIn, size_t(length)))
                           : std::string();
    QString s = QString::fromUtf8(t.c_str(), int(t.size()));
    int underline = -1;
    if (!(format & DT_NOPREFIX)) s = StripPrefix(s, &underline);
    QFont font = FontOfDc(hdc);
    QFontMetrics fm(font);
    int width = rect->right - rect->left;
    std::vector<QString> lines = LayoutLines(s, fm, width, format);
    int lineH = fm.height();
    int total = lineH * int(lines.size());
    // Measures without drawing and needs no target image. When breaking words, the incoming width
    // is the limit and right then shrinks to the widest line: width 100 with lines of 80 and 95
    // gives left + 95.
    if (format & DT_CALCRECT) {
        int maxW = 0;
        for (const QString& l : lines) maxW = std::max(maxW, fm.horizontalAdvance(l));
        rect->right = rect->left + maxW;
        rect->bottom = rect->top + total;
        return total;
    }
    QImage* img = TargetOf(hdc);
    if (!img) return 0;
    POINT v = hdc->st.viewport;
    QRect box(QPoint(rect->left + v.x, rect->top + v.y), QPoint(rect->right - 1 + v.x, rect->bottom - 1 + v.y));
    QPainter p(img);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    QRegion clip = ClipOf(hdc);
    if (!(format & DT_NOCLIP)) clip &= QRegion(box);
    p.setClipRegion(clip);
    p.setFont(font);
    p.setPen(QColor(ResolveColor(hdc, hdc->st.textColor)));
    int y = box.top();
    // Vertical alignment applies to single-line text only. A 14-pixel line centred in a 30-pixel
    // box starts 8 pixels down.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) y = box.top() + (box.height() - lineH) / 2;
        else if (format & DT_BOTTOM) y = box.top() + box.height() - lineH;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        int w = fm.horizontalAdvance(l);
        int x = box.left();
        if (format & DT_CENTER) x = box.left() + (box.width() - w) / 2;
        else if (format & DT_RIGHT) x = box.left() + box.width() - w;
        // The underline index counts from the start of the text, so it fits the first line only.
        DrawLine(hdc, p, fm, x, y, l, i == 0 ? underline : -1);
        y += lineH;
    }
    p.end();
    DrawDone(hdc);
    return total;
}

BOOL GetTextExtentPoint(HDC hdc, const char* textIn, int length, SIZE* size) {
    if (!ValidDc(hdc) || !size) return FALSE;
    std::string t = textIn ? (length < 0 ? std::string(textIn) : std::string(textIn, size_t(length)))
                           : std::string();
    QFontMetrics fm(FontOfDc(hdc));
    size->cx = fm.horizontalAdvance(QString::fromUtf8(t.c_str(), int(t.size())));
    size->cy = fm.height();
    return TRUE;
}

// Width goes in the low 16 bits and height in the high 16, so a width of 70000 would read back as
// 4464. A failed measurement leaves both at 0.
DWORD GetTextExtent(HDC hdc, const char* text, int length) {
    SIZE s{0, 0};
    GetTextExtentPoint(hdc, text, length, &s);
    return DWORD(MAKELPARAM(s.cx, s.cy));
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
    if (!ValidDc(hdc) || !tm) return FALSE;
    QFont f = FontOfDc(hdc);
    QFontMetrics fm(f);
    *tm = TEXTMETRIC{};
    tm->tmHeight = fm.height();
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    // pixelSize is usable because QtFontFor sets a pixel size on every path. A 19-pixel line at 16
    // px gives 3.
    tm->tmInternalLeading = std::max(0, fm.height() - f.pixelSize());
    tm->tmExternalLeading = std::max(0, fm.leading());
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmWeight = f.bold() ? FW_BOLD : FW_NORMAL;
    tm->tmItalic = f.italic();
    tm->tmUnderlined = f.underline();
    tm->tmStruckOut = f.strikeOut();
    tm->tmPitchAndFamily = VARIABLE_PITCH;
    return TRUE;
}

// Reports the face that was asked for, not the family substituted for it. The result is the full
// name length without the terminating zero, even when the buffer is null or too short.
int GetTextFace(HDC hdc, int size, char* face) {
    if (!ValidDc(hdc)) return 0;
    FontObject* f = AsFont(hdc->st.font);
    std::string name = f ? std::string(f->lf.lfFaceName) : "System";
    if (face && size > 0) text::CopyCut(face, size_t(size), name);
    return int(name.size());
}
