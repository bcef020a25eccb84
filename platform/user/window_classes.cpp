// window_classes.cpp - window classes and the atom table that their names
// share with registered messages.
//
// Class names are compared without regard to case. A class belongs to the
// instance that registered it; a look-up by name prefers the caller's own
// class, then a global one (CS_GLOBALCLASS, or the system's, instance 0),
// then any other of that name.
#include <cstring>

#include "kernel/kernel_internal.h"
#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

namespace {

// Lengths are compared first, so the loop can index both strings up to n without running past
// either. b must not be null, since strlen reads it at once.
bool SameName(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (kernel::AnsiLowerChar(a[i]) != kernel::AnsiLowerChar(b[i])) return false;
    return true;
}

// An atom is 0xC000 plus the name's index in s.atoms: the third distinct name gets 0xC002, and
// adding it again in another case returns 0xC002 and keeps the first spelling. Entries must
// therefore keep their positions, or atoms already handed out would name something else.
ATOM AddAtom(const char* name) {
    State& s = S();
    for (size_t i = 0; i < s.atoms.size(); ++i)
        if (SameName(s.atoms[i], name)) return static_cast<ATOM>(0xC000 + i);
    // The table stops at 0x3FFF names, so the highest atom is 0xC000 + 0x3FFE = 0xFFFE, which
    // still fits 16 bits. The test follows the search, so a full table still finds names it holds.
    if (s.atoms.size() >= 0x3FFF) return 0;
    s.atoms.emplace_back(name);
    return static_cast<ATOM>(0xC000 + s.atoms.size() - 1);
}

}  // namespace

// The result points at the object s.classes owns through a unique_ptr: it survives growth of the
// list but not the erase in UnregisterClass.
WindowClass* FindClass(LPCSTR name, HINSTANCE instance) {
    State& s = S();
    if (!name) return nullptr;
    if (IS_INTRESOURCE(name)) {
        // A look-up by atom ignores the instance. Classes of one name in several instances share
        // an atom, so the earliest in the list is returned.
        ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
        for (auto& c : s.classes)
            if (c->atom == atom) return c.get();
        return nullptr;
    }
    WindowClass* global = nullptr;
    for (auto& c : s.classes) {
        if (!SameName(c->name, name)) continue;
        if (c->instance == instance) return c.get();
        // The first match is kept as a last resort, and a later global one replaces it. With a
        // private class of B, a global one of C and a private one of D in that order, a caller E
        // gets C's.
        if (c->instance == 0 || (c->style & CS_GLOBALCLASS) || !global) global = c.get();
    }
    return global;
}

std::string AtomName(UINT atom) {
    State& s = S();
    // The lower bound is tested first because the unsigned subtraction would wrap for smaller
    // values.
    if (atom < 0xC000 || atom - 0xC000 >= s.atoms.size()) return std::string();
    return s.atoms[atom - 0xC000];
}

UINT RegisterAtom(const char* name) { return AddAtom(name); }

