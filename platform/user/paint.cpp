// paint.cpp - what windows show: visible regions, window device contexts,
// update areas and WM_PAINT's material, the desktop, saved screen bits and
// the non-client area in the classic look (its colours and sizes are
// metrics.cpp's).
//
// The screen is one surface that every window draws on directly, so a
// window DC is the window's area minus whatever covers it. Every live DC is
// brought up to date whenever windows move, show, hide, change places or go
// away. Exposed areas become update areas of the windows there (with erase)
// or are redrawn at once from the copy of the desktop taken at start-up.
//
// The first paint of a window that shows follows the classic platform: the
// whole window is invalidated, WM_NCPAINT and WM_ERASEBKGND are sent before
// ShowWindow returns (the synchronous part), and WM_PAINT comes from the
// message loop when nothing else waits; BeginPaint then finds nothing left
// to erase and reports in fErase whether the erase went unanswered.
#include <cstring>

#include "gdi/gdi_internal.h"
#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

namespace {

// Invalidation only records work: Expose and InvalidateClient add to each window's update region
// and set its ncPaintPending and erasePending flags. SyncPaint later sends the frame and erase
// messages, and BeginPaint takes over the remaining update region for WM_PAINT. Drawing is
// confined by VisibleRegion, from which every DC listed in S().dcs gets its clip. Window
// rectangles and visible regions are in screen coordinates, update regions in client coordinates,
// so code crossing between them must offset by the client origin. A sent message may destroy its
// window, so pointers are looked up again after Send.
RECT ScreenRect() { return RECT{0, 0, gdi::Screen().width, gdi::Screen().height}; }

POINT OriginOf(const Window& w, bool client) {
    return client ? POINT{w.client.left, w.client.top} : POINT{w.window.left, w.window.top};
}

RECT ClientBox(const Window& w) { return RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top}; }

// Works out where a DC's origin lies and which screen pixels it may touch. A DC without a window
// covers the whole screen, and one whose window no longer exists gets an empty region, so drawing
// through it has no effect.
gdi::Region GeometryOf(const LiveDC& dc, POINT* origin) {
    *origin = POINT{0, 0};
    if (!dc.hwnd) return gdi::Region(ScreenRect());
    Window* w = WindowOf(dc.hwnd);
    if (!w) return gdi::Region();
    bool client = dc.area != LiveDC::Area::Whole;
    *origin = OriginOf(*w, client);
    gdi::Region visible = VisibleRegion(*w, client);
    if (dc.area == LiveDC::Area::Paint) {
        gdi::Region paint = dc.paint;
        // The paint region is kept in client coordinates and moved to the screen only here, so it
        // follows the window if that moves during a paint.
        paint.Offset(w->client.left, w->client.top);
        visible = visible.Intersect(paint);
    }
    return visible;
}

void Refresh(const LiveDC& dc) {
    POINT origin;
    gdi::Region visible = GeometryOf(dc, &origin);
    gdi::SetWindowDCGeometry(dc.hdc, origin, visible);
}

// The pointer leads into S().dcs, so do not keep it across NewLiveDC or DropDC, which change that
// list.
LiveDC* FindDC(HDC hdc) {
    for (auto& dc : S().dcs)
        if (dc.hdc == hdc) return &dc;
    return nullptr;
}

// Creates the GDI DC and its record together; if GDI gives no DC, nothing is recorded and 0 is
// returned. The paint region matters only for Area::Paint, and own marks a DC that ReleaseDC must
// not delete.
HDC NewLiveDC(HWND hwnd, LiveDC::Area area, const gdi::Region& paint, bool own) {
    LiveDC dc;
    dc.hwnd = hwnd;
    dc.area = area;
    dc.paint = paint;
    dc.own = own;
    POINT origin;
    gdi::Region visible = GeometryOf(dc, &origin);
    dc.hdc = gdi::CreateWindowDC(hwnd, origin, visible);
    if (!dc.hdc) return 0;
    S().dcs.push_back(dc);
    return dc.hdc;
}

