// api.cpp - handles, call scopes, trace and fault injection (see api.h).
//
// The platform is single-threaded like the programs it runs, so this state
// is plain program-wide data.
#include "api.h"

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

// Below 32 are the classic error values of LoadLibrary and friends
// ("instance < 32 means failure"), so no handle ever takes one.
constexpr HANDLE kFirstHandle = 0x0020;
constexpr HANDLE kLastHandle = 0xFFF0;  // above are special values (HWND_TOPMOST ...)

struct Slot {
    // Kind::None marks a free slot; lookup, freeing and allocation all test this field, not the
    // object pointer.
    Kind kind = Kind::None;
    // Remembered from creation so that FreeHandle lowers the per-kind count only if NewHandle
    // raised it.
    Counted counted = Counted::No;
    unsigned serial = 0;  // per-kind creation number, for trace names
    std::string name;     // a shared object's own trace name
    std::unique_ptr<Object> object;
};

// The slot vector is never resized, so a handle value is itself the index and references to slots
// stay valid while other handles are made or freed.
struct HandleTable {
    std::vector<Slot> slots = std::vector<Slot>(0x10000);
    HANDLE next = kFirstHandle;
    // Occupied slots of both sorts, counted or not. It guards the table's capacity, while counts
    // below holds only what the program is charged for.
    int live = 0;
    std::array<unsigned, static_cast<size_t>(Kind::Count_)> serials{};
    std::array<unsigned, static_cast<size_t>(Kind::Count_)> sharedSerials{};
    std::array<int, static_cast<size_t>(Kind::Count_)> counts{};
    std::map<std::string, int> categories;
};

// Built on first use, so it is ready even for a caller that runs during static initialisation.
HandleTable& Table() {
    static HandleTable table;
    return table;
}

// A rule with every set leaves nth at 0, which matches no call by number because calls are
// numbered from 1.
struct FaultRule {
    bool every = false;
    long nth = 0;
};

// The rules are a multimap so that one name can carry several, such as NAME@1 and NAME@3 together.
struct Faults {
    std::multimap<std::string, FaultRule> rules;
    std::unordered_map<std::string, long> calls;
};

Faults& FaultState() {
    static Faults faults;
    return faults;
}

struct TraceState {
    FILE* file = nullptr;
    bool ownsFile = false;
    bool messages = false;
};

TraceState& Trace() {
    static TraceState state;
    return state;
}

// Number of ApiCall scopes open since the last entry into program code. Zero means the next call
// is the program's own.
int g_depth = 0;
unsigned g_generation = 0;

}  // namespace

// None and Count_ fall through to "obj".
const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::DC: return "hdc";
        case Kind::Pen: return "pen";
        case Kind::Brush: return "brush";
        case Kind::Bitmap: return "bmp";
        case Kind::Region: return "rgn";
        case Kind::Font: return "font";
        case Kind::Palette: return "pal";
        case Kind::Window: return "hwnd";
        case Kind::Menu: return "menu";
        case Kind::Icon: return "icon";
        case Kind::Cursor: return "cursor";
        case Kind::Module: return "inst";
        case Kind::Global: return "gmem";
        case Kind::Local: return "lmem";
        case Kind::Resource: return "res";
        case Kind::Hook: return "hook";
        case Kind::Task: return "task";
        default: return "obj";
    }
}

HANDLE NewHandle(Kind kind, std::unique_ptr<Object> object, Counted counted) {
    HandleTable& t = Table();
    // The range holds 65489 values (0x0020 to 0xFFF0 inclusive) and the limit is 65488, so at
    // least one slot is still free past this line and the search below must end.
    if (t.live >= kLastHandle - kFirstHandle) return 0;
    for (;;) {
        HANDLE h = t.next;
        // The cursor moves on even when the slot proves occupied. After 0xFFF0 it returns to
        // 0x0020, so a freed value is not handed out again before the cursor has gone round the
        // whole range or ResetHandles has rewound it.
        t.next = (t.next >= kLastHandle) ? kFirstHandle : static_cast<HANDLE>(t.next + 1);
        Slot& slot = t.slots[h];
        if (slot.kind != Kind::None) continue;
        slot.kind = kind;
        slot.counted = counted;
        // Shared objects are numbered apart, so the program's first pen is
        // pen1 whatever the platform made before it.
        slot.serial = counted == Counted::Yes ? ++t.serials[static_cast<size_t>(kind)]
                                              : ++t.sharedSerials[static_cast<size_t>(kind)];
        // FreeHandle leaves the old name in the slot; without this the new object would be traced
        // under its predecessor's name.
        slot.name.clear();
        slot.object = std::move(object);
        ++t.live;
        if (counted == Counted::Yes) ++t.counts[static_cast<size_t>(kind)];
        return h;
    }
}

