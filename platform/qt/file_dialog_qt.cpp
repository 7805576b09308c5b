// GetOpenFileName and GetSaveFileName: a Qt file dialog in the layer's modal loop, with
// the hook called outside Qt's event handlers on a hidden dialog of ours that mirrors
// the file-name box and the type list. Tests play the user through scripts instead.
#include "platform/qt/layer.h"
#include "platform/qt/owner_placement.h"
#include "platform/steering.h"
#include "platform/text.h"
#include "platform/win_commdlg_steering.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <sys/stat.h>
#include <unistd.h>

#include <deque>

using namespace layer;

namespace {

// Allocated and never freed, so the queue outlives every static destructor that might still touch
// it. Each scripted dialog takes one script from the front.
std::deque<steering::FileDialogScript>& scripts = *new std::deque<steering::FileDialogScript>;
// One record for each dialog whose arguments passed, also when it was cancelled afterwards. It
// grows until ClearShownFileDialogs.
std::vector<steering::ShownFileDialog>& shown = *new std::vector<steering::ShownFileDialog>;
constexpr const char* kHostClass = "TamsoFileDialogHost";

struct FilterEntry {
    std::string description, patterns;
};

// The filter is a run of NUL-terminated strings in pairs, closed by an empty string:
// "Bitmaps\0*.bmp\0\0" gives one entry. Each step skips the string and its terminator.
std::vector<FilterEntry> ParseFilter(const char* filter) {
    std::vector<FilterEntry> out;
    if (!filter) return out;
    const char* p = filter;
    while (*p) {
        FilterEntry e;
        e.description = p;
        p += e.description.size() + 1;
        // A description with no patterns after it ends the list and is dropped.
        if (!*p) break;
        e.patterns = p;
        p += e.patterns.size() + 1;
        out.push_back(e);
    }
    return out;
}

// "*.bmp;*.dib" as the file system model takes it. "*.*" matches every name, also one
// without a dot; the model matches regardless of case (its filter has no CaseSensitive).
QStringList ModelPatterns(const std::string& patterns) {
    QStringList out;
    for (const QString& p : QString::fromUtf8(patterns.c_str()).split(';', Qt::SkipEmptyParts)) {
        QString t = p.trimmed();
        out << (t == "*.*" ? QStringLiteral("*") : t);
    }
    // An empty pattern list would leave the choice to the model, so it becomes "*" and shows all
    // names.
    if (out.isEmpty()) out << "*";
    return out;
}

bool IsDirectory(const std::string& path) {
    struct stat st{};
    // stat follows symbolic links, so a link to a folder counts as a folder. A path that cannot be
    // examined counts as none.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool Exists(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}
std::string CurrentDir() {
    std::vector<char> buf(4096);
    // If the working directory is gone or its path does not fit the buffer, the root stands in, so
    // callers get a usable absolute folder.
    return getcwd(buf.data(), buf.size()) ? std::string(buf.data()) : std::string("/");
}
// "/tmp/a.bmp" gives "/tmp", "/a.bmp" gives "/" and "a.bmp" gives the empty string, which
// IsDirectory then rejects.
std::string DirectoryPart(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}
std::string NamePart(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The hidden dialog the hook works on: the name box and the type list.
class HookHost {
  public:
    HookHost(OPENFILENAME* ofn, const std::vector<FilterEntry>& filters) : ofn_(ofn) {
        static bool registered = false;
        // The class is registered on first use, and again if it has since disappeared from the
        // layer.
        if (!registered || !FindClass(kHostClass)) {
            WNDCLASS wc{};
            wc.lpfnWndProc = DefWindowProc;
            wc.lpszClassName = kHostClass;
            RegisterClass(&wc);
            registered = true;
        }
        // Created without WS_VISIBLE, so it is never shown by this call. A failure leaves the
        // handles null, which Ok() reports to RunFileDialog.
        dialog_ = CreateWindow(kHostClass, ofn->lpstrTitle ? ofn->lpstrTitle : "", WS_POPUP, 0, 0,
                               10, 10, nullptr, nullptr, nullptr, nullptr);
        if (!dialog_) return;
        // For a child window the menu argument carries the control id. The hook finds the two
        // controls by edt1 and cmb1, so these ids are part of what it relies on.
        edit_ = CreateWindow("EDIT", "", WS_CHILD, 0, 0, 100, 20, dialog_,
                             reinterpret_cast<HMENU>(uintptr_t(edt1)), nullptr, nullptr);
        combo_ = CreateWindow("COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 30, 100, 100,
                              dialog_, reinterpret_cast<HMENU>(uintptr_t(cmb1)), nullptr, nullptr);
        // The entries go in filter order, because Type() and SetType() turn a list position
        // straight into a filter index.
        for (const FilterEntry& f : filters)
            SendMessage(combo_, CB_ADDSTRING, 0, LPARAM(f.description.c_str()));
    }
    ~HookHost() {
        // The hook gets this window and may have destroyed it already.
        if (Alive(dialog_)) DestroyWindow(dialog_);
    }
    bool Ok() const { return Alive(dialog_) && edit_ && combo_; }
    HWND Dialog() const { return dialog_; }

    std::string Name() const { return WindowText(edit_); }
    void SetName(const std::string& s) { SetWindowText(edit_, s.c_str()); }
    // Filter indexes count from 1 and list positions from 0. With nothing selected CB_GETCURSEL
    // gives -1, so the result is 0, the same value RunFileDialog uses when there are no filters.
    int Type() const { return int(SendMessage(combo_, CB_GETCURSEL, 0, 0)) + 1; }
    void SetType(int index) { SendMessage(combo_, CB_SETCURSEL, WPARAM(index - 1), 0); }

    // Does nothing unless the flag, the function and the window are all there, so callers need not
    // test for a hook.
    void CallHook(UINT message, WPARAM wp, LPARAM lp) {
        if ((ofn_->Flags & OFN_ENABLEHOOK) && ofn_->lpfnHook && Alive(dialog_))
            ofn_->lpfnHook(dialog_, message, wp, lp);
    }
    void Opened() { CallHook(WM_INITDIALOG, 0, LPARAM(ofn_)); }
    void TypePicked() { CallHook(WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), LPARAM(combo_)); }
    // Help goes to the owner window and not to the hook, as the registered "commdlg_help" message
    // with the dialog and the OPENFILENAME. Without a living owner nothing happens.
    void Help() {
        if (Alive(ofn_->hwndOwner))
            SendMessage(ofn_->hwndOwner, RegisterWindowMessage("commdlg_help"), WPARAM(dialog_),
                        LPARAM(ofn_));
    }

  private:
    static std::string WindowText(HWND h) {
        int n = GetWindowTextLength(h);
        // One byte more than the length leaves room for the terminator; the resize below then cuts
        // the string at the first NUL.
        std::string s(size_t(std::max(0, n)) + 1, '\0');
        GetWindowText(h, s.data(), int(s.size()));
        s.resize(std::strlen(s.c_str()));
        return s;
    }
    OPENFILENAME* ofn_;
    HWND dialog_ = nullptr, edit_ = nullptr, combo_ = nullptr;
};

// The checks of OK: what the flags ask of the name; the full path when it passes.
bool CheckChoice(OPENFILENAME* ofn, bool save, const std::string& folder, const std::string& name,
                 std::string& path) {
    if (name.empty()) return false;
    path = name[0] == '/' ? name : folder + (folder.size() > 1 ? "/" : "") + name;
    // A name typed without an extension gets the default one, before any check.
    if (ofn->lpstrDefExt && *ofn->lpstrDefExt) {
        const std::string last = NamePart(path);
        if (!last.empty() && last.find('.') == std::string::npos)
            path += std::string(".") + ofn->lpstrDefExt;
    }
    if (IsDirectory(path)) return false;
    if (!save && (ofn->Flags & OFN_FILEMUSTEXIST) && !Exists(path)) return false;
    if (save && (ofn->Flags & OFN_PATHMUSTEXIST) && !IsDirectory(DirectoryPart(path)))
        return false;
    if (save && (ofn->Flags & OFN_OVERWRITEPROMPT) && Exists(path)) {
        std::string q = NamePart(path) + " already exists.\nDo you want to replace it?";
        if (MessageBox(ofn->hwndOwner, q.c_str(), ofn->lpstrTitle ? ofn->lpstrTitle : "",
                       MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return false;
    }
    return true;
}

// Writes the choice into the caller's buffers.
BOOL Deliver(OPENFILENAME* ofn, const std::string& path, int typeIndex) {
    // The terminator needs room too: a path of 10 bytes needs nMaxFile of at least 11. The path is
    // never cut, since a shortened one would name another file.
    if (!ofn->lpstrFile || path.size() + 1 > ofn->nMaxFile) {
        SetCommDlgExtendedError(FNERR_BUFFERTOOSMALL);
        if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
            // The caller learns the size needed, terminator included, from the first two bytes of
            // its own buffer. A size that does not fit 16 bits is held at 65535.
            uint16_t need = uint16_t(std::min<size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(ofn->lpstrFile, &need, 2);
        }
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    size_t slash = path.rfind('/');
    // For "/tmp/a.bmp" the last slash is at 4 and the dot at 6, so nFileOffset is 5 and
    // nFileExtension 7. The dot must lie beyond the first character of the name: "/tmp/.profile"
    // and "/a.b/c" both give extension 0.
    size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    ofn->nFileOffset = WORD(std::min<size_t>(nameAt, 0xFFFF));
    ofn->nFileExtension =
        dot != std::string::npos && dot > nameAt ? WORD(std::min<size_t>(dot + 1, 0xFFFF)) : 0;
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        std::string title = path.substr(nameAt);
        // Unlike the path, the title is cut to fit, with one byte kept for the terminator.
        size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, title.data(), n);
        ofn->lpstrFileTitle[n] = 0;
    }
    ofn->nFilterIndex = DWORD(typeIndex);
    SetCommDlgExtendedError(0);
    return TRUE;
}

// A script playing the user on the hidden dialog.
class ScriptedUser : public steering::FileDialogUser {
  public:
    // Keeps a reference to the host and the bare OPENFILENAME pointer, so both must outlive it;
    // RunFileDialog holds them for the whole script.
    ScriptedUser(HookHost& host, OPENFILENAME* ofn, bool save, std::string folder, int types)
        : host_(host), ofn_(ofn), save_(save), folder_(std::move(folder)), types_(types) {}
    HWND Dialog() const override { return host_.Dialog(); }
    std::string NameText() const override { return host_.Name(); }
    int TypeIndex() const override { return host_.Type(); }
    std::string Directory() const override { return folder_; }
    void TypeName(const std::string& text) override { host_.SetName(text); }
    // An index outside 1 to types_ is ignored. The selection changes before the hook is called,
    // because the hook reads the new type from the list.
    void PickType(int index) override {
        if (index < 1 || index > types_) return;
        host_.SetType(index);
        host_.TypePicked();
    }
    void PressHelp() override { host_.Help(); }
    // Checks the name box as it stands now, including what the hook wrote there. False before the
    // end means the dialog is still open, and the script may type another name and press again;
    // once it has ended, OK is refused.
    bool PressOk() override {
        if (done_) return false;
        std::string path;
        if (!CheckChoice(ofn_, save_, folder_, host_.Name(), path)) return false;
        done_ = true;
        chosen_ = path;
        return true;
    }
    // No name is stored here, and RunFileDialog takes an empty Chosen() for a cancelled dialog.
    void PressCancel() override { done_ = true; }
    const std::string& Chosen() const { return chosen_; }

  private:
    HookHost& host_;
    OPENFILENAME* ofn_;
    bool save_;
    std::string folder_;
    int types_;
    bool done_ = false;
    std::string chosen_;
};

// The Qt dialog: the save checks before it closes.
class TamsoFileDialog : public QFileDialog {
  public:
    TamsoFileDialog(QWidget* parent, OPENFILENAME* ofn, bool save)
        : QFileDialog(parent), ofn_(ofn), save_(save) {}
    std::string chosen;

  protected:
    void accept() override {
        // This is the object name in Qt's own widget dialog; RunQtDialog rules out the native one.
        QLineEdit* edit = findChild<QLineEdit*>("fileNameEdit");
        std::string name = edit ? edit->text().toStdString() : std::string();
        std::string folder = directory().absolutePath().toStdString();
        std::string path;
        // A folder typed or picked is opened, as the dialog always does.
        if (!name.empty() && IsDirectory(name[0] == '/' ? name : folder + "/" + name)) {
            // The base class changes into the folder and the dialog stays up. chosen stays empty
            // on this way, so no folder is ever delivered as a file.
            QFileDialog::accept();
            return;
        }
        // Returning without done() keeps the dialog open for another try.
        if (!CheckChoice(ofn_, save_, folder, name, path)) return;
        chosen = path;
        // Closes on our checks alone; QFileDialog::accept would apply its own tests to the name
        // again.
        done(QDialog::Accepted);
    }

  private:
    OPENFILENAME* ofn_;
    bool save_;
};

BOOL RunQtDialog(OPENFILENAME* ofn, bool save, HookHost& host,
                 const std::vector<FilterEntry>& filters, const std::string& folder,
                 const std::string& initialName, std::string& chosen, int& typeIndex) {
    HWND owner = Alive(ofn->hwndOwner) ? TopLevelOf(ofn->hwndOwner) : nullptr;
    TamsoFileDialog dialog(owner && owner->top ? owner->top.data() : nullptr, ofn, save);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true); // asked in CheckChoice
    dialog.setWindowTitle(QString::fromUtf8(ofn->lpstrTitle ? ofn->lpstrTitle
                                            : save                ? "Save As"
                                                                  : "Open"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs);
    QStringList names;
    for (const FilterEntry& f : filters) names << QString::fromUtf8(f.description.c_str());
    if (!names.isEmpty()) dialog.setNameFilters(names);
    dialog.setDirectory(QString::fromUtf8(folder.c_str()));

    auto* model = dialog.findChild<QFileSystemModel*>();
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    auto* combo = dialog.findChild<QComboBox*>("fileTypeCombo");
    auto applyPatterns = [&](int index) {
        if (!model || index < 1 || index > int(filters.size())) return;
        model->setNameFilterDisables(false);
        model->setNameFilters(ModelPatterns(filters[size_t(index - 1)].patterns));
    };
    if (!names.isEmpty()) dialog.selectNameFilter(names.value(typeIndex - 1));
    applyPatterns(typeIndex);
    if (edit) edit->setText(QString::fromUtf8(initialName.c_str()));

    // Qt rewrites the typed extension itself when the type changes; the text as the user
    // left it is taken before that, and the hook decides.
    bool typeChanged = false, helpPressed = false;
    QString textBeforeSwitch;
    HWND wake = host.Dialog();
    if (combo)
        QObject::connect(combo, &QComboBox::currentIndexChanged, &dialog, [&](int) {
            if (edit) textBeforeSwitch = edit->text();
        });
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString&) {
        typeChanged = true;
        Post(wake, WM_NULL, 0, 0);
    });
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&](int) { Post(wake, WM_NULL, 0, 0); });
    if (ofn->Flags & OFN_SHOWHELP) {
        if (auto* box = dialog.findChild<QDialogButtonBox*>("buttonBox")) {
            box->addButton(QDialogButtonBox::Help);
            QObject::connect(box, &QDialogButtonBox::helpRequested, &dialog, [&] {
                helpPressed = true;
                Post(wake, WM_NULL, 0, 0);
            });
        }
    }

    // Qt grays Open while the typed name is one its type filter hides (".../garden.gif"
    // under JPEG), though Enter opens it: an existing file typed enables it, and the
    // checks on OK decide as for any name.
    QPushButton* openButton = nullptr;
    if (auto* box = dialog.findChild<QDialogButtonBox*>("buttonBox"))
        openButton = box->button(QDialogButtonBox::Open);
    auto enableForTypedFile = [&dialog, edit, openButton, save] {
        if (save || !edit || !openButton) return;
        std::string name = edit->text().toStdString();
        if (name.empty()) return;
        std::string path = name[0] == '/' ? name : dialog.directory().absolutePath().toStdString() + "/" + name;
        if (IsRegularFile(path.c_str())) openButton->setEnabled(true);
    };
    if (edit) QObject::connect(edit, &QLineEdit::textChanged, &dialog, enableForTypedFile);
    // After Qt's own update of the button, which these run too.
    auto later = [&dialog, enableForTypedFile] { QTimer::singleShot(0, &dialog, enableForTypedFile); };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, later);
    QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, later);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, later);
    // The detail view's Size, Type and Date columns as wide as what they show ("61.2
    // KiB", not "61....KiB"); the name takes the rest.
    if (auto* tree = dialog.findChild<QTreeView*>("treeView")) {
        QHeaderView* header = tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }

    // The hook's first look: the name box as it opens.
    host.SetName(initialName);
    host.SetType(typeIndex);
    host.Opened();
    if (edit) edit->setText(QString::fromUtf8(host.Name().c_str()));

    // The Qt dialog is none of our windows: ours goes inactive while it is up, so that
    // activating ours again afterwards gives the keyboard back (without a window manager
    // nobody else does).
    HWND wasActive = ActiveWindow();
    bool disabled = false;
    if (owner && owner->enabled) {
        EnableWindow(owner, FALSE);
        disabled = true;
    }
    if (wasActive) {
        SetActiveRaw(nullptr);
        SendMessage(wasActive, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, wasActive->iconic ? 1 : 0), 0);
    }
    dialog.setModal(false);
    // Qt opens the dialog at its size hint, in which the lists keep their fixed pixel
    // size: at a larger interface scale it opens at its scale-1 size times the scale
    // (within the screen), so that the lists show as many lines and columns. The
    // placement sizes the dialog to its hint, which the minimum raises meanwhile.
    if (InterfaceScale() > 1) {
        const QSize scaleOne(624, 412);
        QSize want = dialog.sizeHint().expandedTo(scaleOne * InterfaceScale());
        if (QScreen* screen = QGuiApplication::primaryScreen())
            want = want.boundedTo(screen->availableGeometry().size());
        dialog.setMinimumSize(want);
    }
    OwnerPlacement placement(dialog, owner && owner->top ? owner->top.data() : nullptr);
    dialog.setMinimumSize(0, 0);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    if (edit) edit->setFocus();
    RunModalLoop(nullptr, [&] {
        // Runs between our messages, never inside a Qt handler: the hook may do anything.
        if (typeChanged) {
            typeChanged = false;
            int index = combo ? combo->currentIndex() + 1 : typeIndex;
            applyPatterns(index);
            host.SetName(textBeforeSwitch.toStdString());
            host.SetType(index);
            host.TypePicked();
            if (edit) edit->setText(QString::fromUtf8(host.Name().c_str()));
        }
        if (helpPressed) {
            helpPressed = false;
            host.Help();
        }
        return !dialog.isVisible();
    }, [&dialog] { dialog.reject(); }); // closing the program cancels it as Esc does
    if (disabled && Alive(owner)) EnableWindow(owner, TRUE);
    if (Alive(wasActive) && wasActive->visible) Activate(wasActive, false);
    else if (Alive(owner) && owner->visible) Activate(owner, false);
    if (dialog.result() != QDialog::Accepted || dialog.chosen.empty()) return FALSE;
    chosen = dialog.chosen;
    typeIndex = combo ? combo->currentIndex() + 1 : typeIndex;
    return TRUE;
}

