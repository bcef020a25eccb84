// messagebox.cpp - MessageBox: a dialog built in memory from the MB_ flags,
// sized to its text (which wraps, "\n" breaking lines) and centred on the
// screen, with its own modal loop that filters as MSGF_MESSAGEBOX.
//
// The box is an ordinary dialog of the dialog class, so scripts find its
// text in its static control and press its buttons as in any dialog.
#include <algorithm>
#include <cstdio>

#include "host/host.h"
#include "kernel/api.h"
#include "user/dialogs/controls.h"
#include "user/dialogs/dialog_manager.h"
#include "user/user_internal.h"

namespace platform::dialogs {

namespace {

// Both ids lie outside the range from IDOK to IDNO, so MessageBoxProc never takes a command from
// the text or the icon for a button press.
constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 0xFFFE;

// Ids stand in the order the buttons appear from left to right. Only the first `count` entries are
// buttons; the rest are 0 and must not be used.
struct ButtonSet {
    int count;
    int ids[3];
};

// A type that matches no case gets the single OK button, so there is at least one button and
// ids[0] can always serve as the fallback default.
ButtonSet ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {2, {IDOK, IDCANCEL, 0}};
        case MB_ABORTRETRYIGNORE: return {3, {IDABORT, IDRETRY, IDIGNORE}};
        case MB_YESNOCANCEL: return {3, {IDYES, IDNO, IDCANCEL}};
        case MB_YESNO: return {2, {IDYES, IDNO, 0}};
        case MB_RETRYCANCEL: return {2, {IDRETRY, IDCANCEL, 0}};
        default: return {1, {IDOK, 0, 0}};
    }
}

// The ampersand marks the access key and is not drawn, which is why the button width is measured
// on the stripped label.
const char* LabelOf(int id) {
    switch (id) {
        case IDOK: return "OK";
        case IDCANCEL: return "Cancel";
        case IDABORT: return "&Abort";
        case IDRETRY: return "&Retry";
        case IDIGNORE: return "&Ignore";
        case IDYES: return "&Yes";
        case IDNO: return "&No";
        default: return "";
    }
}

// Null means no icon: the layout then reserves no room for one and adds no icon control.
LPCSTR IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND: return IDI_HAND;
        case MB_ICONQUESTION: return IDI_QUESTION;
        case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
        case MB_ICONASTERISK: return IDI_ASTERISK;
        default: return nullptr;
    }
}

