// dialog_api.cpp - the public dialog calls: making and running dialogs,
// DefDlgProc and IsDialogMessage, and reading and setting controls by id.
#include <algorithm>
#include <cstdio>

#include "kernel/api.h"
#include "user/dialogs/controls.h"
#include "user/dialogs/dialog_manager.h"
#include "user/user_internal.h"
#include "user/user_state.h"

using platform::ApiCall;
namespace dialogs = platform::dialogs;

namespace {

// The trace shows only whether a dialog procedure was given, not its address, which can change
// from run to run.
std::string ProcName(DLGPROC proc) { return proc != nullptr ? "proc" : "0"; }

// The template of a named dialog resource, parsed; nullopt when it is
// missing or malformed.
std::optional<dialogs::DialogTemplate> LoadTemplate(HINSTANCE instance, LPCSTR name) {
    HRSRC resource = FindResource(instance, name, RT_DIALOG);
    if (resource == 0) return std::nullopt;
    const DWORD size = SizeofResource(instance, resource);
    HGLOBAL loaded = LoadResource(instance, resource);
    if (loaded == 0) return std::nullopt;
    const void* data = LockResource(loaded);
    // Kept outside the null test so that a failed lock still reaches the unlock and free below and
    // then comes back as nullopt, just like malformed data. Parsing has to finish before those two
    // calls, because `data` points into the loaded resource.
    std::optional<dialogs::DialogTemplate> parsed;
    if (data != nullptr) parsed = dialogs::ParseDialogTemplate(data, size);
    UnlockResource(loaded);
    FreeResource(loaded);
    return parsed;
}

// A resource name may be a number packed into the pointer: MAKEINTRESOURCE(101) gives 101 here,
// while a real string gives 0. The number ends up in the dialog's record, so 0 there means the
// template had no number.
int TemplateNumber(LPCSTR name) {
    return IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<uintptr_t>(name)) : 0;
}

// The common end of the three modal calls. A template that could not be loaded and a window that
// could not be made both give -1; otherwise the answer is whatever the modal loop returns.
int RunTemplate(const std::optional<dialogs::DialogTemplate>& parsed, HINSTANCE instance, HWND owner, DLGPROC proc,
                LPARAM param, int templateId) {
    if (!parsed) return -1;
    dialogs::CreateOptions options;
    options.templateId = templateId;
    HWND dialog = dialogs::CreateDialogFrom(*parsed, instance, owner, proc, param, options);
    if (dialog == 0) return -1;
    // A system-modal dialog holds every other window off while it runs.
    return dialogs::RunModal(dialog, owner, MSGF_DIALOGBOX, (parsed->style & DS_SYSMODAL) != 0);
}

// The modeless counterpart of RunTemplate: it returns as soon as the window exists and runs no
// loop, so the program's own message loop has to pass messages to IsDialogMessage for the dialog
// keys to work. Failure is a null handle instead of -1.
HWND MakeModeless(const std::optional<dialogs::DialogTemplate>& parsed, HINSTANCE instance, HWND owner, DLGPROC proc,
                  LPARAM param, int templateId) {
    if (!parsed) return 0;
    dialogs::CreateOptions options;
    options.templateId = templateId;
    HWND dialog = dialogs::CreateDialogFrom(*parsed, instance, owner, proc, param, options);
    // Without WS_VISIBLE in the template the dialog is not shown here, and the program calls
    // ShowWindow when it is ready. UpdateWindow paints at once instead of waiting for the message
    // queue to run empty.
    if (dialog != 0 && (parsed->style & WS_VISIBLE)) {
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
    }
    return dialog;
}

}  // namespace

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    ApiCall call("DialogBox");
    call.Handle(instance).Resource(templateName).Handle(owner).Raw(ProcName(proc));
    // This test comes before the template is looked up, so a call stopped here loads nothing and
    // makes no window. The caller sees the same -1 as for a missing template.
    if (call.Fail()) return call.Return(-1);
    return call.Return(
        RunTemplate(LoadTemplate(instance, templateName), instance, owner, proc, 0, TemplateNumber(templateName)));
}

