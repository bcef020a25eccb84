// x11_image.cpp - the X11 host's image of the screen (see x11_image.h).
#include "host/x11/x11_image.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "host/common/x11_error_trap.h"

namespace platform::x11host {
// Keeps a client-side picture in the window's pixel format, in a shared segment when the server
// can attach one and in heap memory otherwise. Create chooses the storage and works out the pixel
// format and byte order; Convert then writes part of a surface into the picture, and Put sends
// that part to a drawable, so a rectangle has to be converted before it is put. A put from the
// segment sets sent_, which makes the next Convert wait for the server before it overwrites the
// pixels. Create starts with Release, so an image can be created again at another size.
bool Image::Create(Display* display, Visual* visual, int depth, int width, int height, bool shared,
                   std::string* error) {
    Release();
    display_ = display;
    if (visual->c_class != TrueColor) {
        *error = "the window's visual is not TrueColor";
        return false;
    }
    // A segment the server cannot reach (a remote display) fails to
    // attach.
    if (shared && XShmQueryExtension(display)) {
        // This makes only the image's description, with no pixel memory; its bytes_per_line then
        // gives the size of the segment.
        image_ = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment_,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (image_) {
            segment_.shmid =
                shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * height, IPC_CREAT | 0600);
            void* at = segment_.shmid >= 0 ? shmat(segment_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
            if (at != reinterpret_cast<void*>(-1)) {
                segment_.shmaddr = image_->data = static_cast<char*>(at);
                segment_.readOnly = True;
                XErrorTrap trap(display);
                // The status only tells that the request was made. A refusal by the server arrives
                // later as an X error, which the trap catches.
                Status attached = XShmAttach(display, &segment_);
                shm_ = attached && !trap.Failed();
                if (!shm_) shmdt(at);
            }
            // The segment goes when both sides have let go, even if this
            // process dies.
            if (segment_.shmid >= 0) shmctl(segment_.shmid, IPC_RMID, nullptr);
            if (!shm_) {
                // The segment is already detached here, or was never attached, so the image must
                // not keep pointing at it.
                image_->data = nullptr;
                XDestroyImage(image_);
                image_ = nullptr;
            }
        }
    }
    // Reached with no image when sharing was not asked for, is not supported, or failed at some
    // step above.
    if (!image_) {
        image_ = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                              static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
        if (image_) {
            // XDestroyImage frees this buffer with free, so it has to come from the malloc family.
            image_->data = static_cast<char*>(std::calloc(static_cast<size_t>(image_->bytes_per_line), height));
            if (!image_->data) {
                XDestroyImage(image_);
                image_ = nullptr;
                *error = "no memory for the window's image";
                return false;
            }
        }
    }
    if (!image_ || (image_->bits_per_pixel != 16 && image_->bits_per_pixel != 32)) {
        *error = "the window's pixel format (" + std::to_string(image_ ? image_->bits_per_pixel : 0) +
                 " bits a pixel) is not one this host draws (16 or 32)";
        Release();
        return false;
    }
    // Swaps when the image and this machine differ in byte order: an MSBFirst image on a
    // little-endian machine gives false != true, so true.
    swap_ = (image_->byte_order == LSBFirst) != (std::endian::native == std::endian::little);
    format_ = X11PixelFormat(visual->red_mask, visual->green_mask, visual->blue_mask);
    return true;
}

void Image::Release(bool serverGone) {
    if (!image_) return;
    if (shm_) {
        if (!serverGone) {
            // The round trip lets the server finish earlier puts and the detach before the mapping
            // goes; with the connection gone, neither request is made.
            XShmDetach(display_, &segment_);
            XSync(display_, False);
        }
        shmdt(segment_.shmaddr);
        image_->data = nullptr;
    }
    XDestroyImage(image_);
    image_ = nullptr;
    shm_ = false;
    sent_ = false;
}

void Image::Convert(const gdi::Surface& screen, const RECT& rect) {
    if (!image_) return;
    // The server may still be reading the segment for the last put.
    if (sent_) {
        // One wait serves all conversions up to the next shared put, so converting a whole list
        // before putting it, as X11Host::Send does, costs at most one round trip.
        XSync(display_, False);
        sent_ = false;
    }
    int left = std::max<int>(0, rect.left), top = std::max<int>(0, rect.top);
    int right = std::min({static_cast<int>(rect.right), screen.width, image_->width});
    int bottom = std::min({static_cast<int>(rect.bottom), screen.height, image_->height});
    if (left >= right || top >= bottom) return;
    const size_t n = static_cast<size_t>(right - left);
    const bool same = image_->bits_per_pixel == 32 && format_.Same() && !swap_;
    for (int y = top; y < bottom; ++y) {
        const uint32_t* from = screen.Row(y) + left;
        char* line = image_->data + static_cast<size_t>(y) * image_->bytes_per_line;
        if (same) {
            std::memcpy(line + static_cast<size_t>(left) * 4, from, n * 4);
        } else if (image_->bits_per_pixel == 32) {
            auto* out = reinterpret_cast<uint32_t*>(line) + left;
            for (size_t i = 0; i < n; ++i) {
                const uint32_t q = format_.Of(from[i]);
                out[i] = swap_ ? __builtin_bswap32(q) : q;
            }
        } else {
            auto* out = reinterpret_cast<uint16_t*>(line) + left;
            for (size_t i = 0; i < n; ++i) {
                const auto q = static_cast<uint16_t>(format_.Of(from[i]));
                out[i] = swap_ ? __builtin_bswap16(q) : q;
            }
        }
    }
}

void Image::Put(Drawable target, GC gc, const RECT& rect, int x, int y, bool large) {
    if (!image_) return;
    int left = std::max<int>(0, rect.left), top = std::max<int>(0, rect.top);
    int right = std::min<int>(rect.right, image_->width), bottom = std::min<int>(rect.bottom, image_->height);
    if (left >= right || top >= bottom) return;
    auto w = static_cast<unsigned>(right - left), h = static_cast<unsigned>(bottom - top);
    // XPutImage copies the pixels into the request, so the buffer can be rewritten at once and
    // sent_ stays as it was, even when the image is shared.
    if (shm_ && large) {
        // What clipping cuts off the left or top moves the target by as much: rect.left -5 with x
        // 20 gives left 0 and a target of 25. False asks for no completion event, hence sent_.
        XShmPutImage(display_, target, gc, image_, left, top, x + left - static_cast<int>(rect.left),
                     y + top - static_cast<int>(rect.top), w, h, False);
        sent_ = true;
    } else {
        XPutImage(display_, target, gc, image_, left, top, x + left - static_cast<int>(rect.left),
                  y + top - static_cast<int>(rect.top), w, h);
    }
}

}  // namespace platform::x11host