// Ends the dialog with the id of the pressed button, which RunModal hands back as MessageBox's
// answer.
BOOL MessageBoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    switch (msg) {
        case WM_INITDIALOG: return TRUE;
        case WM_COMMAND: {
            const int id = wParam;
            if (id < IDOK || id > IDNO) return FALSE;
            // An id with no button in this box ends nothing. Escape arrives as IDCANCEL, so a
            // Yes/No or Abort/Retry/Ignore box, having neither Cancel nor OK, stays up until a
            // button is chosen.
            if (GetDlgItem(box, id) != 0) {
                EndDialog(box, id);
            } else if (id == IDCANCEL && GetDlgItem(box, IDOK) != 0 && GetDlgItem(box, IDNO) == 0 &&
                       GetDlgItem(box, IDRETRY) == 0) {
                // Escape in a box with only OK gives IDOK.
                EndDialog(box, IDOK);
            }
            return TRUE;
        }
        default: return FALSE;
    }
}

}  // namespace

}  // namespace platform::dialogs

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    platform::ApiCall call("MessageBox");
    call.Handle(owner).Text(text).Text(caption).Arg(type);
    // 0 is no button's id, so a caller can tell a box that never appeared from an answer.
    if (call.Fail()) return call.Return(0);
    using namespace platform::dialogs;
    const std::string message = text != nullptr ? text : "";
    // In a window another program gave (a screen-saver daemon's), nobody can
    // answer a box, and it would stand there after the program is gone: its
    // text goes to the standard error instead, and it answers as its default
    // button would.
    if (platform::Host* host = platform::CurrentHost(); host && !host->OwnsInput()) {
        std::string line = message;
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "Error", line.c_str());
        const ButtonSet buttons = ButtonsOf(type);
        // The default button's number sits in bits 8 to 11. With MB_YESNO, MB_DEFBUTTON2 (0x100)
        // gives 1 and so IDNO, while MB_DEFBUTTON3 gives 2, past the two buttons, and falls back
        // to IDYES.
        const int chosen = static_cast<int>((type & MB_DEFMASK) >> 8);
        return call.Return(buttons.ids[chosen < buttons.count ? chosen : 0]);
    }
    // The layout below is in pixels and scales with this face; only the icon has a fixed size.
    const platform::gdi::fonts::Face& face = FaceOfFont(0);
    const int unitX = face.averageWidth, unitY = face.height;
    // A screen that reports no size counts as 640 by 480, so that wrapping and centring still have
    // something to work with.
    const int screenW = GetSystemMetrics(SM_CXSCREEN) > 0 ? GetSystemMetrics(SM_CXSCREEN) : 640;
    const int screenH = GetSystemMetrics(SM_CYSCREEN) > 0 ? GetSystemMetrics(SM_CYSCREEN) : 480;
    const LPCSTR iconName = IconOf(type);
    HICON icon = iconName != nullptr ? LoadIcon(0, iconName) : 0;
    const int iconSize = 32;
    const int margin = unitX * 2;

    // The text wraps at about five eighths of the screen.
    const int maxText = std::max(unitX * 10, screenW * 5 / 8 - (icon != 0 ? iconSize + margin : 0));
    // On a 640 pixel screen with unitX 8 the limit is 400 pixels, or 352 beside an icon (32 plus a
    // margin of 16). It never drops below ten average characters.
    const std::vector<std::string> lines = WrapText(face, message, maxText);
    int textW = 0;
    for (const std::string& line : lines) textW = std::max(textW, TextWidth(face, line));
    // An empty message still gets a text control one pixel wide.
    textW = std::max(textW, 1);
    const int textH = static_cast<int>(lines.size()) * unitY;

    const ButtonSet buttons = ButtonsOf(type);
    // All buttons share one width: that of the widest label plus an average character on each
    // side, but at least nine characters.
    int buttonW = unitX * 9;
    for (int i = 0; i < buttons.count; ++i)
        buttonW = std::max(buttonW, TextWidth(face, StripPrefix(LabelOf(buttons.ids[i]), nullptr)) + unitX * 2);
    const int buttonH = unitY + unitY * 3 / 4;
    const int gap = unitX * 2;
    const int buttonsW = buttons.count * buttonW + (buttons.count - 1) * gap;

    const int contentW = (icon != 0 ? iconSize + margin : 0) + textW;
    // The wider of the content and the button row sets the width. With unitX 8, a Yes/No row of
    // two 72 pixel buttons and a 16 pixel gap takes 160, so a 100 pixel text without an icon gives
    // a client 192 wide.
    const int clientW = std::max(contentW, buttonsW) + 2 * margin;
    // Icon and text are each centred vertically in this height, so one line of text sits level
    // with the middle of the icon.
    const int areaH = std::max(icon != 0 ? iconSize : 0, textH);
    const int buttonsY = margin + areaH + margin;
    const int clientH = buttonsY + buttonH + margin;

    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.caption = caption != nullptr ? caption : "Error";
    t.cx = clientW;
    t.cy = clientH;
    // A box larger than the screen starts at its left or top edge instead of at a negative
    // position.
    t.x = std::max(0, (screenW - clientW) / 2);
    t.y = std::max(0, (screenH - clientH) / 2);
    // Centres icon and text as one block when the buttons are wider: in a 192 pixel client with
    // margin 16, content 100 wide starts at 16 + 60 / 2 = 46.
    const int contentLeft = margin + (clientW - 2 * margin - contentW) / 2;
    if (icon != 0) {
        DialogItem item;
        item.className = "STATIC";
        item.id = kIconId;
        item.style = WS_CHILD | WS_VISIBLE | SS_ICON;
        item.x = contentLeft;
        item.y = margin + (areaH - iconSize) / 2;
        item.cx = item.cy = iconSize;
        t.items.push_back(item);
    }
    {
        DialogItem item;
        item.className = "STATIC";
        // The cast turns 0xFFFF into -1, the usual id of static text.
        item.id = static_cast<int16_t>(kTextId);
        // SS_NOPREFIX shows an ampersand in the message as it is instead of underlining the next
        // letter.
        item.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
        item.text = message;
        item.x = contentLeft + (icon != 0 ? iconSize + margin : 0);
        item.y = margin + (areaH - textH) / 2;
        item.cx = textW;
        item.cy = textH;
        t.items.push_back(item);
    }
    // Held to a button that exists, because the index also picks the id that gets the focus below.
    int defaultIndex = static_cast<int>((type & MB_DEFMASK) >> 8);
    if (defaultIndex >= buttons.count) defaultIndex = 0;
    int x = (clientW - buttonsW) / 2;
    for (int i = 0; i < buttons.count; ++i) {
        DialogItem item;
        item.className = "BUTTON";
        item.id = buttons.ids[i];
        // WS_GROUP on the first button alone puts the whole row in one group, within which the
        // arrow keys move.
        item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                     (i == 0 ? WS_GROUP : 0);
        item.text = LabelOf(buttons.ids[i]);
        item.x = x;
        item.y = buttonsY;
        item.cx = buttonW;
        item.cy = buttonH;
        t.items.push_back(item);
        x += buttonW + gap;
    }

    CreateOptions options;
    // The template holds pixels measured from the font, not dialog units.
    options.pixels = true;
    options.messageBox = true;
    const bool systemModal = (type & MB_SYSTEMMODAL) != 0;
    if (systemModal) options.exStyle |= WS_EX_TOPMOST;
    HWND box = CreateDialogFrom(t, 0, owner, MessageBoxProc, 0, options);
    if (box == 0) return call.Return(0);
    // The template item names no icon, so the control gets it once the box exists.
    if (icon != 0) SendDlgItemMessage(box, kIconId, STM_SETICON, icon, 0);
    // The default button has the focus.
    if (HWND def = GetDlgItem(box, buttons.ids[defaultIndex])) SendMessage(box, WM_NEXTDLGCTL, def, TRUE);
    // MB_TASKMODAL counts only without an owner; MB_SYSTEMMODAL makes the box task modal either
    // way.
    const bool taskModal = systemModal || ((type & MB_TASKMODAL) != 0 && owner == 0);
    return call.Return(RunModal(box, owner, MSGF_MESSAGEBOX, taskModal));
}
