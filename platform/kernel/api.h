// api.h - the machinery every platform call shares: handles, call scopes,
// the call trace, fault injection and the live-object count.
//
// Every public call of the platform opens an ApiCall at its entry. The call
// scope knows whether the call came from program code (the outermost call)
// or from inside the platform itself; only outermost calls are traced and
// only they can be made to fail on demand, so a trace shows what the program
// asked for and a fault switch counts the program's calls. When the platform
// calls back into the program (window, dialog, hook and timer procedures) it
// opens a CallbackScope, which makes calls made from the callback outermost
// again.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// ---- Handles -------------------------------------------------------------

// The kinds of object a handle can name. Each kind has a short trace name.
enum class Kind : uint8_t {
    None,
    DC,
    Pen,
    Brush,
    Bitmap,
    Region,
    Font,
    Palette,
    Window,
    Menu,
    Icon,
    Cursor,
    Module,
    Global,
    Local,
    Resource,
    Hook,
    Task,
    Count_
};

// Short name used in traces: "hdc", "pen", "brush", "bmp", "rgn", "font",
// "pal", "hwnd", "menu", "icon", "cursor", "inst", "gmem", "lmem", "res",
// "hook", "task".
const char* KindName(Kind kind);

// Base of every object a handle names. Owners derive from it.
struct Object {
    virtual ~Object() = default;
};

// Whether a handle's object counts towards the program's live objects.
// Stock objects, shared resources (icons, cursors), modules and the
// platform's own internal objects do not.
enum class Counted : uint8_t { No, Yes };

// Puts an object in the handle table and returns its new handle, or 0 when
// the table is full. Handle values run upwards and are not reused until the
// value space wraps, so a stale handle is recognised as such.
HANDLE NewHandle(Kind kind, std::unique_ptr<Object> object, Counted counted = Counted::Yes);

// The object a handle names, or nullptr when the handle is 0, unknown,
// stale, or of another kind.
Object* Lookup(HANDLE handle, Kind kind);
template <class T>
T* LookupAs(HANDLE handle, Kind kind) {
    return static_cast<T*>(Lookup(handle, kind));
}

// The kind of a live handle, or Kind::None.
Kind KindOf(HANDLE handle);

// Destroys the object and frees its handle. False for a bad handle.
bool FreeHandle(HANDLE handle);

// The stable trace name of a handle: "pen3" is the third pen the program
// made. 0 is "0"; a handle that names nothing is "?<value>".
std::string TraceName(HANDLE handle);

// Gives a shared object a trace name of its own ("BLACK_PEN", "desktop",
// a module's name), so that shared objects do not take the per-kind
// numbers of the objects the program makes.
void SetTraceName(HANDLE handle, const std::string& name);

// Things that are not handles but must still be freed (procedure
// instances, timers): the owner adds and removes them by category.
void AddLive(const char* category, int delta);

// The number of counted live objects: of one kind, or of everything
// (handles and categories together).
int LiveCount(Kind kind);
int LiveCount();
// One line per kind or category with live objects, "pen=2 timer=1"; empty
// when nothing is live.
std::string LiveReport();

// Visits every live handle (for teardown and reports).
void ForEachHandle(const std::function<void(HANDLE, Kind)>& visit);

// Forgets every handle, category count, fault and trace counter: used by
// tests between cases, and by the runner before a program starts.
void ResetHandles();

// Counts the ResetHandles calls so far. Modules that keep handles in their
// own caches (module instances, shared icons) compare it with the value they
// saw when they made them: after a reset every cached handle is gone and
// handle values start again from the first one.
unsigned HandleGeneration();

// ---- Fault injection -----------------------------------------------------

// Arms faults from a switch text: "NAME", "NAME@N" or a comma-separated
// list of them. NAME fails every outermost call of that name; NAME@N fails
// only the Nth (counting from 1). Returns false and sets *error for a
// malformed text.
bool ArmFaults(std::string_view faults, std::string* error);
void ResetFaults();
// Counts one outermost call of `name` and says whether it must fail.
bool ShouldFail(const char* name);

// ---- Trace ---------------------------------------------------------------

namespace trace {

// Opens the trace sink (a file path; "-" is stderr). Messages are traced
// too when `messages` is set.
bool Open(const std::string& path, bool messages);
// Closes the sink. False when a line could not be written (a full disk,
// /dev/full): the trace is incomplete and the run must not pass for whole.
bool Close();
bool Enabled();
bool MessagesEnabled();
// Writes one whole line (the newline is added).
void WriteLine(std::string_view line);

// Formatting of argument values, shared by every module.
std::string Int(long long value);
std::string Colour(COLORREF colour);                  // #rrggbb
std::string Text(const char* text, int length = -1);  // quoted, escaped; NULL
std::string Hidden();                                 // what a secret shows as
std::string Rect(const RECT* rect);                   // {l,t,r,b} or NULL
std::string Point(POINT point);                       // {x,y}
std::string ResourceName(LPCSTR name);                // a number or a quoted name

}  // namespace trace

// ---- Call scopes ---------------------------------------------------------

// Opened at the entry of every public call. Collects the arguments for the
// trace and writes the line when the result is given.
class ApiCall {
public:
    explicit ApiCall(const char* name);
    ~ApiCall();
    ApiCall(const ApiCall&) = delete;
    ApiCall& operator=(const ApiCall&) = delete;

    // True when the program itself made this call.
    bool Outermost() const { return outermost_; }
    // True when this call writes a trace line: what only the line needs is
    // formatted only then.
    bool Tracing() const { return tracing_; }
    // Fault injection for this call: true when it must fail now.
    bool Fail();

    ApiCall& Arg(long long value);
    ApiCall& Handle(HANDLE handle);
    ApiCall& Colour(COLORREF colour);
    ApiCall& Text(const char* text, int length = -1);
    ApiCall& Hidden();
    ApiCall& Rect(const RECT* rect);
    ApiCall& Point(POINT point);
    ApiCall& Resource(LPCSTR name);
    ApiCall& Raw(std::string_view formatted);

    // Each writes the trace line "Name(args) = result" and returns value.
    template <class T>
    T Return(T value) {
        if (tracing_) Finish(trace::Int(static_cast<long long>(value)));
        return value;
    }
    HANDLE ReturnHandle(HANDLE handle) {
        if (tracing_) Finish(TraceName(handle));
        return handle;
    }
    COLORREF ReturnColour(COLORREF colour) {
        if (tracing_) Finish(colour == CLR_INVALID ? std::string("-1") : trace::Colour(colour));
        return colour;
    }
    void ReturnVoid() { Finish(std::string()); }
    // For results that need their own form (a text, a point ...).
    void Finish(const std::string& result);

private:
    const char* name_;
    bool outermost_;
    bool tracing_;
    bool finished_ = false;
    std::string args_;
};

// Opened around every call from the platform into program code.
class CallbackScope {
public:
    CallbackScope();
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    int savedDepth_;
};

}  // namespace platform
