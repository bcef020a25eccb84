// sdl_present.cpp - the SDL host's presents (see sdl_present.h).
#include "host/sdl/sdl_present.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "host/common/x11_fills.h"
#include "host/common/x11_flush.h"
#include "host/common/x11_moves.h"

namespace platform::sdlhost {

struct Presenter::Copier {
    Display* display;
    Window window;
    GC gc;
    std::unique_ptr<X11Fills> fills;  // null: the window's visual is not one to fill in
};

// Without ReleaseCopier first (the connection was lost) the GCs go with
// the connection.
Presenter::~Presenter() {
    if (copier_ && copier_->fills) copier_->fills->Forget();
    delete copier_;
}

void Presenter::ReleaseCopier() {
    if (copier_) {
        copier_->fills.reset();
        XFreeGC(copier_->display, copier_->gc);
    }
    delete copier_;
    copier_ = nullptr;
    copierTried_ = false;
}

void Presenter::FindCopier(const SdlWindow& window) {
    if (copierTried_) return;
    copierTried_ = true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window.Get() || !SDL_GetWindowWMInfo(window.Get(), &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    Window xwindow = info.info.x11.window;
    GC gc = MakeMoveCopyGC(display, xwindow);
    if (!gc) return;
    copier_ = new Copier{display, xwindow, gc, nullptr};
    // SDL may choose a DirectColor visual, with a colormap that maps each
    // channel straight through: its pixels are then made as a TrueColor
    // visual's, as SDL makes those it uploads.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, xwindow, &attributes) && attributes.visual &&
        (attributes.visual->c_class == TrueColor || attributes.visual->c_class == DirectColor))
        copier_->fills = std::make_unique<X11Fills>(
            display, xwindow,
            X11PixelFormat(attributes.visual->red_mask, attributes.visual->green_mask, attributes.visual->blue_mask));
}

bool Presenter::ShowsAll(const gdi::Surface& screen, const SdlWindow& window, SDL_Surface* target) const {
    // Only a window showing the whole screen holds every pixel a move's
    // source may need, and has every pixel a fill may go to.
    const View& view = window.CurrentView();
    const Layout& l = view.layout;
    const int s = l.scale;
    return view.part.left == 0 && view.part.top == 0 && view.part.right == screen.width &&
           view.part.bottom == screen.height && l.offsetX >= 0 && l.offsetY >= 0 &&
           l.offsetX + screen.width * s <= target->w && l.offsetY + screen.height * s <= target->h;
}

bool Presenter::CopyMoves(const gdi::Surface& screen, const SdlWindow& window, SDL_Surface* target) {
    FindCopier(window);
    if (!copier_ || !ShowsAll(screen, window, target)) return false;
    const Layout& l = window.CurrentView().layout;
    CopyMovesInServer(copier_->display, copier_->window, copier_->gc, screen.moves, l.offsetX, l.offsetY, l.scale);
    return true;
}

bool Presenter::CopiesFellShort() {
    if (!copier_) return false;
    // The server has made the copies and said what it could not copy.
    XSync(copier_->display, False);
    bool short_ = false;
    XEvent event;
    while (XCheckTypedWindowEvent(copier_->display, copier_->window, GraphicsExpose, &event)) short_ = true;
    while (XCheckTypedWindowEvent(copier_->display, copier_->window, NoExpose, &event)) {
    }
    return short_;
}

// Converts and sends the screen's changes (all of it after an expose),
// filling what the X server can fill, then forgets them.
void Presenter::Send(gdi::Surface& screen, const SdlWindow& window) {
    SDL_Surface* target = window.Get() ? SDL_GetWindowSurface(window.Get()) : nullptr;
    if (target) {
        // What is uploaded besides the split's pictures: moves the server
        // could not make, or every change where it fills nothing.
        std::vector<RECT> rects;
        bool copied = false;
        if (!fullRedraw_ && !screen.moves.empty()) {
            copied = CopyMoves(screen, window, target);
            if (!copied)
                for (const gdi::Surface::Move& m : screen.moves) rects.push_back(m.to);
            // The copies took the overlay's pixels along: the screen's there again.
            if (copied && overlay_)
                for (const RECT& r : FpsOverlay::MovedCopies(overlay_->Place(window.CurrentView().part), screen.moves))
                    rects.push_back(r);
        }
        if (copied && CopiesFellShort()) fullRedraw_ = true;
        bool filled = false;
        if (fullRedraw_) {
            SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
            rects.assign(1, RECT{0, 0, screen.width, screen.height});
        } else {
            FindCopier(window);
            filled = copier_ && copier_->fills && ShowsAll(screen, window, target);
            if (filled) {
                split_.Make(screen, lines_, screen.TakeRuns(&lines_));
                const Layout& l = window.CurrentView().layout;
                copier_->fills->Send(split_, l.offsetX, l.offsetY, l.scale);
            } else {
                const std::vector<RECT> merged = gdi::CoarsenRects(screen.Dirty(), kPictureCost);
                rects.insert(rects.end(), merged.begin(), merged.end());
            }
        }
        std::vector<SDL_Rect> sent;
        bool locked = !SDL_MUSTLOCK(target) || SDL_LockSurface(target) == 0;
        if (locked) {
            for (const RECT& r : rects) Blit(screen, r, window.CurrentView(), target, &sent);
            if (filled)
                for (const RECT& r : split_.pictures) Blit(screen, r, window.CurrentView(), target, &sent);
            if (overlay_) BlitOverlay(screen, window.CurrentView(), target, &sent);
            if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
        }
        if (fullRedraw_) sent.assign(1, SDL_Rect{0, 0, target->w, target->h});
        if (!sent.empty())
            SDL_UpdateWindowSurfaceRects(window.Get(), sent.data(), static_cast<int>(sent.size()));
        else if (filled)
            FlushRequests(copier_->display);
        stats_.Count(screen, filled ? &split_ : nullptr, rects, fullRedraw_);
        fullRedraw_ = false;
    }
    screen.ClearDirty();
}

void Presenter::SendOverlay(const gdi::Surface& screen, const SdlWindow& window) {
    SDL_Surface* target = window.Get() ? SDL_GetWindowSurface(window.Get()) : nullptr;
    if (!target || !overlay_ || (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)) return;
    std::vector<SDL_Rect> sent;
    BlitOverlay(screen, window.CurrentView(), target, &sent);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (!sent.empty()) SDL_UpdateWindowSurfaceRects(window.Get(), sent.data(), static_cast<int>(sent.size()));
}

// The overlay's patch is a picture of its place on the screen: blitted as
// the screen would be, by a view whose part starts that much further left
// and up.
void Presenter::BlitOverlay(const gdi::Surface& screen, const View& view, SDL_Surface* target,
                            std::vector<SDL_Rect>* sent) {
    if (!overlay_->Shown()) return;
    const RECT place = overlay_->Place(view.part);
    overlay_->Compose(screen, place, &patch_);
    View at = view;
    at.part = RECT{view.part.left - place.left, view.part.top - place.top, view.part.right - place.left,
                   view.part.bottom - place.top};
    Blit(patch_, RECT{0, 0, patch_.width, patch_.height}, at, target, sent);
}

// One rectangle of the platform's screen, the part of it in the view,
// scaled, into the window.
void Presenter::Blit(const gdi::Surface& screen, RECT r, const View& view, SDL_Surface* target,
                     std::vector<SDL_Rect>* sent) {
    const RECT& part = view.part;
    int s = view.layout.scale, ox = view.layout.offsetX, oy = view.layout.offsetY, vx = part.left, vy = part.top;
    r.left = std::max<int>({r.left, 0, vx}), r.top = std::max<int>({r.top, 0, vy});
    // The division rounds up so that a column cut by the window's edge is still drawn: 805 pixels
    // at scale 2 give (805 + 1) / 2 = 403 columns. Line w below then trims 806 back to 805.
    r.right = std::min<int>({r.right, screen.width, part.right, vx + (target->w - ox + s - 1) / s});
    r.bottom = std::min<int>({r.bottom, screen.height, part.bottom, vy + (target->h - oy + s - 1) / s});
    if (r.left >= r.right || r.top >= r.bottom) return;
    int dx = ox + (r.left - vx) * s, dy = oy + (r.top - vy) * s;
    int w = std::min((r.right - r.left) * s, target->w - dx), h = std::min((r.bottom - r.top) * s, target->h - dy);
    if (w <= 0 || h <= 0) return;
    auto* pixels = static_cast<uint8_t*>(target->pixels);
    int bpp = target->format->BytesPerPixel;
    // Both formats keep red, green and blue in the same bits of a 32-bit word, so pixels can be
    // copied without conversion.
    bool same = target->format->format == SDL_PIXELFORMAT_RGB888 || target->format->format == SDL_PIXELFORMAT_ARGB8888;
    row_.resize(static_cast<size_t>(w));
    for (int y = r.top; y < r.bottom; ++y) {
        const uint32_t* from = screen.Row(y) + r.left;
        const uint32_t* source = from;
        int firstLine = dy + (y - r.top) * s;
        uint8_t* line = pixels + static_cast<size_t>(firstLine) * target->pitch + static_cast<size_t>(dx) * bpp;
        if (s > 1) {
            // Each pixel s times, straight into the window when the
            // formats agree; the last may be cut at the window's edge.
            uint32_t* out = same ? reinterpret_cast<uint32_t*>(line) : row_.data();
            int x = 0;
            for (const uint32_t* p = from; x + s <= w; ++p)
                for (int k = 0; k < s; ++k) out[x++] = *p;
            // With w = 805 and s = 2 the loop above stops at x = 804, and from[402] fills the last
            // pixel.
            if (x < w)
                for (const uint32_t p = from[x / s]; x < w; ++x) out[x] = p;
            source = out;
        }
        if (same) {
            // At a larger scale the pixels were already written into the window line above.
            if (s == 1) std::memcpy(line, source, static_cast<size_t>(w) * 4);
        } else {
            SDL_ConvertPixels(w, 1, SDL_PIXELFORMAT_RGB888, source, w * 4, target->format->format, line, target->pitch);
        }
        // The other lines of a scaled row are copies of its first, stopping where the window's
        // bottom edge cuts the rectangle.
        for (int k = 1; k < s && firstLine + k < dy + h; ++k)
            std::memcpy(line + static_cast<size_t>(k) * target->pitch, line, static_cast<size_t>(w) * bpp);
    }
    sent->push_back(SDL_Rect{dx, dy, w, h});
}

}  // namespace platform::sdlhost
