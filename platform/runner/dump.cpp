// dump.cpp - finding and reading windows for scripts (see dump.h).
#include "runner/dump.h"

#include <cstdio>

#include "kernel/api.h"
#include "user/user_internal.h"

namespace platform::runner {
namespace {

// Asks for the length first, then reads into a buffer with one byte more for the terminator. The
// reported length serves only as an upper limit; the result ends at the first NUL actually
// received.
std::string WindowText(HWND hwnd) {
    int length = GetWindowTextLength(hwnd);
    if (length <= 0) return std::string();
    if (length > 65535) length = 65535;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int got = GetWindowText(hwnd, text.data(), length + 1);
    text.resize(got < 0 ? 0 : std::string(text.c_str()).size());
    return text;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> out;
    // The whole list is collected before a caller sends messages to any child. The limit of 4096
    // ends the walk even if the sibling chain does not.
    for (HWND h = GetWindow(parent, GW_CHILD); h && out.size() < 4096; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
    return out;
}

// Class names match in any case, captions only exactly. Caption also accepts a message box with
// that title, while DialogCaption rules message boxes out.
bool Matches(HWND h, const WindowMatch& m) {
    switch (m.kind) {
        case WindowMatch::Kind::Class: return Lower(user::ClassNameOf(h)) == Lower(m.text);
        case WindowMatch::Kind::Caption: return WindowText(h) == m.text;
        case WindowMatch::Kind::DialogId: return user::DialogTemplateId(h) == m.number;
        case WindowMatch::Kind::DialogCaption: return !user::IsMessageBox(h) && WindowText(h) == m.text;
        case WindowMatch::Kind::MessageBox: return user::IsMessageBox(h);
    }
    return false;
}

// The selected item of a list or combo box and its text; -1 when none.
int Selection(HWND h, bool combo, std::string* text) {
    int index = static_cast<int>(SendMessage(h, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
    if (index < 0) return -1;
    // The result is ignored, so when the item's text cannot be read the index is still returned
    // and *text keeps what the caller put there.
    ListItemText(h, combo, index, text);
    return index;
}

std::string Hex(unsigned long value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08lx", value);
    return buf;
}

// Appends one JSON line for h and then recurses into its children, so a parent's line comes before
// theirs and the depth field lets a reader rebuild the tree.
void DumpOne(HWND h, int depth, std::string* out) {
    RECT r{};
    GetWindowRect(h, &r);
    std::string cls = user::ClassNameOf(h);
    DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
    std::string text = WindowText(h);
    bool password = IsPasswordField(h);
    // Masked before anything is added to the line, so the dump carries one asterisk for each
    // character instead of the text.
    if (password) text = std::string(text.size(), '*');
    std::string line = "{\"window\":" + JsonString(TraceName(h)) + ",\"depth\":" + std::to_string(depth);
    HWND parent = GetParent(h);
    line += ",\"parent\":" + JsonString(TraceName(parent));
    line += ",\"class\":" + JsonString(cls);
    // A control id belongs to a child window, so top-level windows print 0.
    line += ",\"id\":" + std::to_string(depth > 0 ? GetDlgCtrlID(h) : 0);
    line += ",\"text\":" + JsonString(text);
    line += ",\"rect\":[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
            std::to_string(r.bottom) + "]";
    line += ",\"style\":\"" + Hex(style) + "\"";
    line += std::string(",\"enabled\":") + (IsWindowEnabled(h) ? "true" : "false");
    line += std::string(",\"visible\":") + (IsWindowVisible(h) ? "true" : "false");
    line += std::string(",\"focus\":") + (GetFocus() == h ? "true" : "false");
    if (depth == 0) {
        int dialog = user::DialogTemplateId(h);
        if (dialog) line += ",\"dialog\":" + std::to_string(dialog);
        if (user::IsMessageBox(h)) line += ",\"messagebox\":true";
    }
    if (HasCheckState(h)) line += ",\"check\":" + std::to_string(SendMessage(h, BM_GETCHECK, 0, 0));
    if (IsEditField(h)) {
        if (password) line += ",\"password\":true";
        // EM_GETSEL returns the start in the low word and the end in the high word: characters 2
        // up to 5 print as [2,5].
        DWORD sel = static_cast<DWORD>(SendMessage(h, EM_GETSEL, 0, 0));
        line += ",\"selection\":[" + std::to_string(LOWORD(sel)) + "," + std::to_string(HIWORD(sel)) + "]";
    }
    bool combo = false;
    if (IsListOrCombo(h, &combo)) {
        std::string item;
        int count = static_cast<int>(SendMessage(h, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
        int index = Selection(h, combo, &item);
        // Here "selection" is a single index, while edit fields write a pair under the same key.
        // The class tests exclude each other, so one line does not hold both.
        line += ",\"count\":" + std::to_string(count) + ",\"selection\":" + std::to_string(index);
        if (index >= 0) line += ",\"selectedText\":" + JsonString(item);
    }
    line += "}\n";
    *out += line;
    // Bounds the recursion: a window at depth 32 is still printed, but its children are not.
    if (depth < 32)
        for (HWND child : Children(h)) DumpOne(child, depth + 1, out);
}

}  // namespace

std::vector<HWND> MatchingWindows(const WindowMatch& match) {
    std::vector<HWND> out;
    for (HWND h : user::TopLevelWindows())
        if (IsWindowVisible(h) && Matches(h, match)) out.push_back(h);
    return out;
}

HWND FindControl(int id, HWND* topLevel) {
    for (HWND top : user::TopLevelWindows()) {
        if (!IsWindowVisible(top)) continue;
        // Looks at direct children only, so a control nested inside another control is not found,
        // although DumpOne would list it. *topLevel is written only on success.
        for (HWND child : Children(top)) {
            if (GetDlgCtrlID(child) == id) {
                if (topLevel) *topLevel = top;
                return child;
            }
        }
    }
    return 0;
}

HWND TopMessageBox() {
    for (HWND top : user::TopLevelWindows())
        if (IsWindowVisible(top) && user::IsMessageBox(top)) return top;
    return 0;
}

bool HasCheckState(HWND control) {
    if (Lower(user::ClassNameOf(control)) != "button") return false;
    // The low four bits hold the button's kind as a number, not as separate flags, so it is
    // compared for equality. Push buttons and group boxes share this class and are left out.
    int kind = static_cast<int>(GetWindowLong(control, GWL_STYLE) & 0x0F);
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON || kind == BS_3STATE ||
           kind == BS_AUTO3STATE || kind == BS_AUTORADIOBUTTON;
}

bool IsEditField(HWND control) { return Lower(user::ClassNameOf(control)) == "edit"; }

// The class is tested first because the ES_PASSWORD bit means something else in the styles of
// other classes.
bool IsPasswordField(HWND control) { return IsEditField(control) && (GetWindowLong(control, GWL_STYLE) & ES_PASSWORD); }

// *combo is written whatever the answer, so it must not be null; callers use it to choose between
// the CB_ and LB_ messages.
bool IsListOrCombo(HWND control, bool* combo) {
    std::string lower = Lower(user::ClassNameOf(control));
    *combo = lower == "combobox";
    return *combo || lower == "listbox";
}

bool ListItemText(HWND control, bool combo, int index, std::string* text) {
    int len =
        static_cast<int>(SendMessage(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
    // The box answers a bad index with a negative length. The upper limit keeps the allocation
    // small, and on failure *text is untouched.
    if (len < 0 || len > 65535) return false;
    std::string item(static_cast<size_t>(len) + 1, '\0');
    SendMessage(control, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(item.data()));
    *text = std::string(item.c_str());
    return true;
}

std::string ControlText(HWND control) {
    bool combo = false;
    if (IsListOrCombo(control, &combo)) {
        std::string item;
        // With nothing selected, item stays empty, and that is the text returned.
        Selection(control, combo, &item);
        return item;
    }
    return WindowText(control);
}

std::string MessageBoxText(HWND box) {
    std::string text;
    for (HWND child : Children(box)) {
        if (Lower(user::ClassNameOf(child)) != "static") continue;
        if ((GetWindowLong(child, GWL_STYLE) & 0x0F) == SS_ICON) continue;
        std::string part = WindowText(child);
        if (part.empty()) continue;
        // The separator goes in only before a later part, so the texts "A", "" and "B" give "A\nB"
        // with no blank line.
        if (!text.empty()) text += '\n';
        text += part;
    }
    return text;
}

// Hidden windows are listed too, unlike in MatchingWindows; the "visible" field tells them apart.
std::string DumpWindowTree() {
    std::string out;
    for (HWND top : user::TopLevelWindows()) DumpOne(top, 0, &out);
    return out;
}

// Bytes outside A to Z stay as they are, so the result does not depend on the locale.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string JsonString(const std::string& text) {
    // Windows-1252 code points of 0x80 to 0x9F; the rest of the upper half
    // is Latin-1.
    static const uint16_t k1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out = "\"";
    // Unsigned, because with a signed char the bytes from 0x80 up would be negative and would pass
    // the c < 0x20 test.
    for (unsigned char c : text) {
        char buf[8];
        if (c == '"')
            out += "\\\"";
        else if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7F) {
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else if (c >= 0x80) {
            unsigned code = c < 0xA0 ? k1252[c - 0x80] : c;
            std::snprintf(buf, sizeof buf, "\\u%04x", code);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace platform::runner