// Checks the arguments, records the request, then lets a script or the Qt dialog choose, and hands
// the result to Deliver. The error code is cleared at the start, so a caller that gets FALSE can
// tell a cancelled dialog, with code 0, from a failure set here.
BOOL RunFileDialog(OPENFILENAME* ofn, bool save) {
    EnsureApp();
    SetCommDlgExtendedError(0);
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAME)) {
        SetCommDlgExtendedError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if ((ofn->Flags & OFN_ENABLEHOOK) && !ofn->lpfnHook) {
        SetCommDlgExtendedError(CDERR_NOHOOK);
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        SetCommDlgExtendedError(FNERR_BUFFERTOOSMALL);
        return FALSE;
    }
    std::vector<FilterEntry> filters = ParseFilter(ofn->lpstrFilter);
    int types = int(filters.size());
    int typeIndex = int(ofn->nFilterIndex);
    // With three filters, 0 and 7 both become 1. With no filters the index is 0, meaning no type.
    if (typeIndex < 1 || typeIndex > types) typeIndex = types > 0 ? 1 : 0;
    std::string folder = ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? ofn->lpstrInitialDir
                                                                       : CurrentDir();
    if (!IsDirectory(folder)) folder = CurrentDir();
    // The buffer may lack a terminator, so the search for one stops at nMaxFile.
    std::string initialName(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    // A name given with its folder starts the dialog there.
    if (!initialName.empty() && initialName.find('/') != std::string::npos) {
        std::string dir = DirectoryPart(initialName);
        // An initial folder given by the caller wins over the one in the name. Without it,
        // "/tmp/a.bmp" opens "/tmp"; in both cases the name box shows just "a.bmp".
        if (!(ofn->lpstrInitialDir && *ofn->lpstrInitialDir) && IsDirectory(dir)) folder = dir;
        initialName = NamePart(initialName);
    }

    steering::ShownFileDialog record;
    record.save = save;
    record.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    record.initialDir = folder;
    record.initialName = initialName;
    record.filterIndex = typeIndex;
    record.flags = ofn->Flags;
    for (const FilterEntry& f : filters) {
        record.descriptions.push_back(f.description);
        record.patterns.push_back(f.patterns);
    }
    // Recorded before anything runs, so a test also sees dialogs that were cancelled or had no
    // script.
    shown.push_back(record);

    // Lives until the function returns, so the hook's window is there for the whole dialog and is
    // destroyed on every way out.
    HookHost host(ofn, filters);
    if (!host.Ok()) {
        SetCommDlgExtendedError(CDERR_INITIALIZATION);
        return FALSE;
    }
    std::string chosen;
    if (!scripts.empty()) {
        // The script leaves the queue before it runs, so one that opens a further file dialog gets
        // the next script and not itself.
        steering::FileDialogScript script = std::move(scripts.front());
        scripts.pop_front();
        // The same opening order as in RunQtDialog: name, type, then the hook.
        host.SetName(initialName);
        host.SetType(typeIndex);
        host.Opened();
        ScriptedUser user(host, ofn, save, folder, types);
        script(user);
        if (user.Chosen().empty()) return FALSE;
        chosen = user.Chosen();
        // Read back from the list, as the script or the hook may have picked another type.
        typeIndex = user.TypeIndex();
    } else if (steering::MessageBoxesHeadless()) {
        return FALSE; // a test that forgot its script never waits for a user
    } else if (!RunQtDialog(ofn, save, host, filters, folder, initialName, chosen, typeIndex)) {
        return FALSE;
    }
    return Deliver(ofn, chosen, typeIndex);
}

} // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) { return RunFileDialog(ofn, false); }
BOOL GetSaveFileName(OPENFILENAME* ofn) { return RunFileDialog(ofn, true); }

namespace steering {
void QueueFileDialogScript(FileDialogScript script) { scripts.push_back(std::move(script)); }
void ClearFileDialogScripts() { scripts.clear(); }
int PendingFileDialogScripts() { return int(scripts.size()); }
// This is the live list: the next dialog may move its elements, so copy a record that must last.
const std::vector<ShownFileDialog>& ShownFileDialogs() { return shown; }
void ClearShownFileDialogs() { shown.clear(); }
} // namespace steering
