// dialog.cpp - WinMain and the desktop's settings dialog.
//
// The dialog is the "Screen Saver" group of the period's desktop settings:
// a drop-down list of the savers of the savers' folder by the names their
// files carry, "(None)" first; Test, which runs the chosen saver with "/s";
// Setup..., which runs it with "/c" and waits for it; the Delay in
// minutes; Idle start at login; OK and Cancel. Beside the list a preview
// plays a few seconds of the chosen saver (preview.cpp).
//
// Starting a saver is WinExec's: the dialog builds the command line from
// the file's name, quoted, so that no name can become a command. A saver
// in settings mode is a program of its own; its settings dialog cannot be
// owned by ours across processes, so ours does what an owner does while
// an owned dialog is up: it is disabled until the saver has ended, then
// it is enabled and active again and the preview is recorded anew with
// the saver's new settings.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop.h"
#include "host/host.h"
#include "idle_start.h"
#include "preview.h"
#include "proc_cast.h"
#include "saverinfo.h"
#include "settings.h"

extern "C" {
BOOL DESKTOPDIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

namespace desktop {
namespace {

constexpr int kDialogId = 1;
constexpr int IDC_SAVERS = 101;
constexpr int IDC_TEST = 102;
constexpr int IDC_SETUP = 103;
constexpr int IDC_DELAY = 104;
constexpr int IDC_PREVIEW = 105;
constexpr int IDC_IDLESTART = 106;

// Posted from WM_INITDIALOG: what was left out is told once the dialog
// shows, so that the message box stands over it.
constexpr UINT WM_TELLLEFTOUT = WM_USER + 1;

constexpr UINT kSetupTimer = 1;
constexpr UINT kSetupPoll = 200;  // ms between looks at the settings program

const char kCaption[] = "Desktop";
const char kProfile[] = "control.ini";
const char kNone[] = "(None)";
constexpr int kNamedAtMost = 10;  // files left out that the message names

struct Saver {
    std::string name;  // as listed
    std::string path;  // empty for (None)
};

// The dialog's state from WM_INITDIALOG to WM_DESTROY.
struct DialogState {
    std::vector<Saver> savers;  // in list order, (None) first
    std::string leftOut;        // the message about files left out, if any
    UINT setupTask = 0;         // the settings program we wait for
    std::string setupPath;
    IdleStartFiles idleStart;  // where idle start at login lives
    bool idleStartWasOn = false;
};
DialogState State;

void Tell(HWND dialog, const std::string& text) {
    MessageBox(dialog, text.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
}

// The savers of the folder, and the message about the files left out.
void ListSavers(const std::string& chosen) {
    State.savers = {Saver{kNone, std::string()}};
    std::vector<saverinfo::FolderEntry> entries;
    std::string error;
    const std::string& folder = CurrentOptions().saversFolder;
    std::string leftOut;
    if (!saverinfo::ReadSaverFolder(folder, &entries, &error)) {
        State.leftOut = "The savers' folder " + folder + " cannot be read: " + error + ".";
    }
    bool chosenListed = chosen.empty();
    int unreadable = 0;
    for (const saverinfo::FolderEntry& entry : entries) {
        if (entry.info.kind == saverinfo::SaverInfo::Kind::Saver) {
            State.savers.push_back(Saver{saverinfo::Printable(entry.info.name), entry.path});
            chosenListed = chosenListed || entry.path == chosen;
        } else if (entry.info.kind == saverinfo::SaverInfo::Kind::Unreadable ||
                   entry.info.kind == saverinfo::SaverInfo::Kind::NotProgram) {
            // The message names a few, so that it still fits the screen.
            if (++unreadable <= kNamedAtMost)
                leftOut += "\n" + saverinfo::Printable(entry.file) + ": " + entry.info.reason;
        }
    }
    if (unreadable > kNamedAtMost) leftOut += "\nand " + std::to_string(unreadable - kNamedAtMost) + " more";
    if (!leftOut.empty()) {
        State.leftOut =
            "These files in " + folder + " are not screen savers that can be read, and are not listed:\n" + leftOut;
    }
    // A saver chosen from another folder is kept in the list; one that is
    // gone is told, and (None) is chosen instead.
    if (!chosenListed) {
        saverinfo::SaverInfo info = saverinfo::ReadSaverInfo(chosen);
        if (info.kind == saverinfo::SaverInfo::Kind::Saver) {
            State.savers.push_back(Saver{saverinfo::Printable(info.name), chosen});
        } else {
            if (!State.leftOut.empty()) State.leftOut += "\n\n";
            State.leftOut += "The chosen screen saver " + chosen + " cannot be used (" +
                             (info.reason.empty() ? std::string("not a screen saver") : info.reason) +
                             "); (None) is chosen instead.";
        }
    }
}

const Saver& Chosen(HWND dialog) {
    LRESULT index = SendDlgItemMessage(dialog, IDC_SAVERS, CB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<size_t>(index) >= State.savers.size()) return State.savers[0];
    return State.savers[static_cast<size_t>(index)];
}

// Test and Setup need a saver; the preview follows the choice.
void ChoiceChanged(HWND dialog) {
    const Saver& saver = Chosen(dialog);
    EnableWindow(GetDlgItem(dialog, IDC_TEST), !saver.path.empty());
    EnableWindow(GetDlgItem(dialog, IDC_SETUP), !saver.path.empty());
    ShowPreview(GetDlgItem(dialog, IDC_PREVIEW), saver.path);
}

void InitDialog(HWND dialog) {
    DesktopSettings settings = ReadDesktopSettings(kProfile);
    ListSavers(settings.saver);
    int selection = 0;
    for (size_t i = 0; i < State.savers.size(); ++i) {
        SendDlgItemMessage(dialog, IDC_SAVERS, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(State.savers[i].name.c_str()));
        if (!settings.saver.empty() && State.savers[i].path == settings.saver) selection = static_cast<int>(i);
    }
    SendDlgItemMessage(dialog, IDC_SAVERS, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
    SendDlgItemMessage(dialog, IDC_DELAY, EM_LIMITTEXT, 2, 0);
    SetDlgItemInt(dialog, IDC_DELAY, static_cast<UINT>(settings.delay), FALSE);
    State.idleStart = FindIdleStartFiles(CurrentOptions().programFile, KELVO_DAEMON_UNIT);
    State.idleStartWasOn = IdleStartIsOn(State.idleStart);
    CheckDlgButton(dialog, IDC_IDLESTART, State.idleStartWasOn);
    ChoiceChanged(dialog);
    if (!State.leftOut.empty()) PostMessage(dialog, WM_TELLLEFTOUT, 0, 0);
}

// Starts the chosen saver in a mode; the task, or 0 after telling why not.
UINT StartSaver(HWND dialog, const char* mode) {
    const Saver& saver = Chosen(dialog);
    if (saver.path.empty()) return 0;
    std::string line = SaverCommandLine(saver.path, mode);
    UINT task = WinExec(line.c_str(), SW_SHOWNORMAL);
    if (task >= 32) return task;
    Tell(dialog, saver.name + " cannot be started: " + WinExecError(task) + ".");
    return 0;
}

// The settings program's window stays above ours on the display, as an
// owned dialog above its owner: it is told our window's id (the SDL
// host's KELVO_OWNER_WINDOW) for as long as it is being started.
class OwnerForChild {
public:
    OwnerForChild() {
        const platform::Host* host = platform::CurrentHost();
        const unsigned long id = host ? host->DisplayWindowId() : 0;
        if (id != 0) setenv(kOwnerVariable, ("0x" + ToHex(id)).c_str(), 1);
    }
    ~OwnerForChild() { unsetenv(kOwnerVariable); }
    OwnerForChild(const OwnerForChild&) = delete;
    OwnerForChild& operator=(const OwnerForChild&) = delete;

private:
    static constexpr const char* kOwnerVariable = "KELVO_OWNER_WINDOW";
    static std::string ToHex(unsigned long value) {
        char text[32];
        std::snprintf(text, sizeof text, "%lx", value);
        return text;
    }
};

void Setup(HWND dialog) {
    UINT task = 0;
    {
        OwnerForChild owner;
        task = StartSaver(dialog, "/c");
    }
    if (!task) return;
    if (!SetTimer(dialog, kSetupTimer, kSetupPoll, nullptr)) {
        // Without a timer the dialog could never tell when to come back:
        // it stays usable instead of waiting.
        return;
    }
    State.setupTask = task;
    State.setupPath = Chosen(dialog).path;
    EnableWindow(dialog, FALSE);
}

void SetupPoll(HWND dialog) {
    if (!State.setupTask || GetModuleUsage(static_cast<HINSTANCE>(State.setupTask)) != 0) return;
    KillTimer(dialog, kSetupTimer);
    State.setupTask = 0;
    EnableWindow(dialog, TRUE);
    SetActiveWindow(dialog);
    HWND preview = GetDlgItem(dialog, IDC_PREVIEW);
    ForgetPreview(preview, State.setupPath);
    ShowPreview(preview, Chosen(dialog).path);
}

// OK: the delay must be a whole number of minutes from 1 to 99; idle
// start is turned on or off when the box was changed (and the dialog stays
// open when that fails); then both settings are written.
void Ok(HWND dialog) {
    BOOL translated = FALSE;
    UINT delay = GetDlgItemInt(dialog, IDC_DELAY, &translated, FALSE);
    if (!translated || delay < kMinimumDelay || delay > kMaximumDelay) {
        Tell(dialog, "The delay must be a whole number of minutes from 1 to 99.");
        SendMessage(dialog, WM_NEXTDLGCTL, GetDlgItem(dialog, IDC_DELAY), TRUE);
        return;
    }
    bool idleStart = IsDlgButtonChecked(dialog, IDC_IDLESTART) != 0;
    std::string error;
    if (idleStart != State.idleStartWasOn &&
        !SetIdleStart(State.idleStart, CurrentOptions().programFile, idleStart, &error)) {
        Tell(dialog, std::string("Idle start could not be turned ") + (idleStart ? "on" : "off") + ": " + error + ".");
        return;
    }
    State.idleStartWasOn = idleStart;
    DesktopSettings settings;
    settings.saver = Chosen(dialog).path;
    settings.delay = static_cast<int>(delay);
    if (!WriteDesktopSettings(kProfile, settings)) {
        Tell(dialog, "The settings could not be saved in control.ini.");
        return;
    }
    EndDialog(dialog, IDOK);
}

}  // namespace
}  // namespace desktop

extern "C" BOOL DESKTOPDIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace desktop;
    switch (message) {
        case WM_INITDIALOG: InitDialog(dialog); return TRUE;
        case WM_TELLLEFTOUT: Tell(dialog, State.leftOut); return TRUE;
        case WM_TIMER:
            if (wParam == kSetupTimer) SetupPoll(dialog);
            return TRUE;
        case WM_DESTROY:
            if (State.setupTask) KillTimer(dialog, kSetupTimer);
            State = DialogState();
            return FALSE;
        case WM_COMMAND:
            switch (wParam) {
                case IDC_SAVERS:
                    if (HIWORD(lParam) == CBN_SELCHANGE) ChoiceChanged(dialog);
                    return TRUE;
                case IDC_TEST: StartSaver(dialog, "/s"); return TRUE;
                case IDC_SETUP: Setup(dialog); return TRUE;
                case IDOK: Ok(dialog); return TRUE;
                case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
                default: return FALSE;
            }
        default: return FALSE;
    }
}

int PASCAL WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*show*/) {
    using namespace desktop;
    if (!RegisterPreviewClass(instance)) return 0;
    FARPROC proc = MakeProcInstance(ProcCast<FARPROC>(DESKTOPDIALOGPROC), instance);
    if (proc) {
        DialogBox(instance, MAKEINTRESOURCE(kDialogId), 0, ProcCast<DLGPROC>(proc));
        FreeProcInstance(proc);
    }
    UnregisterPreviewClass(instance);
    return 0;
}