void DropDC(HDC hdc) {
    auto& dcs = S().dcs;
    dcs.erase(std::remove_if(dcs.begin(), dcs.end(), [&](const LiveDC& d) { return d.hdc == hdc; }), dcs.end());
    gdi::DeleteWindowDC(hdc);
}

// A DC for the window's client area, made for a WM_PAINT or erase (its own
// DC when the class asks for one).
HDC PaintDC(Window& w, const gdi::Region& update) {
    // An own DC is created once and reused, so what the program selected into it survives between
    // paints. For the paint it is narrowed to the update region, and EndPaintDC widens it again.
    if (w.cls && (w.cls->style & CS_OWNDC)) {
        if (!w.ownDC) w.ownDC = NewLiveDC(w.self, LiveDC::Area::Client, gdi::Region(), true);
        if (LiveDC* dc = FindDC(w.ownDC)) {
            dc->area = LiveDC::Area::Paint;
            dc->paint = update;
            Refresh(*dc);
        }
        return w.ownDC;
    }
    return NewLiveDC(w.self, LiveDC::Area::Paint, update, false);
}

void EndPaintDC(HDC hdc) {
    LiveDC* dc = FindDC(hdc);
    if (!dc) return;
    // An own DC goes back to the full client area and stays alive; a temporary paint DC is
    // deleted.
    if (dc->own) {
        dc->area = LiveDC::Area::Client;
        dc->paint = gdi::Region();
        Refresh(*dc);
    } else {
        DropDC(hdc);
    }
}

// Sends the erase a window has pending (WM_ERASEBKGND on a DC for its
// update area) and notes whether it went unanswered, for BeginPaint's
// fErase.
void EraseNow(Window& w) {
    if (!w.erasePending || w.update.Empty()) return;
    w.erasePending = false;
    const HWND hwnd = w.self;
    HDC hdc = PaintDC(w, w.update);
    if (!hdc) return;
    LRESULT erased = Send(hwnd, WM_ERASEBKGND, hdc, 0);
    if (Window* still = WindowOf(hwnd)) still->eraseUnanswered = erased == 0;
    EndPaintDC(hdc);
}

// Takes a part in screen coordinates and splits it between frame and client. With a client area
// from (104,124) to (300,300), the part (100,100) to (150,150) touches the frame and so marks it,
// while the rest becomes the client rectangle (0,0) to (46,26).
void InvalidateScreenPart(Window& w, const gdi::Region& part) {
    if (part.Empty()) return;
    if (!part.Subtract(gdi::Region(w.client)).Empty()) w.ncPaintPending = true;
    gdi::Region client = part.Intersect(w.client);
    client.Offset(-w.client.left, -w.client.top);
    InvalidateClient(w, client, true);
}

// Fills a screen rectangle within a region (non-client painting draws
// straight onto the screen, clipped by what the window shows).
void FillWithin(const gdi::Region& region, const RECT& rect, COLORREF colour) {
    gdi::Region part = region.Intersect(rect);
    for (const RECT& r : part.Rects()) gdi::FillScreenRect(r, colour);
}

void FrameWithin(const gdi::Region& region, const RECT& r, int width, COLORREF colour) {
    // Callers pass what remains of a frame after its outline, which may be 0, and then nothing is
    // drawn.
    if (width <= 0 || RectEmpty(r)) return;
    FillWithin(region, RECT{r.left, r.top, r.right, r.top + width}, colour);
    FillWithin(region, RECT{r.left, r.bottom - width, r.right, r.bottom}, colour);
    // The side strips stop short of the top and bottom strips, so no corner is filled twice.
    FillWithin(region, RECT{r.left, r.top + width, r.left + width, r.bottom - width}, colour);
    FillWithin(region, RECT{r.right - width, r.top + width, r.right, r.bottom - width}, colour);
}

}  // namespace

