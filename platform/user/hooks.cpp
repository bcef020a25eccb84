// hooks.cpp - the hooks a program installs with SetWindowsHook: one chain
// to a kind, newest first, each hook calling the next with DefHookProc.
//
// The platform calls only the message filters itself: CallMsgFilter runs
// the system-wide chain (WH_SYSMSGFILTER) before the program's
// (WH_MSGFILTER), and the modal loop of dialogs and message boxes calls it
// for every message. Hooks of the other kinds are kept, so that unhooking
// them works, but never called.
#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

void UnhookAll() {
    State& s = S();
    for (auto* chain : {&s.msgFilters, &s.sysMsgFilters, &s.otherHooks})
        for (HHOOK h : *chain) FreeHandle(h);
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

namespace {

std::vector<HHOOK>& ChainOf(int kind) {
    State& s = S();
    if (kind == WH_MSGFILTER) return s.msgFilters;
    if (kind == WH_SYSMSGFILTER) return s.sysMsgFilters;
    return s.otherHooks;
}

HHOOK NewestOf(int kind, const std::vector<HHOOK>& chain) {
    for (HHOOK h : chain)
        if (Hook* hk = LookupAs<Hook>(h, Kind::Hook); hk && hk->kind == kind) return h;
    return 0;
}

LRESULT CallHook(HHOOK h, int code, WPARAM wParam, LPARAM lParam) {
    Hook* hk = LookupAs<Hook>(h, Kind::Hook);
    if (!hk || !hk->proc) return 0;
    HOOKPROC proc = hk->proc;
    CallbackScope scope;
    return proc(code, wParam, lParam);
}

}  // namespace

HHOOK SetWindowsHook(int kind, HOOKPROC proc) {
    ApiCall call("SetWindowsHook");
    call.Arg(kind).Raw(proc ? "proc" : "NULL");
    if (call.Fail() || !proc || kind < WH_MSGFILTER || kind > WH_MOUSE) return call.ReturnHandle(0);
    std::vector<HHOOK>& chain = ChainOf(kind);
    HHOOK previous = NewestOf(kind, chain);
    auto hook = std::make_unique<Hook>();
    hook->kind = kind;
    hook->proc = proc;
    HHOOK h = NewHandle(Kind::Hook, std::move(hook), Counted::Yes);
    if (!h) return call.ReturnHandle(0);
    chain.insert(chain.begin(), h);
    return call.ReturnHandle(previous);
}

BOOL UnhookWindowsHook(int kind, HOOKPROC proc) {
    ApiCall call("UnhookWindowsHook");
    call.Arg(kind).Raw(proc ? "proc" : "NULL");
    std::vector<HHOOK>& chain = ChainOf(kind);
    for (auto it = chain.begin(); it != chain.end(); ++it) {
        Hook* hk = LookupAs<Hook>(*it, Kind::Hook);
        if (hk && hk->kind == kind && hk->proc == proc) {
            HHOOK h = *it;
            chain.erase(it);
            FreeHandle(h);
            return call.Return(TRUE);
        }
    }
    return call.Return(FALSE);
}

LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HHOOK* next) {
    ApiCall call("DefHookProc");
    call.Arg(code).Arg(wParam).Handle(next ? *next : 0);
    // The next hook is the one the caller kept when it was installed; a
    // value that no longer names an installed hook ends the chain.
    if (!next || !*next) return call.Return<LRESULT>(0);
    return call.Return(CallHook(*next, code, wParam, lParam));
}

BOOL CallMsgFilter(MSG* msg, int code) {
    ApiCall call("CallMsgFilter");
    call.Arg(code);
    if (!msg) return call.Return(FALSE);
    State& s = S();
    if (HHOOK h = NewestOf(WH_SYSMSGFILTER, s.sysMsgFilters))
        if (CallHook(h, code, 0, reinterpret_cast<LPARAM>(msg))) return call.Return(TRUE);
    if (HHOOK h = NewestOf(WH_MSGFILTER, s.msgFilters))
        if (CallHook(h, code, 0, reinterpret_cast<LPARAM>(msg))) return call.Return(TRUE);
    return call.Return(FALSE);
}