int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    ApiCall call("DialogBoxParam");
    call.Handle(instance).Resource(templateName).Handle(owner).Raw(ProcName(proc)).Arg(param);
    if (call.Fail()) return call.Return(-1);
    return call.Return(
        RunTemplate(LoadTemplate(instance, templateName), instance, owner, proc, param, TemplateNumber(templateName)));
}

int DialogBoxIndirectParam(HINSTANCE instance, const void* dialogTemplate, HWND owner, DLGPROC proc, LPARAM param) {
    ApiCall call("DialogBoxIndirectParam");
    call.Handle(instance)
        .Raw(dialogTemplate != nullptr ? "template" : "NULL")
        .Handle(owner)
        .Raw(ProcName(proc))
        .Arg(param);
    if (call.Fail()) return call.Return(-1);
    // Without a size, the data is read up to the largest template there can
    // be; a well-formed template ends well before.
    std::optional<dialogs::DialogTemplate> parsed;
    if (dialogTemplate != nullptr) parsed = dialogs::ParseDialogTemplate(dialogTemplate, 0x10000);
    // Template data in memory has no resource name, hence the id 0. A null pointer leaves `parsed`
    // empty, which RunTemplate answers with -1.
    return call.Return(RunTemplate(parsed, instance, owner, proc, param, 0));
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    ApiCall call("CreateDialog");
    call.Handle(instance).Resource(templateName).Handle(owner).Raw(ProcName(proc));
    if (call.Fail()) return call.ReturnHandle(0);
    return call.ReturnHandle(
        MakeModeless(LoadTemplate(instance, templateName), instance, owner, proc, 0, TemplateNumber(templateName)));
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    ApiCall call("CreateDialogParam");
    call.Handle(instance).Resource(templateName).Handle(owner).Raw(ProcName(proc)).Arg(param);
    if (call.Fail()) return call.ReturnHandle(0);
    return call.ReturnHandle(
        MakeModeless(LoadTemplate(instance, templateName), instance, owner, proc, param, TemplateNumber(templateName)));
}

void EndDialog(HWND dialog, int result) {
    ApiCall call("EndDialog");
    call.Handle(dialog).Arg(result);
    bool found = false;
    // This only marks the dialog's record; the window is still there when the call returns, so a
    // dialog procedure can go on using its controls after calling EndDialog. A window without a
    // record leaves `found` false and nothing is posted.
    dialogs::EndDialogState(dialog, result, &found);
    // Wake the modal loop: it ends the dialog once this message is through.
    if (found) PostMessage(dialog, WM_NULL, 0, 0);
    call.ReturnVoid();
}

LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    ApiCall call("DefDlgProc");
    call.Handle(dialog).Arg(msg).Arg(wParam).Arg(lParam);
    return call.Return(dialogs::DefaultDialogMessage(dialog, msg, wParam, lParam));
}

// TRUE means the message has been dealt with, and the caller's loop must then skip
// TranslateMessage and DispatchMessage, or the message would be handled twice.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    ApiCall call("IsDialogMessage");
    call.Handle(dialog);
    return call.Return(dialogs::HandleDialogMessage(dialog, msg) ? TRUE : FALSE);
}

void MapDialogRect(HWND dialog, RECT* rect) {
    ApiCall call("MapDialogRect");
    call.Handle(dialog).Rect(rect);
    if (rect == nullptr) return call.ReturnVoid();
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height. With a base of 8 by 16, the point (10, 10) becomes (20, 20). Multiplying before
    // dividing keeps the precision: with a base width of 7, 10 units give 70 / 4 = 17, where 7 / 4
    // first would give only 10.
    const SIZE base = dialogs::DialogBaseUnits(dialog);
    rect->left = rect->left * base.cx / 4;
    rect->right = rect->right * base.cx / 4;
    rect->top = rect->top * base.cy / 8;
    rect->bottom = rect->bottom * base.cy / 8;
    call.ReturnVoid();
}

