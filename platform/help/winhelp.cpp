// winhelp.cpp - WinHelp and the platform's help viewer: one window that
// shows one topic of a help file, with the topic's title above its text.
//
// The viewer is an ordinary top-level window with two static controls, so
// that scripts read the topic as they read any window. HELP_QUIT closes it.
#include <fstream>
#include <sstream>

#include "gdi/gdi_internal.h"
#include "help/helpfile.h"
#include "kernel/api.h"

namespace platform::help {

namespace {

constexpr const char* kViewerClass = "HelpViewer";
constexpr int kTitleId = 1;
constexpr int kTextId = 2;
// The one viewer window, or 0. Show sets it; ViewerProc and HELP_QUIT clear it.
HWND viewer = 0;

LRESULT ViewerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(hwnd, &client);
            FillRect(static_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            // Nonzero tells the system that the background is already erased.
            return 1;
        }
        case WM_DESTROY:
            // Cleared here so that closing the window by hand also makes the next Show build a new
            // one.
            if (viewer == hwnd) viewer = 0;
            return 0;
        default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

bool RegisterViewer() {
    WNDCLASS existing{};
    // Lets each Show call this freely: a class that is already registered counts as success.
    if (GetClassInfo(0, kViewerClass, &existing)) return true;
    WNDCLASS wc{};
    wc.lpfnWndProc = ViewerProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = kViewerClass;
    wc.style = CS_GLOBALCLASS;
    return RegisterClass(&wc) != 0;
}

// Reuses the open window and replaces its caption, title and text, so a second request doesn't
// open a second viewer. Window and controls are created only when no live one exists.
bool Show(const HelpFile& file, const HelpTopic& topic) {
    if (!RegisterViewer()) return false;
    const int width = 420, height = 300;
    const std::string caption = (file.title.empty() ? std::string("Help") : file.title);
    if (viewer == 0 || !IsWindow(viewer)) {
        // Created without WS_VISIBLE, so it first appears at ShowWindow below, with its texts
        // already filled in.
        viewer = CreateWindowEx(0, kViewerClass, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 30, width,
                                height, 0, 0, 0, nullptr);
        if (viewer == 0) return false;
        // SS_NOPREFIX makes an ampersand in a topic show as itself instead of underlining the next
        // character.
        CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 10, 8, width - 40, 18, viewer,
                       static_cast<HMENU>(kTitleId), 0, nullptr);
        CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 10, 32, width - 40, height - 80,
                       viewer, static_cast<HMENU>(kTextId), 0, nullptr);
        HWND title = GetDlgItem(viewer, kTitleId), text = GetDlgItem(viewer, kTextId);
        if (title != 0) SendMessage(title, WM_SETFONT, gdi::FontFor("MS Sans Serif", -11, FW_BOLD), FALSE);
        if (text != 0) SendMessage(text, WM_SETFONT, gdi::FontFor("MS Sans Serif", -11, FW_NORMAL), FALSE);
    }
    SetWindowText(viewer, caption.c_str());
    SetDlgItemText(viewer, kTitleId, topic.title.c_str());
    SetDlgItemText(viewer, kTextId, topic.text.c_str());
    ShowWindow(viewer, SW_SHOW);
    UpdateWindow(viewer);
    return true;
}

std::optional<HelpFile> Load(LPCSTR name) {
    if (name == nullptr) return std::nullopt;
    const std::string path = FindHelpFile(name);
    if (path.empty()) return std::nullopt;
    // Binary mode passes the bytes on unchanged; ParseHelpFile strips the carriage returns itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ParseHelpFile(text.str());
}

}  // namespace

}  // namespace platform::help

BOOL WinHelp(HWND hwnd, LPCSTR file, UINT command, DWORD data) {
    platform::ApiCall call("WinHelp");
    call.Handle(hwnd).Text(file).Arg(command).Arg(data);
    if (call.Fail()) return call.Return(FALSE);
    using namespace platform::help;
    // Handled before any file is loaded, so quitting needs no valid file name and succeeds even
    // with no viewer open.
    if (command == HELP_QUIT) {
        if (viewer != 0 && IsWindow(viewer)) DestroyWindow(viewer);
        // Destroying the window already clears this through WM_DESTROY; the assignment also covers
        // a stale handle.
        viewer = 0;
        return call.Return(TRUE);
    }
    const std::optional<HelpFile> help = Load(file);
    if (!help) return call.Return(FALSE);
    // Commands other than HELP_QUIT and HELP_CONTEXT all show the contents topic, and data is then
    // not used to choose one.
    long number = help->contents;
    if (command == HELP_CONTEXT) number = static_cast<long>(data);
    auto topic = help->topics.find(number);
    // An unknown context number fails before Show, so a viewer that is already open keeps its
    // topic.
    if (topic == help->topics.end()) return call.Return(FALSE);
    return call.Return(Show(*help, topic->second) ? TRUE : FALSE);
}
