/*
 * win16/user.h - USER of the Win16 programming interface: messages,
 * virtual keys, window styles, system metrics and colours, menus, hooks,
 * cursors and icons, message boxes, help, DrawText, and the window,
 * painting, message, timer, cursor and dialog calls. The dialog and
 * control constants are in win16/controls.h.
 *
 * A part of <windows.h>, which is what programs include; this file is not
 * meant to be included by itself.
 */
#pragma once

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    /* WPARAM is 16 bits wide and LPARAM is as wide as a pointer, so a pointer can travel only in
       lParam; 0x12345 stored here would become 0x2345. */
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *PMSG, *LPMSG;

/* ---- Messages ------------------------------------------------------------ */

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
/* Not queued like a posted message: it is produced while the window has an invalid area, so a
   handler that does not validate it, normally through BeginPaint, receives it again and again. */
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
/* Ends a message loop by making GetMessage return zero. It belongs to no window and so does not
   reach a window procedure through DispatchMessage. */
#define WM_QUIT 0x0012
#define WM_QUERYOPEN 0x0013
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
/* One message serves all the control kinds: wParam is the device context, the low word of lParam
   the control and the high word a CTLCOLOR_ value. The handler returns the background brush. */
#define WM_CTLCOLOR 0x0019
#define WM_WININICHANGE 0x001A
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_KEYFIRST 0x0100
/* Same number as WM_KEYFIRST, which exists for the range filters of GetMessage and PeekMessage;
   one switch cannot have a case for both. */
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
/* The system key messages are the plain ones plus 4, in the same order: WM_KEYUP 0x0101 becomes
   WM_SYSKEYUP 0x0105. */
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
/* wParam holds the control or menu item id. For a control, lParam packs its window in the low word
   and the notification code in the high word. */
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERIDLE 0x0121
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
/* Each button has down, up and double-click in that order, and the next button starts 3 higher:
   0x0201 left, 0x0204 right, 0x0207 middle. The double-click messages go only to windows whose
   class has CS_DBLCLKS. */
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSELAST 0x0209
#define WM_PARENTNOTIFY 0x0210
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
/* The control messages of win16/controls.h also count from here, so a private WM_USER + n sent to
   a standard control would be taken for one of its own messages. */
#define WM_USER 0x0400

/* WM_ACTIVATE */
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

/* WM_SIZE */
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

/* WM_CTLCOLOR types */
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

/* WM_SYSCOMMAND */
#define SC_SIZE 0xF000
/* The low four bits of a WM_SYSCOMMAND wParam are used by the system, so mask before comparing:
   0xF012 & 0xFFF0 is SC_MOVE. */
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_ARRANGE 0xF110
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130
#define SC_SCREENSAVE 0xF140
#define SC_HOTKEY 0xF150

/* Key state flags in wParam of mouse messages */
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

/* ---- Virtual keys -------------------------------------------------------- */

#define VK_LBUTTON 0x01
/* Letters and digits have no names here: their key codes are the upper-case ASCII characters, such
   as 'A' for the A key. */
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
/* The numeric keypad codes are consecutive, so a digit is the code less VK_NUMPAD0: 0x67 - 0x60 =
   7. The function keys run on from VK_F1 in the same way. */
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91

/* ---- Window styles ------------------------------------------------------- */

#define WS_OVERLAPPED 0x00000000L
/* This is the top bit, so a popup window's style is negative when held in a LONG, as in
   CREATESTRUCT.style. Test it with &, not with > 0. */
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
/* WS_BORDER | WS_DLGFRAME. A window with just a border passes a plain & test, so compare (style &
   WS_CAPTION) with WS_CAPTION. */
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
/* Same bits as WS_GROUP, and WS_MAXIMIZEBOX the same as WS_TABSTOP. Which meaning applies depends
   on whether the window is a control in a dialog or a window with a caption. */
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
/* Comes to 0x00CF0000. WS_OVERLAPPED adds nothing, as it is zero, and for the same reason it
   cannot be tested for with &. */
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_KEYCVTWINDOW 0x0004
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOKEYCVT 0x0100
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000

/* int is 32 bits here, so this is +32768 and not -32768; a coordinate that passed through a signed
   16-bit type no longer matches it. */
#define CW_USEDEFAULT ((int)0x8000)

/* Window data offsets */
#define GWL_WNDPROC (-4)
/* Negative offsets name the fields that every window has; offsets from zero up reach into the
   cbWndExtra bytes of its class. GWW_ values go with the Word calls and GWL_ values with the Long
   calls. */
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GCW_HBRBACKGROUND (-10)
/* The same number as GWW_ID: these offsets are for GetClassWord and GetClassLong, and passed to
   GetWindowWord this one would read the window's id. */