DWORD GetDialogBaseUnits(void) {
    ApiCall call("GetDialogBaseUnits");
    // Passing 0 selects the system font, so the answer does not fit a dialog that has a font of
    // its own; MapDialogRect uses that dialog's units. The width goes in the low word and the
    // height in the high word: 8 by 16 is returned as 0x00100008.
    const SIZE base = dialogs::DialogBaseUnits(0);
    return call.Return(static_cast<DWORD>(MAKELONG(base.cx, base.cy)));
}

HWND GetDlgItem(HWND dialog, int id) {
    ApiCall call("GetDlgItem");
    call.Handle(dialog).Arg(id);
    if (!IsWindow(dialog)) return call.ReturnHandle(0);
    return call.ReturnHandle(dialogs::Item(dialog, id));
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    ApiCall call("GetDlgItemText");
    call.Handle(dialog).Arg(id).Arg(size);
    if (buffer == nullptr || size <= 0) return call.Return(0);
    // Emptied before the look-up, so a missing dialog or control leaves an empty string and not
    // the buffer's old contents. The return value 0 alone does not tell a missing control from an
    // empty one.
    buffer[0] = '\0';
    HWND control = IsWindow(dialog) ? dialogs::Item(dialog, id) : 0;
    if (control == 0) return call.Return(0);
    // WM_GETTEXT's size is a WORD: a larger buffer is one of 65535 bytes, as
    // GetWindowText has it, rather than one of its size's low word.
    const WPARAM room = static_cast<WPARAM>(std::min(size, 0xFFFF));
    return call.Return(static_cast<int>(SendMessage(control, WM_GETTEXT, room, reinterpret_cast<LPARAM>(buffer))));
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    ApiCall call("SetDlgItemText");
    call.Handle(dialog).Arg(id).Text(text);
    HWND control = IsWindow(dialog) ? dialogs::Item(dialog, id) : 0;
    // A null text clears the control. A missing control is passed over silently, since this call
    // has no result to report it with.
    if (control != 0) SendMessage(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
    call.ReturnVoid();
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    ApiCall call("GetDlgItemInt");
    call.Handle(dialog).Arg(id).Arg(isSigned);
    // Starts as FALSE so that each early return below already reports failure; it turns TRUE only
    // after the text has parsed. This is how a caller tells a real 0 from an error.
    if (translated != nullptr) *translated = FALSE;
    HWND control = IsWindow(dialog) ? dialogs::Item(dialog, id) : 0;
    if (control == 0) return call.Return(0u);
    char text[64] = {};
    // The length is checked first so that a cut-off number is not parsed as if it were whole: 63
    // characters and the terminator just fit in `text`, and 64 are refused.
    const LRESULT length = SendMessage(control, WM_GETTEXTLENGTH, 0, 0);
    if (length >= static_cast<LRESULT>(sizeof text)) return call.Return(0u);  // far too long for a number
    SendMessage(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    const std::optional<int> value = dialogs::ParseDialogInt(text, isSigned != FALSE);
    if (!value) return call.Return(0u);
    if (translated != nullptr) *translated = TRUE;
    // A negative value travels as its unsigned equivalent, so a caller that asked for a signed
    // number converts the result back to int.
    return call.Return(static_cast<UINT>(*value));
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    ApiCall call("SetDlgItemInt");
    call.Handle(dialog).Arg(id).Arg(value).Arg(isSigned);
    char text[16];
    // Only the low 16 bits are written. 65535 appears as "-1" when signed and as "65535" when not,
    // and an unsigned 70000 appears as "4464". The longest text, "-32768", needs seven bytes with
    // its terminator.
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<int16_t>(value)));
    else
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(static_cast<uint16_t>(value)));
    HWND control = IsWindow(dialog) ? dialogs::Item(dialog, id) : 0;
    if (control != 0) SendMessage(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    call.ReturnVoid();
}