std::string ClassNameOf(HWND hwnd) {
    Window* w = WindowOf(hwnd);
    return w && w->cls ? w->cls->name : std::string();
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

ATOM RegisterClass(const WNDCLASS* wc) {
    ApiCall call("RegisterClass");
    call.Text(wc ? wc->lpszClassName : nullptr);
    if (call.Fail()) return call.Return<ATOM>(0);
    State& s = S();
    // The null test on wc has to come first, as the others read through it. Bounding the extra
    // sizes to 0..4096 also keeps a negative count from turning into a huge size_t in the assign
    // below.
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpszClassName[0] ||
        wc->cbClsExtra < 0 || wc->cbClsExtra > 4096 || wc->cbWndExtra < 0 || wc->cbWndExtra > 4096)
        return call.Return<ATOM>(0);
    // A name may be reused by a different instance, but not twice within one instance, nor when a
    // class of instance 0 has it.
    for (auto& c : s.classes)
        if (SameName(c->name, wc->lpszClassName) && (c->instance == wc->hInstance || c->instance == 0))
            return call.Return<ATOM>(0);
    // The name is added only after every refusal above, so a rejected class leaves no entry in the
    // atom table.
    ATOM atom = AddAtom(wc->lpszClassName);
    if (!atom) return call.Return<ATOM>(0);
    auto cls = std::make_unique<WindowClass>();
    cls->atom = atom;
    cls->name = wc->lpszClassName;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->classExtra = wc->cbClsExtra;
    cls->windowExtra = wc->cbWndExtra;
    cls->instance = wc->hInstance;
    cls->icon = wc->hIcon;
    cls->cursor = wc->hCursor;
    // The caller's value is kept unchanged for GetClassInfo and GetClassWord, while brush or
    // brushColour holds its resolved meaning. A value of 6 gives brushColour 5, unless 6 is a live
    // brush handle.
    cls->brushWord = wc->hbrBackground;
    // COLOR_x + 1 stands for a system colour, as the classic call allows,
    // unless the value names a live brush.
    if (wc->hbrBackground >= 1 && wc->hbrBackground <= COLOR_BTNHIGHLIGHT + 1 &&
        KindOf(wc->hbrBackground) != Kind::Brush)
        cls->brushColour = wc->hbrBackground - 1;
    else
        cls->brush = wc->hbrBackground;
    cls->extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
    s.classes.push_back(std::move(cls));
    return call.Return(atom);
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
    ApiCall call("UnregisterClass");
    call.Resource(className).Handle(instance);
    if (call.Fail()) return call.Return(FALSE);
    State& s = S();
    for (auto it = s.classes.begin(); it != s.classes.end(); ++it) {
        WindowClass& c = **it;
        bool match = IS_INTRESOURCE(className) ? c.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(className))
                                               : (className && SameName(c.name, className));
        // The instance must match exactly; unlike FindClass, there is no fallback to a global
        // class.
        if (!match || c.instance != instance) continue;
        // A class with windows still alive stays, as on the classic platform.
        if (c.windows > 0) return call.Return(FALSE);
        // The erase destroys the class and invalidates both c and it, so the function must return
        // without touching them. Windows hold plain pointers to their class, which is why the
        // count has to be zero by now.
        s.classes.erase(it);
        return call.Return(TRUE);
    }
    return call.Return(FALSE);
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc) {
    ApiCall call("GetClassInfo");
    call.Handle(instance).Resource(className);
    WindowClass* c = FindClass(className, instance);
    if (!c || !wc) return call.Return(FALSE);
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->classExtra;
    wc->cbWndExtra = c->windowExtra;
    wc->hInstance = c->instance;
    wc->hIcon = c->icon;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->brushWord;
    wc->lpszMenuName = nullptr;
    // This points into the class's own string, so it is good only while the class stays
    // registered.
    wc->lpszClassName = c->name.c_str();
    return call.Return(TRUE);
}

LONG GetClassLong(HWND hwnd, int index) {
    ApiCall call("GetClassLong");
    call.Handle(hwnd).Arg(index);
    Window* w = WindowOf(hwnd);
    if (!w || !w->cls) return call.Return<LONG>(0);
    WindowClass& c = *w->cls;
    if (index >= 0) {
        LONG v = 0;
        ReadExtra(c.extra, index, &v);
        return call.Return(v);
    }
    // Negative indexes go through GetClassWord, so the answer is a 16-bit value widened without
    // sign: 0xFFFF comes back as 65535, and a style loses its upper half.
    return call.Return(static_cast<LONG>(GetClassWord(hwnd, index)));
}

WORD GetClassWord(HWND hwnd, int index) {
    ApiCall call("GetClassWord");
    call.Handle(hwnd).Arg(index);
    Window* w = WindowOf(hwnd);
    if (!w || !w->cls) return call.Return<WORD>(0);
    WindowClass& c = *w->cls;
    if (index >= 0) {
        WORD v = 0;
        ReadExtra(c.extra, index, &v);
        return call.Return(v);
    }
    switch (index) {
        case GCW_HBRBACKGROUND: return call.Return(c.brushWord);
        case GCW_HCURSOR: return call.Return<WORD>(c.cursor);
        case GCW_HICON: return call.Return<WORD>(c.icon);
        case GCW_STYLE: return call.Return<WORD>(static_cast<WORD>(c.style));
        case -16: return call.Return<WORD>(c.instance);                        // GCW_HMODULE
        case -18: return call.Return<WORD>(static_cast<WORD>(c.windowExtra));  // GCW_CBWNDEXTRA
        case -20: return call.Return<WORD>(static_cast<WORD>(c.classExtra));   // GCW_CBCLSEXTRA
        default: return call.Return<WORD>(0);
    }
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
    ApiCall call("GetClassName");
    call.Handle(hwnd).Arg(size);
    Window* w = WindowOf(hwnd);
    // A size of zero or less is turned away before the cast to size_t, where -1 would become an
    // enormous length.
    if (!w || !w->cls || size <= 0) return call.Return(0);
    return call.Return(CopyText(w->cls->name, buffer, static_cast<size_t>(size)));
}

UINT RegisterWindowMessage(LPCSTR name) {
    ApiCall call("RegisterWindowMessage");
    call.Text(name);
    if (call.Fail() || !name || !name[0]) return call.Return(0u);
    // Messages draw from the same table as class names: if a class "Foo" holds 0xC005, registering
    // the message "foo" also returns 0xC005.
    return call.Return(RegisterAtom(name));
}