#define GCW_HCURSOR (-12)
#define GCW_HICON (-14)
#define GCW_STYLE (-26)
#define GCL_WNDPROC (-24)
/* A dialog procedure returns only a BOOL for whether it handled the message; the message's real
   result is stored at this offset. */
#define DWL_MSGRESULT 0
#define DWL_DLGPROC 4
#define DWL_USER 8
/* The first 30 extra bytes of a dialog window belong to the dialog manager. A private dialog class
   must ask for at least this many in cbWndExtra, and its own data starts at offset 30. */
#define DLGWINDOWEXTRA 30

/* ShowWindow */
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

/* SetWindowPos */
#define SWP_NOSIZE 0x0001
/* The SWP_NO... flags switch a step off, so zero flags means move, size, reorder, redraw and
   activate. The matching arguments are ignored when their step is off. */
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define HWND_TOP ((HWND)0)
/* Stands for a place in the window order, not for a window, and is meant for the `after` argument
   of SetWindowPos. As HWND is an unsigned WORD, HWND_TOPMOST compares as 65535 and not as -1. */
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)0xFFFF)
#define HWND_NOTOPMOST ((HWND)0xFFFE)

/* GetWindow */
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

/* ---- System metrics and colours ----------------------------------------- */

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_MOUSEPRESENT 19
#define SM_DEBUG 22
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_PENWINDOWS 41
#define SM_DBCSENABLED 42

#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20

/* ---- Menus (the system menu's item states) ------------------------------ */

#define MF_BYCOMMAND 0x0000
/* MF_BYCOMMAND is zero, so an item argument is an id unless this bit is set. The zero states
   MF_ENABLED, MF_UNCHECKED and MF_STRING likewise show only as the absence of other bits. */
#define MF_BYPOSITION 0x0400
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008
#define MF_UNCHECKED 0x0000
#define MF_SEPARATOR 0x0800
#define MF_STRING 0x0000

/* ---- Hooks --------------------------------------------------------------- */

#define WH_MSGFILTER (-1)
/* Hook kinds run from -1 to 7, so a table indexed by kind needs nine entries and an offset of one. */
#define WH_JOURNALRECORD 0
#define WH_JOURNALPLAYBACK 1
#define WH_KEYBOARD 2
#define WH_GETMESSAGE 3
#define WH_CALLWNDPROC 4
#define WH_CBT 5
#define WH_SYSMSGFILTER 6
#define WH_MOUSE 7
#define HC_ACTION 0
#define MSGF_DIALOGBOX 0
/* Ours: the classic header has no MSGF_MESSAGEBOX (message boxes filter as
   dialogs there). Ours passes 1 so that a filter can tell them apart. */
#define MSGF_MESSAGEBOX 1
#define MSGF_MENU 2
#define MSGF_MOVE 3
#define MSGF_SIZE 4
#define MSGF_SCROLLBAR 5
#define MSGF_NEXTWINDOW 6
#define MSGF_MAINLOOP 8
#define MSGF_USER 4096

/* PeekMessage */
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

/* ---- Cursors and icons --------------------------------------------------- */

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
/* Icons reuse the cursor numbers: 32512 is IDC_ARROW to LoadCursor and IDI_APPLICATION to
   LoadIcon, and the compiler cannot catch a mix-up. */
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

/* Message boxes */
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
/* Buttons, icon and default button are numbers in separate fields, taken apart with the masks.
   0x0124 gives 4 (MB_YESNO), 0x0020 (MB_ICONQUESTION) and 0x0100 (MB_DEFBUTTON2).
   MB_ICONEXCLAMATION has the bits of both MB_ICONHAND and MB_ICONQUESTION, so single-bit tests
   mislead. */
#define MB_TYPEMASK 0x000F
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x00F0
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_DEFMASK 0x0F00
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
#define MB_NOFOCUS 0x8000

/* Help */
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
#define HELP_HELPONHELP 0x0004
#define HELP_SETINDEX 0x0005
#define HELP_KEY 0x0101

/* DrawText */
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
/* This and DT_BOTTOM take effect only together with DT_SINGLELINE. */
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_TABSTOP 0x0080
#define DT_NOCLIP 0x0100
#define DT_EXTERNALLEADING 0x0200
/* Measures instead of drawing: DrawText changes the caller's rectangle to fit the text and puts
   nothing on the screen. */
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    /* Nonzero when the background still has to be erased by the painter, because WM_ERASEBKGND did
       not do it. */
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
} PAINTSTRUCT, *LPPAINTSTRUCT;

typedef struct tagWNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    /* Either a brush or a COLOR_ index plus one. The one is added because zero means no background
       brush and COLOR_SCROLLBAR is itself zero; COLOR_WINDOW is passed as 6. */
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASS, *LPWNDCLASS;