Object* Lookup(HANDLE handle, Kind kind) {
    if (handle == 0) return nullptr;
    Slot& slot = Table().slots[handle];
    // A freed slot has kind None, so this one comparison turns away both stale handles and handles
    // of another kind.
    if (slot.kind != kind) return nullptr;
    return slot.object.get();
}

Kind KindOf(HANDLE handle) { return handle == 0 ? Kind::None : Table().slots[handle].kind; }

bool FreeHandle(HANDLE handle) {
    if (handle == 0) return false;
    HandleTable& t = Table();
    Slot& slot = t.slots[handle];
    if (slot.kind == Kind::None) return false;
    if (slot.counted == Counted::Yes) --t.counts[static_cast<size_t>(slot.kind)];
    --t.live;
    // Detach before destroying: a destructor may free other handles.
    std::unique_ptr<Object> object = std::move(slot.object);
    // The slot is marked free before the object is destroyed, so a destructor that comes back to
    // this same handle finds it dead and gets false instead of a second destruction.
    slot.kind = Kind::None;
    slot.counted = Counted::No;
    object.reset();
    return true;
}

std::string TraceName(HANDLE handle) {
    if (handle == 0) return "0";
    const Slot& slot = Table().slots[handle];
    // Tested before the name, because a freed slot may still hold one.
    if (slot.kind == Kind::None) return "?" + std::to_string(handle);
    if (!slot.name.empty()) return slot.name;
    // Kinds that programs make as well as share keep the two apart.
    bool mixed = slot.kind == Kind::Pen || slot.kind == Kind::Brush || slot.kind == Kind::Font ||
                 slot.kind == Kind::Bitmap || slot.kind == Kind::Region || slot.kind == Kind::DC ||
                 slot.kind == Kind::Window || slot.kind == Kind::Palette;
    // Counted and shared objects are numbered separately, each from 1, so a program's pen and a
    // shared pen can both have serial 1. They show as "pen1" and "shared-pen1".
    if (slot.counted == Counted::No && mixed)
        return std::string("shared-") + KindName(slot.kind) + std::to_string(slot.serial);
    return KindName(slot.kind) + std::to_string(slot.serial);
}

void SetTraceName(HANDLE handle, const std::string& name) {
    if (handle == 0) return;
    Slot& slot = Table().slots[handle];
    // A dead handle is ignored. An empty name brings back the kind-and-number form in TraceName.
    if (slot.kind != Kind::None) slot.name = name;
}

void AddLive(const char* category, int delta) {
    // The first use of a category creates it at zero. An entry that falls back to zero stays in
    // the map, and LiveReport skips it.
    int& n = Table().categories[category];
    n += delta;
}

int LiveCount(Kind kind) { return Table().counts[static_cast<size_t>(kind)]; }

int LiveCount() {
    HandleTable& t = Table();
    int total = 0;
    for (int n : t.counts) total += n;
    for (auto& [name, n] : t.categories) total += n;
    return total;
}

std::string LiveReport() {
    HandleTable& t = Table();
    std::string out;
    // Starts at 1 to pass over Kind::None. Kinds come out in enum order and categories
    // alphabetically, so equal counts give equal text.
    for (size_t k = 1; k < t.counts.size(); ++k) {
        if (t.counts[k] == 0) continue;
        if (!out.empty()) out += ' ';
        out += KindName(static_cast<Kind>(k));
        out += '=' + std::to_string(t.counts[k]);
    }
    for (auto& [name, n] : t.categories) {
        if (n == 0) continue;
        if (!out.empty()) out += ' ';
        out += name + '=' + std::to_string(n);
    }
    return out;
}

// Each slot's kind is read only when the walk reaches it, so visit may free handles, including the
// current one. A handle made during the walk is visited only if it lands in a later slot.
void ForEachHandle(const std::function<void(HANDLE, Kind)>& visit) {
    HandleTable& t = Table();
    for (size_t h = kFirstHandle; h <= kLastHandle; ++h)
        if (t.slots[h].kind != Kind::None) visit(static_cast<HANDLE>(h), t.slots[h].kind);
}

