// winhelp.cpp - WinHelp and the platform's help viewer: one window that
// shows one topic of a help file, with the topic's title above its text.
//
// The viewer is a top-level overlapped window of its own, as the classic
// help viewer's is (a program of its own there): a caption that moves it,
// a system menu whose Close (and Alt+F4) closes it alone, and Escape
// closes it too. No window owns it, so the window that asked for help
// comes above it again when clicked, and gets the activation and focus
// back when the viewer closes. It opens beside that window, where it
// covers as little of it as the screen allows, and stays where the user
// puts it while it is up. Two static controls hold the topic, so that
// scripts read it as they read any window. HELP_QUIT closes it.
#include <algorithm>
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
            return 1;
        }
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                SendMessage(hwnd, WM_CLOSE, 0, 0);
                return 0;
            }
            return DefWindowProc(hwnd, msg, wParam, lParam);
        case WM_DESTROY:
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

long Overlap(const RECT& a, const RECT& b) {
    const long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// Where the viewer opens: right of, left of, below or above the window
// that asked (each kept within the screen), the first that covers least of
// it; without such a window, near the screen's top left.
POINT PlaceBeside(HWND asking, int width, int height) {
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    RECT caller{};
    if (asking == 0 || !IsWindow(asking)) return POINT{std::min(40, sw - width), std::min(30, sh - height)};
    GetWindowRect(asking, &caller);
    const POINT tries[] = {{caller.right, caller.top},
                           {caller.left - width, caller.top},
                           {caller.left, caller.bottom},
                           {caller.left, caller.top - height}};
    POINT best{};
    long least = -1;
    for (POINT at : tries) {
        at.x = std::clamp<int>(at.x, 0, std::max(0, sw - width));
        at.y = std::clamp<int>(at.y, 0, std::max(0, sh - height));
        const long covered = Overlap(RECT{at.x, at.y, at.x + width, at.y + height}, caller);
        if (least < 0 || covered < least) {
            least = covered;
            best = at;
        }
    }
    return best;
}

// The top-level window a handle belongs to (a dialog for one of its
// controls), or 0.
HWND TopLevelOf(HWND hwnd) {
    for (int depth = 0; hwnd != 0 && depth < 256 && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD); ++depth)
        hwnd = GetParent(hwnd);
    return hwnd != 0 && IsWindow(hwnd) ? hwnd : 0;
}

bool Show(HWND asking, const HelpFile& file, const HelpTopic& topic) {
    if (!RegisterViewer()) return false;
    const int width = std::min(420, GetSystemMetrics(SM_CXSCREEN));
    const int height = std::min(300, GetSystemMetrics(SM_CYSCREEN));
    const std::string caption = (file.title.empty() ? std::string("Help") : file.title);
    if (viewer == 0 || !IsWindow(viewer)) {
        const POINT at = PlaceBeside(TopLevelOf(asking), width, height);
        viewer =
            CreateWindowEx(0, kViewerClass, caption.c_str(), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                           at.x, at.y, width, height, 0, 0, 0, nullptr);
        if (viewer == 0) return false;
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
    if (command == HELP_QUIT) {
        if (viewer != 0 && IsWindow(viewer)) DestroyWindow(viewer);
        viewer = 0;
        return call.Return(TRUE);
    }
    const std::optional<HelpFile> help = Load(file);
    if (!help) return call.Return(FALSE);
    long number = help->contents;
    if (command == HELP_CONTEXT) number = static_cast<long>(data);
    auto topic = help->topics.find(number);
    if (topic == help->topics.end()) return call.Return(FALSE);
    return call.Return(Show(hwnd, *help, topic->second) ? TRUE : FALSE);
}