namespace {

// What of `area` (screen coordinates, the window's or its client's) the
// screen shows of a window: inside its ancestors' client areas and not
// under siblings above it (always for top-level windows, under
// WS_CLIPSIBLINGS for children).
gdi::Region ClippedByAncestors(const Window& w, const RECT& area) {
    if (!IsReallyVisible(w)) return gdi::Region();
    gdi::Region region(RectIntersect(area, ScreenRect()));
    const Window* cur = &w;
    while (cur && cur->self != S().desktop) {
        Window* parent = WindowOf(cur->parent);
        if (!parent) break;
        if (parent->self != S().desktop) region = region.Intersect(parent->client);
        bool clipSiblings = parent->self == S().desktop || (cur->style & WS_CLIPSIBLINGS);
        if (clipSiblings)
            for (HWND sib : parent->children) {
                if (sib == cur->self) break;
                Window* sw = WindowOf(sib);
                if (sw && (sw->style & WS_VISIBLE)) region = region.Subtract(gdi::Region(sw->window));
            }
        cur = parent;
    }
    return region;
}

}  // namespace

gdi::Region ShownArea(const Window& w) { return ClippedByAncestors(w, w.window); }

gdi::Region VisibleRegion(const Window& w, bool client) {
    gdi::Region region = ClippedByAncestors(w, client ? w.client : w.window);
    if (w.style & WS_CLIPCHILDREN)
        for (HWND c : w.children)
            if (Window* cw = WindowOf(c); cw && (cw->style & WS_VISIBLE))
                region = region.Subtract(gdi::Region(cw->window));
    return region;
}

void RefreshDCs() {
    for (auto& dc : S().dcs) Refresh(dc);
}

namespace {

// The runs of equal pixels a row has, counted up to `limit`.
size_t RunsOf(const uint32_t* row, int width, size_t limit) {
    size_t runs = 0;
    for (int x = 0; x < width && runs < limit; ++runs) {
        const uint32_t p = row[x];
        while (x < width && row[x] == p) ++x;
    }
    return runs;
}

}  // namespace

void PackedPixels::Pack(const gdi::Surface& surface) {
    width_ = surface.width;
    height_ = surface.height;
    rows_.assign(static_cast<size_t>(height_), Row{});
    // Sized first, then filled: growing the store as it fills would hold
    // up to twice the desktop for a moment.
    const size_t width = static_cast<size_t>(width_);
    size_t total = 0;
    for (int y = 0; y < height_; ++y) {
        Row& r = rows_[static_cast<size_t>(y)];
        // Counting stops where runs could no longer be the smaller.
        const size_t runs = RunsOf(surface.Row(y), width_, (width + 1) / 2);
        r.runs = 2 * runs < width;
        r.count = static_cast<uint32_t>(r.runs ? runs : width);
        r.at = total;
        total += r.runs ? 2 * runs : width;
    }
    std::vector<uint32_t>().swap(data_);
    data_.resize(total);
    for (int y = 0; y < height_; ++y) {
        const Row& r = rows_[static_cast<size_t>(y)];
        const uint32_t* row = surface.Row(y);
        uint32_t* out = data_.data() + r.at;
        if (!r.runs) {
            std::memcpy(out, row, width * 4);
            continue;
        }
        for (int x = 0; x < width_;) {
            int end = x + 1;
            while (end < width_ && row[end] == row[x]) ++end;
            *out++ = static_cast<uint32_t>(end - x);
            *out++ = row[x];
            x = end;
        }
    }
}

void PackedPixels::Read(int y, int x0, int x1, uint32_t* out) const {
    const Row& r = rows_[static_cast<size_t>(y)];
    const uint32_t* d = data_.data() + r.at;
    if (!r.runs) {
        std::memcpy(out, d + x0, static_cast<size_t>(x1 - x0) * 4);
        return;
    }
    int x = 0;
    for (uint32_t i = 0; i < r.count && x < x1; ++i) {
        const int end = x + static_cast<int>(d[2 * i]);
        for (int from = std::max(x, x0); from < std::min(end, x1); ++from) *out++ = d[2 * i + 1];
        x = end;
    }
}