void ResetHandles() {
    HandleTable& t = Table();
    // Objects may free other handles while they are destroyed: detach all
    // first, then destroy.
    std::vector<std::unique_ptr<Object>> doomed;
    for (auto& slot : t.slots) {
        if (slot.object) doomed.push_back(std::move(slot.object));
        slot.kind = Kind::None;
        slot.counted = Counted::No;
    }
    t.next = kFirstHandle;
    t.live = 0;
    t.serials.fill(0);
    t.sharedSerials.fill(0);
    t.counts.fill(0);
    t.categories.clear();
    doomed.clear();
    // Anything freed during destruction touched emptied slots only.
    t.live = 0;
    t.counts.fill(0);
    // Only the call counts restart. Armed rules stay, so NAME@2 then means the second call after
    // the reset.
    FaultState().calls.clear();
    ++g_generation;
}

unsigned HandleGeneration() { return g_generation; }

// ---- Faults --------------------------------------------------------------

bool ArmFaults(std::string_view faults, std::string* error) {
    // Rules gather here and are added to the armed ones only after the whole text has parsed, so a
    // malformed list changes nothing. Rules armed earlier stay in force.
    std::multimap<std::string, FaultRule> rules;
    size_t pos = 0;
    // The bound is inclusive so that an empty text or a trailing comma yields an empty item and is
    // refused. For "A,B" pos goes 0, 2, 4 and the loop stops, as 4 is past the size of 3.
    while (pos <= faults.size()) {
        size_t comma = faults.find(',', pos);
        std::string_view item =
            faults.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        pos = (comma == std::string_view::npos) ? faults.size() + 1 : comma + 1;
        if (item.empty()) {
            if (error) *error = "empty name in fault list";
            return false;
        }
        FaultRule rule;
        std::string name;
        size_t at = item.find('@');
        if (at == std::string_view::npos) {
            name = std::string(item);
            rule.every = true;
        } else {
            name = std::string(item.substr(0, at));
            std::string_view number = item.substr(at + 1);
            long n = 0;
            // Nine digits give at most 999999999, which fits a 32-bit long, so the sum below
            // cannot overflow.
            if (number.empty() || number.size() > 9) {
                if (error) *error = "bad call number in '" + std::string(item) + "'";
                return false;
            }
            for (char c : number) {
                if (c < '0' || c > '9') {
                    if (error) *error = "bad call number in '" + std::string(item) + "'";
                    return false;
                }
                n = n * 10 + (c - '0');
            }
            if (n < 1) {
                if (error) *error = "call numbers count from 1 in '" + std::string(item) + "'";
                return false;
            }
            rule.nth = n;
        }
        for (char c : name) {
            bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
            if (!ok || name.empty()) {
                if (error) *error = "bad call name in '" + std::string(item) + "'";
                return false;
            }
        }
        // Catches an item such as "@3", whose empty name gives the loop above nothing to check.
        if (name.empty()) {
            if (error) *error = "bad call name in '" + std::string(item) + "'";
            return false;
        }
        rules.emplace(name, rule);
    }
    for (auto& r : rules) FaultState().rules.insert(r);
    return true;
}

void ResetFaults() {
    FaultState().rules.clear();
    FaultState().calls.clear();
}

bool ShouldFail(const char* name) {
    Faults& f = FaultState();
    // Every call is counted, even when no rule names it, so a rule armed later still refers to the
    // number of calls since the last reset.
    long n = ++f.calls[name];
    auto range = f.rules.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.every || it->second.nth == n) return true;
    return false;
}

// ---- Trace ---------------------------------------------------------------