typedef struct tagCREATESTRUCT {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    /* Height comes before width and y before x, the reverse of CreateWindow's arguments, so set
       and read these members by name. */
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCT, *LPCREATESTRUCT;

/* ---- Calls ------------------------------------------------------------- */

WIN16API ATOM RegisterClass(const WNDCLASS* wc);
WIN16API BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
WIN16API BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);
/* For a WS_CHILD window the `menu` argument carries the control's id instead of a menu. `param`
   reaches the window procedure as CREATESTRUCT.lpCreateParams. */
WIN16API HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                           HWND parent, HMENU menu, HINSTANCE instance, void* param);
WIN16API HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                             int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
WIN16API BOOL DestroyWindow(HWND hwnd);
WIN16API BOOL IsWindow(HWND hwnd);
WIN16API BOOL IsWindowVisible(HWND hwnd);
WIN16API BOOL IsWindowEnabled(HWND hwnd);
WIN16API BOOL IsChild(HWND parent, HWND hwnd);
WIN16API LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
WIN16API LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/* Client coordinates start at (0, 0), so right and bottom are the width and height. GetWindowRect
   answers in screen coordinates, where they are not. */
WIN16API void GetClientRect(HWND hwnd, RECT* rect);
WIN16API void GetWindowRect(HWND hwnd, RECT* rect);
WIN16API void ClientToScreen(HWND hwnd, POINT* point);
WIN16API void ScreenToClient(HWND hwnd, POINT* point);
WIN16API BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
WIN16API BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int width, int height, UINT flags);
WIN16API BOOL ShowWindow(HWND hwnd, int command);
WIN16API BOOL BringWindowToTop(HWND hwnd);
WIN16API void SetWindowText(HWND hwnd, LPCSTR text);
WIN16API int GetWindowText(HWND hwnd, LPSTR buffer, int size);
WIN16API int GetWindowTextLength(HWND hwnd);
WIN16API LONG GetWindowLong(HWND hwnd, int index);
WIN16API LONG SetWindowLong(HWND hwnd, int index, LONG value);
WIN16API WORD GetWindowWord(HWND hwnd, int index);
WIN16API WORD SetWindowWord(HWND hwnd, int index, WORD value);
/* The window procedure and a dialog's procedure do not fit a LONG here: */
WIN16API WNDPROC GetWindowProc(HWND hwnd);
/* Returns the procedure it replaces. A subclass must keep that and pass the messages it does not
   handle on through CallWindowProc, or the control loses its behaviour. */
WIN16API WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc);
WIN16API LONG GetClassLong(HWND hwnd, int index);
WIN16API WORD GetClassWord(HWND hwnd, int index);
WIN16API int GetClassName(HWND hwnd, LPSTR buffer, int size);
WIN16API HWND GetParent(HWND hwnd);
WIN16API HWND SetParent(HWND child, HWND parent);
WIN16API HWND GetWindow(HWND hwnd, UINT relation);
WIN16API HWND GetTopWindow(HWND hwnd);
WIN16API HWND GetDesktopWindow(void);
WIN16API HWND WindowFromPoint(POINT point);
WIN16API HWND ChildWindowFromPoint(HWND parent, POINT point);
WIN16API int GetDlgCtrlID(HWND hwnd);
WIN16API BOOL EnableWindow(HWND hwnd, BOOL enable);
WIN16API HWND SetFocus(HWND hwnd);
WIN16API HWND GetFocus(void);
WIN16API HWND GetActiveWindow(void);
WIN16API HWND SetActiveWindow(HWND hwnd);
WIN16API HWND SetCapture(HWND hwnd);
WIN16API void ReleaseCapture(void);
WIN16API HWND GetCapture(void);
WIN16API int GetKeyState(int virtualKey);
WIN16API int GetAsyncKeyState(int virtualKey);

WIN16API void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
WIN16API void ValidateRect(HWND hwnd, const RECT* rect);
WIN16API void InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
/* Sends WM_PAINT straight to the window procedure if there is an invalid area, without waiting for
   the message loop to run dry. */
WIN16API void UpdateWindow(HWND hwnd);
WIN16API BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
/* Pair with EndPaint inside a WM_PAINT handler. It validates the update area, which is what stops
   further WM_PAINT messages; a context from GetDC does not do that and goes back through
   ReleaseDC. */
WIN16API HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
WIN16API void EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
WIN16API HDC GetDC(HWND hwnd);
WIN16API HDC GetWindowDC(HWND hwnd);
WIN16API int ReleaseDC(HWND hwnd, HDC hdc);
WIN16API BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect);
WIN16API int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
WIN16API int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
WIN16API void InvertRect(HDC hdc, const RECT* rect);
/* Drawn with XOR, so a second call with the same rectangle removes it; the two calls must stay in
   step. */
WIN16API void DrawFocusRect(HDC hdc, const RECT* rect);
WIN16API int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format);
WIN16API BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
WIN16API DWORD GetSysColor(int index);
WIN16API int GetSystemMetrics(int index);