void RepaintDesktop(const gdi::Region& region) {
    State& s = S();
    gdi::Surface& screen = gdi::Screen();
    if (s.desktopPixels.Width() != screen.width || s.desktopPixels.Height() != screen.height) return;
    gdi::Region part = region.Intersect(ScreenRect());
    for (const RECT& r : part.Rects()) {
        for (int y = r.top; y < r.bottom; ++y) s.desktopPixels.Read(y, r.left, r.right, screen.Row(y) + r.left);
        screen.MarkDirty(r);
    }
}

// Hands out an exposed region from the front window to the back. Each visible window takes its
// part, and its whole rectangle is then removed so that windows behind it are not invalidated for
// pixels they do not show. What no window claims is desktop.
void Expose(const gdi::Region& region) {
    gdi::Region remaining = region.Intersect(ScreenRect());
    Window* desk = WindowOf(S().desktop);
    if (!desk || remaining.Empty()) return;
    std::vector<HWND> tops = desk->children;
    for (HWND t : tops) {
        Window* w = WindowOf(t);
        if (!w || !(w->style & WS_VISIBLE)) continue;
        gdi::Region part = remaining.Intersect(w->window);
        if (part.Empty()) continue;
        InvalidateScreenPart(*w, part);
        remaining = remaining.Subtract(gdi::Region(w->window));
        if (remaining.Empty()) break;
    }
    RepaintDesktop(remaining);
}

// Adds a client-coordinate region, clipped to the client area, to the window's update region.
// Visible children under it are invalidated as well, through InvalidateScreenPart, which calls
// back here and so reaches all their descendants. Nothing is sent or drawn yet.
void InvalidateClient(Window& w, const gdi::Region& clientRegion, bool erase) {
    gdi::Region r = clientRegion.Intersect(ClientBox(w));
    if (r.Empty()) return;
    gdi::Region screenPart = r;
    screenPart.Offset(w.client.left, w.client.top);
    // Pixels another top-level window has saved from this area would be stale once it is
    // repainted. The window's own top-level window is spared, since its saved bits show what lies
    // beneath it.
    InvalidateSavedBits(screenPart.Bounds(), TopLevelOf(w.self));
    for (HWND c : w.children) {
        Window* cw = WindowOf(c);
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        gdi::Region part = screenPart.Intersect(cw->window);
        if (part.Empty()) continue;
        InvalidateScreenPart(*cw, part);
        // A parent that clips its children cannot paint there, so their rectangles leave its
        // update region; otherwise it would get a WM_PAINT for pixels it cannot reach.
        if (w.style & WS_CLIPCHILDREN) {
            RECT cr = cw->window;
            OffsetRect(&cr, -w.client.left, -w.client.top);
            r = r.Subtract(gdi::Region(cr));
        }
    }
    w.update = w.update.Union(r);
    // Only ever set here: a later invalidation without erase does not cancel an erase already due.
    if (erase) w.erasePending = true;
}

void InvalidateWhole(Window& w) {
    // A window with neither frame nor caption has no non-client area to redraw.
    if (FrameSize(w.style, w.exStyle) > 0 || HasCaption(w.style)) w.ncPaintPending = true;
    InvalidateClient(w, gdi::Region(ClientBox(w)), true);
}

void SyncPaint(HWND hwnd) {
    Window* w = WindowOf(hwnd);
    if (!w || !IsReallyVisible(*w)) return;
    if (w->ncPaintPending) {
        w->ncPaintPending = false;
        Send(hwnd, WM_NCPAINT, 1, 0);
    }
    if ((w = WindowOf(hwnd)) == nullptr) return;
    EraseNow(*w);
    if ((w = WindowOf(hwnd)) == nullptr) return;
    std::vector<HWND> children = w->children;
    for (HWND c : children) SyncPaint(c);
}

void SyncPaintAll() {
    // Handles are collected before anything is sent, because handlers may change the set of
    // windows. One already served through its parent has its flags cleared and gets nothing more.
    std::vector<HWND> all;
    ForEachWindow([&](Window& w) {
        if (w.ncPaintPending || w.erasePending) all.push_back(w.self);
    });
    for (HWND h : all) SyncPaint(h);
}