namespace trace {

bool Open(const std::string& path, bool messages) {
    // Also clears the state, so if the file cannot be opened below, tracing is left off.
    Close();
    TraceState& t = Trace();
    if (path == "-") {
        t.file = stderr;
        t.ownsFile = false;
    } else {
        t.file = std::fopen(path.c_str(), "w");
        if (!t.file) return false;
        t.ownsFile = true;
    }
    t.messages = messages;
    return true;
}

bool Close() {
    TraceState& t = Trace();
    bool ok = true;
    if (t.file && t.ownsFile) {
        // Flushing first pushes buffered lines out, so a full disk shows up here. ferror also
        // reports writes that failed earlier, which WriteLine does not check.
        ok = std::fflush(t.file) == 0 && !std::ferror(t.file);
        // fclose stands on the left of the && so that it runs even when the flush has failed.
        ok = std::fclose(t.file) == 0 && ok;
    } else if (t.file) {
        std::fflush(t.file);
    }
    t.file = nullptr;
    t.ownsFile = false;
    t.messages = false;
    return ok;
}

bool Enabled() { return Trace().file != nullptr; }
bool MessagesEnabled() { return Trace().file != nullptr && Trace().messages; }

void WriteLine(std::string_view line) {
    TraceState& t = Trace();
    if (!t.file) return;
    std::fwrite(line.data(), 1, line.size(), t.file);
    std::fputc('\n', t.file);
}

std::string Int(long long value) { return std::to_string(value); }

std::string Colour(COLORREF colour) {
    char buf[16];
    // A COLORREF keeps red in its low byte, so the parts are taken out one by one: 0x000080FF
    // prints as "#ff8000".
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return buf;
}

std::string Text(const char* text, int length) {
    if (!text) return "NULL";
    std::string out = "\"";
    // A negative length reads up to the terminating NUL. Otherwise exactly length bytes are taken,
    // and a NUL among them prints as \x00.
    for (int i = 0; length < 0 ? text[i] != 0 : i < length; ++i) {
        // Unsigned, so that a byte such as 0xE4 prints as \xe4 and is not sign-extended.
        unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                if (c < 0x20 || c >= 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string Hidden() { return "<hidden>"; }

std::string Rect(const RECT* rect) {
    if (!rect) return "NULL";
    return "{" + std::to_string(rect->left) + "," + std::to_string(rect->top) + "," + std::to_string(rect->right) +
           "," + std::to_string(rect->bottom) + "}";
}

std::string Point(POINT point) { return "{" + std::to_string(point.x) + "," + std::to_string(point.y) + "}"; }

std::string ResourceName(LPCSTR name) {
    // A pointer whose value fits in 16 bits is an integer identifier and must not be read as text.
    // A null name therefore prints as "0", not NULL.
    if (IS_INTRESOURCE(name)) return std::to_string(static_cast<unsigned>(reinterpret_cast<uintptr_t>(name)));
    return Text(name);
}

}  // namespace trace

// ---- Call scopes ---------------------------------------------------------

ApiCall::ApiCall(const char* name) : name_(name), outermost_(g_depth == 0), tracing_(g_depth == 0 && trace::Enabled()) {
    ++g_depth;
}

ApiCall::~ApiCall() {
    --g_depth;
    if (tracing_ && !finished_) {
        // A call that returned without a traced result still gets its line.
        std::string line = std::string(name_) + "(" + args_ + ")";
        trace::WriteLine(line);
    }
}

// A nested call stops at outermost_ and never reaches the counter. Each Fail on an outermost call
// counts once, so call it once per scope.
bool ApiCall::Fail() { return outermost_ && ShouldFail(name_); }

static void Append(std::string& args, const std::string& value) {
    if (!args.empty()) args += ", ";
    args += value;
}

ApiCall& ApiCall::Arg(long long value) {
    if (tracing_) Append(args_, trace::Int(value));
    return *this;
}
ApiCall& ApiCall::Handle(HANDLE handle) {
    // The name is taken at once, so a call that frees the handle still shows it as "pen3" rather
    // than as an unknown value.
    if (tracing_) Append(args_, TraceName(handle));
    return *this;
}
ApiCall& ApiCall::Colour(COLORREF colour) {
    if (tracing_) Append(args_, trace::Colour(colour));
    return *this;
}
ApiCall& ApiCall::Text(const char* text, int length) {
    if (tracing_) Append(args_, trace::Text(text, length));
    return *this;
}
ApiCall& ApiCall::Hidden() {
    if (tracing_) Append(args_, trace::Hidden());
    return *this;
}
ApiCall& ApiCall::Rect(const RECT* rect) {
    if (tracing_) Append(args_, trace::Rect(rect));
    return *this;
}
ApiCall& ApiCall::Point(POINT point) {
    if (tracing_) Append(args_, trace::Point(point));
    return *this;
}
ApiCall& ApiCall::Resource(LPCSTR name) {
    if (tracing_) Append(args_, trace::ResourceName(name));
    return *this;
}
ApiCall& ApiCall::Raw(std::string_view formatted) {
    if (tracing_) Append(args_, std::string(formatted));
    return *this;
}

void ApiCall::Finish(const std::string& result) {
    // Only the first result counts; later ones, and the destructor's fallback line, are dropped.
    if (finished_) return;
    finished_ = true;
    if (!tracing_) return;
    std::string line = std::string(name_) + "(" + args_ + ")";
    if (!result.empty()) line += " = " + result;
    // The line is written when the call ends, so calls the program makes from a callback appear
    // above the call that led to the callback.
    trace::WriteLine(line);
}

// With one platform call open, depth goes from 1 to 0, so the callback's calls count as outermost.
// The destructor puts back 1, which the waiting ApiCall then lowers to 0. The scopes must
// therefore close in reverse order of opening.
CallbackScope::CallbackScope() : savedDepth_(g_depth) { g_depth = 0; }
CallbackScope::~CallbackScope() { g_depth = savedDepth_; }

}  // namespace platform