WIN16API void SetRect(RECT* rect, int left, int top, int right, int bottom);
WIN16API void SetRectEmpty(RECT* rect);
WIN16API void CopyRect(RECT* dest, const RECT* src);
WIN16API BOOL IsRectEmpty(const RECT* rect);
WIN16API BOOL EqualRect(const RECT* a, const RECT* b);
WIN16API BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b);
WIN16API BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b);
WIN16API void OffsetRect(RECT* rect, int dx, int dy);
WIN16API void InflateRect(RECT* rect, int dx, int dy);
/* The left and top edges are inside, the right and bottom ones outside: in (0, 0, 10, 10) the
   point (9, 9) is a hit and (10, 9) is not. */
WIN16API BOOL PtInRect(const RECT* rect, POINT point);

WIN16API UINT RegisterWindowMessage(LPCSTR name);
/* Returns before the message is handled, so lParam must not point to the caller's locals.
   SendMessage returns after the handler has run, and they are still valid then. */
WIN16API BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
WIN16API LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
WIN16API BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
WIN16API BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
WIN16API BOOL TranslateMessage(const MSG* msg);
WIN16API LRESULT DispatchMessage(const MSG* msg);
WIN16API void PostQuitMessage(int exitCode);
WIN16API BOOL WaitMessage(void);
WIN16API DWORD GetMessagePos(void);
WIN16API LONG GetMessageTime(void);
WIN16API UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc);
WIN16API BOOL KillTimer(HWND hwnd, UINT id);
WIN16API void MessageBeep(UINT type);

WIN16API void GetCursorPos(POINT* point);
WIN16API void SetCursorPos(int x, int y);
WIN16API HCURSOR SetCursor(HCURSOR cursor);
/* Keeps a count rather than a switch: the cursor is shown while the count is zero or more, so each
   hide needs its own show. */
WIN16API int ShowCursor(BOOL show);
WIN16API HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
WIN16API HICON LoadIcon(HINSTANCE instance, LPCSTR name);
WIN16API BOOL DestroyIcon(HICON icon);
WIN16API BOOL DestroyCursor(HCURSOR cursor);
WIN16API HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);

WIN16API HMENU GetSystemMenu(HWND hwnd, BOOL revert);
WIN16API BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
WIN16API UINT GetMenuState(HMENU menu, UINT item, UINT flags);

WIN16API HHOOK SetWindowsHook(int kind, HOOKPROC proc);
WIN16API BOOL UnhookWindowsHook(int kind, HOOKPROC proc);
WIN16API LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HHOOK* next);
WIN16API BOOL CallMsgFilter(MSG* msg, int code);

/* Dialogs */
WIN16API int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
/* Runs its own message loop and returns the value given to EndDialog. `param` arrives as lParam of
   WM_INITDIALOG. */
WIN16API int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
WIN16API int DialogBoxIndirectParam(HINSTANCE instance, const void* dialogTemplate, HWND owner, DLGPROC proc,
                                    LPARAM param);
/* Returns at once with a modeless dialog. The caller's message loop has to pass messages to
   IsDialogMessage for the keyboard to work in it, and it is closed with DestroyWindow, not
   EndDialog. */
WIN16API HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
WIN16API HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
WIN16API void EndDialog(HWND dialog, int result);
WIN16API LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
/* Nonzero means that the message has been dealt with, so the loop must not translate or dispatch
   it again. */
WIN16API BOOL IsDialogMessage(HWND dialog, MSG* msg);
/* Turns dialog units into pixels: x units are a quarter of the base width and y units an eighth of
   the base height. With a base of 8 by 16, 40 by 14 units become 80 by 28 pixels. */
WIN16API void MapDialogRect(HWND dialog, RECT* rect);
WIN16API DWORD GetDialogBaseUnits(void);
WIN16API HWND GetDlgItem(HWND dialog, int id);
WIN16API int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
WIN16API void SetDlgItemText(HWND dialog, int id, LPCSTR text);
/* Zero is returned both for the text "0" and for text that is no number; *translated tells them
   apart. A negative number comes back as a UINT and has to be cast to int. */
WIN16API UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
WIN16API void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
WIN16API void CheckDlgButton(HWND dialog, int id, UINT check);
WIN16API UINT IsDlgButtonChecked(HWND dialog, int id);
/* Checks one button and clears the others whose ids lie from `first` to `last`, so the ids of a
   group need to be consecutive. */
WIN16API void CheckRadioButton(HWND dialog, int first, int last, int check);
WIN16API LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
WIN16API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
WIN16API HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
WIN16API int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
WIN16API BOOL WinHelp(HWND hwnd, LPCSTR file, UINT command, DWORD data);

#ifdef __cplusplus
}
#endif