void CheckDlgButton(HWND dialog, int id, UINT check) {
    ApiCall call("CheckDlgButton");
    call.Handle(dialog).Arg(id).Arg(check);
    HWND control = IsWindow(dialog) ? dialogs::Item(dialog, id) : 0;
    // The check value goes through unchanged, so the button itself decides what a state other than
    // 0 or 1 means.
    if (control != 0) SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(check), 0);
    call.ReturnVoid();
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    ApiCall call("IsDlgButtonChecked");
    call.Handle(dialog).Arg(id);
    HWND control = IsWindow(dialog) ? dialogs::Item(dialog, id) : 0;
    // A missing control reads the same as an unchecked button.
    if (control == 0) return call.Return(0u);
    return call.Return(static_cast<UINT>(SendMessage(control, BM_GETCHECK, 0, 0)));
}

void CheckRadioButton(HWND dialog, int first, int last, int check) {
    ApiCall call("CheckRadioButton");
    call.Handle(dialog).Arg(first).Arg(last).Arg(check);
    if (IsWindow(dialog)) {
        // The range runs over ids, not over the tab order or a WS_GROUP group, and ids with no
        // control are skipped. For 10 to 12 with `check` 11, the buttons get 0, 1, 0. A `check`
        // outside the range clears them all, and a `last` below `first` changes nothing.
        for (int id = first; id <= last; ++id) {
            HWND control = dialogs::Item(dialog, id);
            if (control != 0) SendMessage(control, BM_SETCHECK, id == check ? 1 : 0, 0);
        }
    }
    call.ReturnVoid();
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    ApiCall call("SendDlgItemMessage");
    // Looked up before the arguments are traced, because how wParam and lParam may be written
    // depends on which control receives them.
    HWND control = IsWindow(dialog) ? dialogs::Item(dialog, id) : 0;
    call.Handle(dialog).Arg(id).Arg(msg);
    // A key sent to a password field is a secret, as on every message line.
    if (control != 0 && platform::user::CarriesPasswordKey(control, msg))
        call.Hidden();
    else
        call.Arg(wParam);
    // Addresses differ from run to run: a list's text is traced as the text,
    // any other pointer as SendMessage traces it ("ptr").
    if (control != 0 && lParam != 0 && dialogs::ListMessageCarriesText(control, msg))
        call.Raw(platform::trace::Text(reinterpret_cast<const char*>(lParam)));
    else
        call.Raw(platform::user::ParamText(msg, lParam));
    // Tested only after the trace arguments are complete, so a call to a missing control still
    // leaves its full line.
    if (control == 0) return call.Return(static_cast<LRESULT>(0));
    return call.Return(SendMessage(control, msg, wParam, lParam));
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    ApiCall call("GetNextDlgTabItem");
    call.Handle(dialog).Handle(control).Arg(previous);
    if (!IsWindow(dialog)) return call.ReturnHandle(0);
    // A control that is not among the dialog's children, 0 included, is allowed: the search then
    // starts from the end of the tab order, which finds the first tab stop, or the last when going
    // back.
    return call.ReturnHandle(dialogs::NextTab(dialog, control, previous != FALSE));
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    ApiCall call("GetNextDlgGroupItem");
    call.Handle(dialog).Handle(control).Arg(previous);
    // Unlike the tab search, this one needs a real starting point. NextGroup hands back a control
    // it cannot find, so without the IsChild test an unrelated window would be returned as the
    // answer.
    if (!IsWindow(dialog) || !IsChild(dialog, control)) return call.ReturnHandle(0);
    return call.ReturnHandle(dialogs::NextGroup(dialog, control, previous != FALSE));
}

namespace platform::user {

// Gives 0 both for a window that is not a dialog and for a dialog whose template had no number.
int DialogTemplateId(HWND dialog) { return dialogs::DialogTemplateIdOf(dialog); }
bool IsMessageBox(HWND hwnd) { return dialogs::IsMessageBoxWindow(hwnd); }

}  // namespace platform::user