void ForgetDCsOf(HWND hwnd) {
    State& s = S();
    Window* w = WindowOf(hwnd);
    // The own DC belongs to the window rather than to a caller, so it is deleted with it. This
    // needs WindowOf to still find the window, so call it before the record goes.
    if (w && w->ownDC) {
        DropDC(w->ownDC);
        w->ownDC = 0;
    }
    // DCs the program still holds stay alive (so that a missing ReleaseDC
    // shows in the live count) but show nothing any more.
    for (auto& dc : s.dcs)
        if (dc.hwnd == hwnd) {
            if (dc.area == LiveDC::Area::Paint) dc.paint = gdi::Region();
            gdi::SetWindowDCGeometry(dc.hdc, POINT{0, 0}, gdi::Region());
            dc.hwnd = 0xFFFF;  // names no window: GeometryOf gives nothing
        }
}

namespace {

// Whether the screen holds the desktop as the host painted it within r.
bool ShowsDesktop(const RECT& r) {
    const State& s = S();
    const gdi::Surface& screen = gdi::Screen();
    if (s.desktopPixels.Width() != screen.width || s.desktopPixels.Height() != screen.height) return false;
    const size_t count = static_cast<size_t>(r.right - r.left);
    std::vector<uint32_t> row(count);
    for (int y = r.top; y < r.bottom; ++y) {
        s.desktopPixels.Read(y, r.left, r.right, row.data());
        if (std::memcmp(row.data(), screen.Row(y) + r.left, count * 4) != 0) return false;
    }
    return true;
}

}  // namespace

void SaveBitsUnder(Window& w) {
    gdi::Surface& screen = gdi::Screen();
    RECT r = RectIntersect(w.window, ScreenRect());
    w.savedRect = r;
    w.savedBits.clear();
    w.savedBits.shrink_to_fit();
    w.savedValid = false;
    w.savedIsDesktop = false;
    if (RectEmpty(r)) return;
    if (ShowsDesktop(r)) {
        w.savedIsDesktop = true;
        w.savedValid = true;
        return;
    }
    w.savedBits.reserve(static_cast<size_t>(r.right - r.left) * (r.bottom - r.top));
    for (int y = r.top; y < r.bottom; ++y)
        w.savedBits.insert(w.savedBits.end(), screen.Row(y) + r.left, screen.Row(y) + r.right);
    w.savedValid = true;
}

bool RestoreBitsUnder(Window& w, const gdi::Region& region) {
    if (!w.savedValid) return false;
    w.savedValid = false;
    RECT now = RectIntersect(w.window, ScreenRect());
    if (!EqualRect(&now, &w.savedRect)) return false;
    gdi::Surface& screen = gdi::Screen();
    gdi::Region part = region.Intersect(w.savedRect);
    if (w.savedIsDesktop) {
        w.savedIsDesktop = false;
        RepaintDesktop(part);
        return true;
    }
    int width = w.savedRect.right - w.savedRect.left;
    for (const RECT& r : part.Rects()) {
        for (int y = r.top; y < r.bottom; ++y) {
            const uint32_t* from =
                w.savedBits.data() + static_cast<size_t>(y - w.savedRect.top) * width + (r.left - w.savedRect.left);
            std::memcpy(screen.Row(y) + r.left, from, static_cast<size_t>(r.right - r.left) * 4);
        }
        screen.MarkDirty(r);
    }
    w.savedBits.clear();
    return true;
}

void InvalidateSavedBits(const RECT& rect, HWND except) {
    Window* desk = WindowOf(S().desktop);
    if (!desk) return;
    for (HWND t : desk->children) {
        Window* w = WindowOf(t);
        if (!w || t == except || !w->savedValid) continue;
        RECT i = RectIntersect(w->savedRect, rect);
        if (!RectEmpty(i)) {
            w->savedValid = false;
            w->savedIsDesktop = false;
            w->savedBits.clear();
        }
    }
}

