// dialog.cpp - a test program with a dialog of every kind of control, for
// scripts that drive dialogs and message boxes.
//
// The dialog "Probe dialog" holds an edit field (101), a password field
// (105), an auto check box (102), a list box (103, Alpha Beta Gamma), a
// drop-down list (104, One Two Three), OK and Cancel. OK asks a message
// box "Saved" (OK and Cancel) and then prints what the controls hold and
// what the message box returned; the program's exit code is the dialog's
// result (1 for OK, 2 for Cancel). The same template is also the
// program's dialog resource 2003: the command line "resource" opens it
// from there.
#include <module.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int g_editChanges = 0;

struct Builder {
    std::vector<unsigned char> bytes;
    void Byte(int v) { bytes.push_back(static_cast<unsigned char>(v)); }
    void Word(int v) {
        Byte(v & 0xFF);
        Byte((v >> 8) & 0xFF);
    }
    void Long(DWORD v) {
        Word(static_cast<int>(v & 0xFFFF));
        Word(static_cast<int>(v >> 16));
    }
    void Text(const char* s) {
        for (; *s; ++s) Byte(*s);
        Byte(0);
    }
    void Item(int x, int y, int cx, int cy, int id, DWORD style, int cls, const char* text) {
        Word(x);
        Word(y);
        Word(cx);
        Word(cy);
        Word(id);
        Long(style | WS_CHILD | WS_VISIBLE);
        Byte(cls);
        Text(text);
        Byte(0);
    }
};

std::vector<unsigned char> Template() {
    Builder b;
    b.Long(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    b.Byte(7);
    b.Word(20);
    b.Word(20);
    b.Word(170);
    b.Word(90);
    b.Text("");
    b.Text("");
    b.Text("Probe dialog");
    b.Word(8);
    b.Text("Helv");
    b.Item(10, 10, 80, 12, 101, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0x81, "");
    b.Item(10, 26, 80, 12, 105, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, 0x81, "");
    b.Item(10, 42, 60, 12, 102, WS_TABSTOP | BS_AUTOCHECKBOX, 0x80, "&Sound");
    b.Item(100, 10, 60, 40, 103, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0x83, "");
    b.Item(100, 54, 60, 50, 104, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0x85, "");
    b.Item(10, 70, 40, 14, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 0x80, "OK");
    b.Item(60, 70, 40, 14, IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 0x80, "Cancel");
    return b.bytes;
}

std::string ItemText(HWND dialog, int id, UINT cur, UINT get) {
    int index = static_cast<int>(SendDlgItemMessage(dialog, id, cur, 0, 0));
    if (index < 0) return "";
    char buffer[64] = {};
    SendDlgItemMessage(dialog, id, get, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

BOOL CALLBACK ProbeDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            for (const char* s : {"Alpha", "Beta", "Gamma"})
                SendDlgItemMessage(dialog, 103, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            for (const char* s : {"One", "Two", "Three"})
                SendDlgItemMessage(dialog, 104, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            SendDlgItemMessage(dialog, 104, CB_SETCURSEL, 0, 0);
            return TRUE;
        case WM_COMMAND:
            if (wParam == 101 && HIWORD(lParam) == EN_CHANGE) ++g_editChanges;
            if (wParam == IDOK) {
                char edit[64] = {}, password[64] = {};
                GetDlgItemText(dialog, 101, edit, sizeof edit);
                GetDlgItemText(dialog, 105, password, sizeof password);
                int answer = MessageBox(dialog, "Saved", "Probe", MB_OKCANCEL | MB_ICONEXCLAMATION);
                std::printf("edit=[%s] password=[%s] check=%u list=[%s] combo=[%s] mb=%d changes=%d\n", edit, password,
                            IsDlgButtonChecked(dialog, 102), ItemText(dialog, 103, LB_GETCURSEL, LB_GETTEXT).c_str(),
                            ItemText(dialog, 104, CB_GETCURSEL, CB_GETLBTEXT).c_str(), answer, g_editChanges);
                std::fflush(stdout);
                EndDialog(dialog, 1);
                return TRUE;
            }
            if (wParam == IDCANCEL) {
                EndDialog(dialog, 2);
                return TRUE;
            }
            return FALSE;
    }
    return FALSE;
}

// The program's module, with the template as dialog 2003.
RESOURCEENTRY g_resources[1];
MODULEDEFINITION g_module;

struct Registration {
    Registration() {
        static const std::vector<unsigned char> bytes = Template();
        g_resources[0] = {RT_DIALOG, MAKEINTRESOURCE(2003), bytes.data(), static_cast<DWORD>(bytes.size())};
        g_module = {"HLDIALOG", "a dialog test program", FALSE, g_resources, 1, nullptr, nullptr};
        RegisterModuleDefinition(&g_module);
    }
} g_registration;

}  // namespace

int PASCAL WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    std::vector<unsigned char> dialogTemplate = Template();
    int result = std::string(commandLine) == "resource"
                     ? DialogBox(instance, MAKEINTRESOURCE(2003), 0, ProbeDialogProc)
                     : DialogBoxIndirectParam(instance, dialogTemplate.data(), 0, ProbeDialogProc, 0);
    std::printf("result=%d\n", result);
    std::fflush(stdout);
    return result < 0 ? 6 : result;
}
