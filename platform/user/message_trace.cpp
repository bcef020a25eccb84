// message_trace.cpp - a message on its way into a window procedure: the
// call itself, and how the trace shows it.
//
// Every message the platform hands to a procedure (sent, dispatched or
// passed on with CallWindowProc) goes through CallProc, which writes the
// message line of --trace-messages and opens the callback scope. A
// message's name comes from one table, a row to a message; registered
// messages are named by their atom, the rest by number. Pointers in lParam
// are written as "ptr", so that traces of the same run compare equal, and
// a key typed into a password field is never written.
#include <algorithm>
#include <string_view>

#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

namespace {

struct MessageRow {
    UINT message;
    std::string_view name;
};

// The messages the trace names, in the order of their numbers.
constexpr MessageRow kMessageNames[] = {
    {WM_NULL, "WM_NULL"},
    {WM_CREATE, "WM_CREATE"},
    {WM_DESTROY, "WM_DESTROY"},
    {WM_MOVE, "WM_MOVE"},
    {WM_SIZE, "WM_SIZE"},
    {WM_ACTIVATE, "WM_ACTIVATE"},
    {WM_SETFOCUS, "WM_SETFOCUS"},
    {WM_KILLFOCUS, "WM_KILLFOCUS"},
    {WM_ENABLE, "WM_ENABLE"},
    {WM_SETREDRAW, "WM_SETREDRAW"},
    {WM_SETTEXT, "WM_SETTEXT"},
    {WM_GETTEXT, "WM_GETTEXT"},
    {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
    {WM_PAINT, "WM_PAINT"},
    {WM_CLOSE, "WM_CLOSE"},
    {WM_QUERYENDSESSION, "WM_QUERYENDSESSION"},
    {WM_QUIT, "WM_QUIT"},
    {WM_QUERYOPEN, "WM_QUERYOPEN"},
    {WM_ERASEBKGND, "WM_ERASEBKGND"},
    {WM_SYSCOLORCHANGE, "WM_SYSCOLORCHANGE"},
    {WM_ENDSESSION, "WM_ENDSESSION"},
    {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
    {WM_CTLCOLOR, "WM_CTLCOLOR"},
    {WM_WININICHANGE, "WM_WININICHANGE"},
    {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
    {WM_SETCURSOR, "WM_SETCURSOR"},
    {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
    {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
    {WM_NEXTDLGCTL, "WM_NEXTDLGCTL"},
    {WM_DRAWITEM, "WM_DRAWITEM"},
    {WM_SETFONT, "WM_SETFONT"},
    {WM_GETFONT, "WM_GETFONT"},
    {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
    {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
    {WM_NCCREATE, "WM_NCCREATE"},
    {WM_NCDESTROY, "WM_NCDESTROY"},
    {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
    {WM_NCHITTEST, "WM_NCHITTEST"},
    {WM_NCPAINT, "WM_NCPAINT"},
    {WM_NCACTIVATE, "WM_NCACTIVATE"},
    {WM_GETDLGCODE, "WM_GETDLGCODE"},
    {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
    {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
    {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
    {0x00A3, "WM_NCLBUTTONDBLCLK"},
    {0x00A4, "WM_NCRBUTTONDOWN"},
    {0x00A5, "WM_NCRBUTTONUP"},
    {0x00A6, "WM_NCRBUTTONDBLCLK"},
    {0x00A7, "WM_NCMBUTTONDOWN"},
    {0x00A8, "WM_NCMBUTTONUP"},
    {0x00A9, "WM_NCMBUTTONDBLCLK"},
    {WM_KEYDOWN, "WM_KEYDOWN"},
    {WM_KEYUP, "WM_KEYUP"},
    {WM_CHAR, "WM_CHAR"},
    {WM_DEADCHAR, "WM_DEADCHAR"},
    {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
    {WM_SYSKEYUP, "WM_SYSKEYUP"},
    {WM_SYSCHAR, "WM_SYSCHAR"},
    {WM_SYSDEADCHAR, "WM_SYSDEADCHAR"},
    {WM_INITDIALOG, "WM_INITDIALOG"},
    {WM_COMMAND, "WM_COMMAND"},
    {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
    {WM_TIMER, "WM_TIMER"},
    {WM_HSCROLL, "WM_HSCROLL"},
    {WM_VSCROLL, "WM_VSCROLL"},
    {WM_INITMENU, "WM_INITMENU"},
    {WM_INITMENUPOPUP, "WM_INITMENUPOPUP"},
    {WM_MENUSELECT, "WM_MENUSELECT"},
    {WM_ENTERIDLE, "WM_ENTERIDLE"},
    {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
    {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
    {WM_LBUTTONUP, "WM_LBUTTONUP"},
    {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
    {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
    {WM_RBUTTONUP, "WM_RBUTTONUP"},
    {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"},
    {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"},
    {WM_MBUTTONUP, "WM_MBUTTONUP"},
    {WM_MBUTTONDBLCLK, "WM_MBUTTONDBLCLK"},
    {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
    {WM_CUT, "WM_CUT"},
    {WM_COPY, "WM_COPY"},
    {WM_PASTE, "WM_PASTE"},
    {WM_CLEAR, "WM_CLEAR"},
};

// The look-up is a binary search, and a name stands for one message.
constexpr bool InOrderAndUnique() {
    for (size_t i = 1; i < std::size(kMessageNames); ++i) {
        if (kMessageNames[i - 1].message >= kMessageNames[i].message) return false;
        for (size_t j = 0; j < i; ++j)
            if (kMessageNames[j].name == kMessageNames[i].name) return false;
    }
    return true;
}
static_assert(InOrderAndUnique(), "kMessageNames: numbers in increasing order, each name once");

// (Read as 64 bits: on a 32-bit build, such as the browser's, no value is.)
bool PointerValue(LPARAM v) {
    const long long w = v;
    return w != 0 && (w > 0xFFFFFFFFll || w < -0x80000000ll);
}

}  // namespace

std::string MessageName(UINT message) {
    const auto* row = std::lower_bound(std::begin(kMessageNames), std::end(kMessageNames), message,
                                       [](const MessageRow& r, UINT m) { return r.message < m; });
    if (row != std::end(kMessageNames) && row->message == message) return std::string(row->name);
    if (message >= 0xC000) {
        std::string name = AtomName(message);
        if (!name.empty()) return trace::Text(name.c_str());
    }
    if (message >= WM_USER && message < 0x8000) return "WM_USER+" + std::to_string(message - WM_USER);
    return "WM_#" + std::to_string(message);
}

std::string ParamText(UINT message, LPARAM lParam) {
    // Pointers differ from run to run; they are written as "ptr" so that
    // traces of the same run compare equal.
    if (message == WM_SETTEXT && lParam) return trace::Text(reinterpret_cast<const char*>(lParam));
    if (PointerValue(lParam) ||
        (lParam && (message == WM_CREATE || message == WM_NCCREATE || message == WM_GETTEXT ||
                    message == WM_NCCALCSIZE || message == WM_GETMINMAXINFO || message == WM_DRAWITEM)))
        return "ptr";
    return std::to_string(lParam);
}

bool CarriesPasswordKey(HWND hwnd, UINT message) {
    if (message < WM_KEYFIRST || message > WM_KEYLAST) return false;
    Window* w = WindowOf(hwnd);
    return w && (w->style & ES_PASSWORD) && ClassNameOf(hwnd) == "EDIT";
}

// Keys typed into a password field would spell the password out, on every
// line that shows a message: the dispatch, the call that sent or posted it,
// and DefWindowProc.
void TraceMessageArgs(ApiCall& call, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!call.Tracing()) return;
    call.Handle(hwnd).Raw(MessageName(message));
    if (CarriesPasswordKey(hwnd, message))
        call.Hidden();
    else
        call.Arg(wParam);
    call.Raw(ParamText(message, lParam));
}

void TraceMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!trace::MessagesEnabled()) return;
    std::string first = CarriesPasswordKey(hwnd, message) ? trace::Hidden() : std::to_string(wParam);
    trace::WriteLine("> " + TraceName(hwnd) + " " + MessageName(message) + "(" + first + ", " +
                     ParamText(message, lParam) + ")");
}

LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TraceMessage(hwnd, message, wParam, lParam);
    CallbackScope scope;
    return proc(hwnd, message, wParam, lParam);
}

LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = WindowOf(hwnd);
    if (!w || !w->proc) return 0;
    return CallProc(w->proc, hwnd, message, wParam, lParam);
}

}  // namespace platform::user