// Makes a DC that is not entered in S().dcs, so RefreshDCs does not adjust it when windows move
// and ReleaseDC does not know it. It suits brief use by a caller that deletes it. The clip is in
// client coordinates even for a whole-window DC.
HDC MakeAreaDC(HWND hwnd, bool client, const gdi::Region* clipClient) {
    Window* w = WindowOf(hwnd);
    if (!w) return 0;
    gdi::Region visible = VisibleRegion(*w, client);
    if (clipClient) {
        gdi::Region c = *clipClient;
        c.Offset(w->client.left, w->client.top);
        visible = visible.Intersect(c);
    }
    return gdi::CreateWindowDC(hwnd, OriginOf(*w, client), visible);
}

// The classic frame: a black outline, then for a dialog frame a band in the
// caption colour, for a thick frame a grey band with an inner outline; the
// caption bar in the active or inactive colour with the title centred, the
// system-menu box at its left, and a black line under it.
void PaintNonClient(HWND hwnd) {
    Window* w = WindowOf(hwnd);
    if (!w || hwnd == S().desktop || !IsReallyVisible(*w)) return;
    gdi::Region area = VisibleRegion(*w, false).Subtract(gdi::Region(w->client));
    if (area.Empty()) return;
    RECT r = w->window;
    int frame = FrameSize(w->style, w->exStyle);
    bool dialogFrame = HasDialogFrame(w->style, w->exStyle);
    COLORREF black = SysColour(COLOR_WINDOWFRAME);
    if (frame > 0) {
        FrameWithin(area, r, 1, black);
        RECT band{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        if (dialogFrame) {
            COLORREF c = SysColour(w->frameActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
            FrameWithin(area, band, frame - 1, c);
        } else if (frame > 1) {
            COLORREF c = SysColour(w->frameActive ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
            FrameWithin(area, band, frame - 2, c);
            RECT inner{r.left + frame - 1, r.top + frame - 1, r.right - frame + 1, r.bottom - frame + 1};
            FrameWithin(area, inner, 1, black);
        }
    }
    if (!HasCaption(w->style)) return;
    RECT caption{r.left + frame, r.top + frame, r.right - frame, w->client.top - 1};
    if (RectEmpty(caption)) return;
    FillWithin(area, RECT{caption.left, caption.bottom, caption.right, caption.bottom + 1}, black);
    COLORREF bar = SysColour(w->frameActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    RECT title = caption;
    if (w->style & WS_SYSMENU) {
        int box = caption.bottom - caption.top;
        RECT menuBox{caption.left, caption.top, caption.left + box, caption.bottom};
        FillWithin(area, menuBox, SysColour(COLOR_BTNFACE));
        int barTop = menuBox.top + box / 2 - 1;
        FillWithin(area, RECT{menuBox.left + 3, barTop, menuBox.right - 3, barTop + 3}, SysColour(COLOR_BTNHIGHLIGHT));
        FrameWithin(area, RECT{menuBox.left + 2, barTop - 1, menuBox.right - 2, barTop + 4}, 1, black);
        FillWithin(area, RECT{menuBox.right, caption.top, menuBox.right + 1, caption.bottom}, black);
        title.left = menuBox.right + 1;
    }
    FillWithin(area, title, bar);
    if (w->text.empty() || RectEmpty(title)) return;
    // The title through GDI's text, on a DC limited to the caption bar.
    gdi::Region titleArea = area.Intersect(title);
    HDC hdc = gdi::CreateWindowDC(hwnd, POINT{0, 0}, titleArea);
    if (!hdc) return;
    HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, SysColour(w->frameActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawText(hdc, w->text.c_str(), static_cast<int>(w->text.size()), &title,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(hdc, oldFont);
    gdi::DeleteWindowDC(hdc);
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

namespace {

// Gives null for an unknown handle and for the desktop, so the functions below return early in
// both cases.
Window* PaintableWindow(HWND hwnd) {
    Window* w = WindowOf(hwnd);
    return w && hwnd != S().desktop ? w : nullptr;
}

}  // namespace

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    ApiCall call("InvalidateRect");
    call.Handle(hwnd).Rect(rect).Arg(erase);
    if (!hwnd || hwnd == S().desktop) {
        // The whole screen: every window and the desktop.
        gdi::Region all(rect ? *rect : RECT{0, 0, gdi::Screen().width, gdi::Screen().height});
        // The rectangle is in screen coordinates here, and the erase argument plays no part
        // because exposed windows are always erased.
        Expose(all);
        return call.ReturnVoid();
    }
    Window* w = PaintableWindow(hwnd);
    if (!w) return call.ReturnVoid();
    RECT box = ClientBox(*w);
    InvalidateClient(*w, gdi::Region(rect ? *rect : box), erase != FALSE);
    call.ReturnVoid();
}

void InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    ApiCall call("InvalidateRgn");
    call.Handle(hwnd).Handle(region).Arg(erase);
    Window* w = PaintableWindow(hwnd);
    if (!w) return call.ReturnVoid();
    // No region means the whole client area; a handle that names no region changes nothing.
    if (!region) {
        InvalidateClient(*w, gdi::Region(ClientBox(*w)), erase != FALSE);
        return call.ReturnVoid();
    }
    gdi::Region* r = gdi::RegionOf(region);
    if (r) InvalidateClient(*w, *r, erase != FALSE);
    call.ReturnVoid();
}

// Removes area from this window's update region only; its children and a pending frame paint are
// untouched. The erase is dropped once no update area is left, as there would be nothing to erase.
void ValidateRect(HWND hwnd, const RECT* rect) {
    ApiCall call("ValidateRect");
    call.Handle(hwnd).Rect(rect);
    Window* w = PaintableWindow(hwnd);
    if (!w) return call.ReturnVoid();
    if (!rect) {
        w->update = gdi::Region();
        w->erasePending = false;
    } else {
        w->update = w->update.Subtract(gdi::Region(*rect));
        if (w->update.Empty()) w->erasePending = false;
    }
    call.ReturnVoid();
}

void UpdateWindow(HWND hwnd) {
    ApiCall call("UpdateWindow");
    call.Handle(hwnd);
    Window* w = PaintableWindow(hwnd);
    if (!w) return call.ReturnVoid();
    // Sends WM_PAINT directly rather than leaving it to the message loop, to parents before
    // children. A window with only its frame pending gets one too, since BeginPaint sends the
    // WM_NCPAINT.
    std::function<void(HWND)> paint = [&](HWND h) {
        Window* pw = WindowOf(h);
        if (!pw || !IsReallyVisible(*pw)) return;
        if (!pw->update.Empty() || pw->ncPaintPending) Send(h, WM_PAINT, 0, 0);
        if ((pw = WindowOf(h)) == nullptr) return;
        std::vector<HWND> children = pw->children;
        for (HWND c : children) paint(c);
    };
    paint(hwnd);
    call.ReturnVoid();
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    ApiCall call("GetUpdateRect");
    call.Handle(hwnd).Arg(erase);
    Window* w = PaintableWindow(hwnd);
    if (!w) return call.Return(FALSE);
    RECT bounds = w->update.Empty() ? RECT{0, 0, 0, 0} : w->update.Bounds();
    if (rect) *rect = bounds;
    if (erase) EraseNow(*w);
    return call.Return(RectEmpty(bounds) ? FALSE : TRUE);
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    ApiCall call("BeginPaint");
    call.Handle(hwnd);
    Window* w = PaintableWindow(hwnd);
    if (!w || !paint) return call.ReturnHandle(0);
    std::memset(paint, 0, sizeof *paint);
    if (w->ncPaintPending) {
        w->ncPaintPending = false;
        Send(hwnd, WM_NCPAINT, 1, 0);
        if ((w = WindowOf(hwnd)) == nullptr) return call.ReturnHandle(0);
    }
    // Clipped again because the client area may have shrunk since the region was recorded.
    gdi::Region update = w->update.Intersect(ClientBox(*w));
    bool eraseNow = w->erasePending;
    // Taken and cleared before WM_ERASEBKGND goes out, so whatever the handler invalidates is kept
    // for the next paint instead of being lost.
    w->update = gdi::Region();
    w->erasePending = false;
    w->paintedThisDispatch = true;
    HDC hdc = PaintDC(*w, update);
    if (!hdc) return call.ReturnHandle(0);
    paint->hdc = hdc;
    paint->rcPaint = update.Empty() ? RECT{0, 0, 0, 0} : update.Bounds();
    if (eraseNow && !update.Empty()) {
        LRESULT erased = Send(hwnd, WM_ERASEBKGND, hdc, 0);
        paint->fErase = erased == 0 ? TRUE : FALSE;
    } else {
        // The erase was sent earlier or there was none, so the remembered answer is reported.
        paint->fErase = w->eraseUnanswered ? TRUE : FALSE;
    }
    if ((w = WindowOf(hwnd)) != nullptr) w->eraseUnanswered = false;
    return call.ReturnHandle(hdc);
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    ApiCall call("EndPaint");
    call.Handle(hwnd);
    if (!paint) return call.ReturnVoid();
    LiveDC* dc = FindDC(paint->hdc);
    // Only a DC still in its paint state is ended, so a second EndPaint for the same structure
    // does nothing.
    if (dc && dc->area == LiveDC::Area::Paint) EndPaintDC(paint->hdc);
    call.ReturnVoid();
}

HDC GetDC(HWND hwnd) {
    ApiCall call("GetDC");
    call.Handle(hwnd);
    if (call.Fail()) return call.ReturnHandle(0);
    if (!hwnd) return call.ReturnHandle(NewLiveDC(0, LiveDC::Area::Client, gdi::Region(), false));
    Window* w = WindowOf(hwnd);
    if (!w) return call.ReturnHandle(0);
    // A CS_OWNDC window hands out the same DC each time, creating it on first use.
    if (w->cls && (w->cls->style & CS_OWNDC)) {
        if (!w->ownDC) w->ownDC = NewLiveDC(hwnd, LiveDC::Area::Client, gdi::Region(), true);
        return call.ReturnHandle(w->ownDC);
    }
    return call.ReturnHandle(NewLiveDC(hwnd, LiveDC::Area::Client, gdi::Region(), false));
}

HDC GetWindowDC(HWND hwnd) {
    ApiCall call("GetWindowDC");
    call.Handle(hwnd);
    if (call.Fail()) return call.ReturnHandle(0);
    if (!hwnd) return call.ReturnHandle(NewLiveDC(0, LiveDC::Area::Whole, gdi::Region(), false));
    if (!WindowOf(hwnd)) return call.ReturnHandle(0);
    // A whole-window DC is always a new one, even for a class with its own DC, since that one
    // covers the client area.
    return call.ReturnHandle(NewLiveDC(hwnd, LiveDC::Area::Whole, gdi::Region(), false));
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    ApiCall call("ReleaseDC");
    call.Handle(hwnd).Handle(hdc);
    LiveDC* dc = FindDC(hdc);
    // A temporary or own DC in use for a paint is ended by EndPaint, so it is refused here.
    if (!dc || dc->area == LiveDC::Area::Paint) return call.Return(0);
    // A DC is released by the window it came from; one whose window has
    // gone may be released with any handle.
    if (dc->hwnd != hwnd && dc->hwnd != 0xFFFF) return call.Return(0);
    // Reports success but keeps the DC, which lives as long as its window.
    if (dc->own) return call.Return(1);
    DropDC(hdc);
    return call.Return(1);
}

BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect) {
    ApiCall call("ScrollDC");
    call.Handle(hdc).Arg(dx).Arg(dy).Rect(scroll).Rect(clip).Handle(update);
    if (call.Fail()) return call.Return(FALSE);
    return call.Return(gdi::ScrollDCPixels(hdc, dx, dy, scroll, clip, update, updateRect));
}
