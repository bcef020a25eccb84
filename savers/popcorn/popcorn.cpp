// popcorn.cpp - the popcorn saver, "Kelvo's Popcorn".
//
// Ten small pictures fly in straight lines over a black screen, bounce off
// the edges and off each other, and each collision plays a short pop.
// Everything is drawn into the save picture, an off-screen bitmap of the
// screen's size: a tick erases every sprite there, moves it, draws it again
// with a bitwise OR (the pictures have black backgrounds), and then copies
// to the screen only the union of each sprite's old and new rectangle. So
// the screen never shows a sprite erased and not yet redrawn, and a tick
// does the same work on any screen size.
//
// The start layout comes from the C run time's generator before anything
// seeds it, and every bounce after that from the sequence of seed 23, so
// every run on a screen of one size shows the same animation.
//
// The file holds the saver window's procedure, the settings dialog's
// procedure and the engine; everything else is the framework's.
#include <windows.h>
#include <mmsystem.h>

#include <cstddef>
#include <new>
#include <utility>

#include "crand.h"
#include "kelvofx.h"
#include "local_block.h"
#include "scrnsave.h"

char SaverTitle[40] = "Kelvo's Popcorn";
const char SaverVersionLine[] = "Kelvo's Popcorn, version 1.03";

namespace {

constexpr UINT kTimerId = 200;
constexpr UINT kTimerInterval = 50;
constexpr int IDC_SOUND = 106;
constexpr int IDC_ABOUT = 2005;

const char kSoundKey[] = "Sound";
const char kSoundName[] = "BluvaSound";
const char kSoundType[] = "WAVE";

constexpr INT16 kSpriteCount = 10;
constexpr ScreenClearType kCloseIn = 3;

// Sprites 0 to 3 load these pictures; the others share them (kPictureOf).
const char* const kPictureNames[] = {"PIPA", "TOKO", "GRUMO", "BLUVA"};
constexpr int kLoadedPictures = 4;
constexpr int kPictureOf[kSpriteCount] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1};

const char kNoSaveDC[] = "Couldn't create hSaveDC";
const char kNoBitmaps[] = "Not enough memory for screen saver bitmaps...";

struct PopcornSettings {
    INT16 sound;  // the "Sound" key: 1 plays the collision sound
};
PopcornSettings Settings;

// A hand-edited "Sound" other than 0 or 1 reads as what it does: any
// non-zero value plays the sound.
void LoadPopcornSettings() { Settings.sound = ReadSettingValue(kSoundKey, 1) != 0 ? 1 : 0; }

// ---- Objects in the local heap ---------------------------------------------

// The saver's objects live in the program's local heap, so that running out
// of memory is a platform call that fails (and can be made to fail): the
// caller then goes on without the object. The block's handle is kept in
// front of the object, where DeleteLocal finds it; the header is as large
// as the strictest alignment, so the object after it is aligned too.
struct alignas(std::max_align_t) LocalBlock {
    HLOCAL memory;
};

template <class T, class... Args>
T* NewLocal(Args&&... args) {
    static_assert(alignof(T) <= alignof(LocalBlock));
    HLOCAL memory;
    void* place = savers::AllocLockedLocal(LMEM_FIXED, sizeof(LocalBlock) + sizeof(T), &memory);
    if (!place) return nullptr;
    static_cast<LocalBlock*>(place)->memory = memory;
    return new (static_cast<LocalBlock*>(place) + 1) T(std::forward<Args>(args)...);
}

template <class T>
void DeleteLocal(T* object) {
    if (!object) return;
    const HLOCAL memory = (reinterpret_cast<LocalBlock*>(object) - 1)->memory;
    object->~T();
    savers::FreeLockedLocal(memory);
}

// ---- SpriteImage -------------------------------------------------------------

// One picture ready to be drawn: the bitmap in a memory device context of
// its own. Sprites that show the same picture share the owner's bitmap and
// device context through a copy.
class SpriteImage {
public:
    // A picture is only usable with both its bitmap and its device context;
    // when either is missing the sprite takes no part in the animation.
    void Load(HDC dc, LPCSTR name, HINSTANCE instance) {
        x = y = 0;
        width = height = 0;
        shared = 0;
        bitmap = LoadBitmap(instance, name);
        if (!bitmap) return;
        BITMAP size = {};
        GetObject(bitmap, sizeof size, &size);
        width = static_cast<INT16>(size.bmWidth);
        height = static_cast<INT16>(size.bmHeight);
        memoryDC = CreateCompatibleDC(dc);
        if (memoryDC) SelectObject(memoryDC, bitmap);
    }

    void Copy(const SpriteImage& from) {
        bitmap = from.bitmap;
        memoryDC = from.memoryDC;
        width = from.width;
        height = from.height;
        x = y = 0;
        shared = 1;
    }

    void Destroy() {
        if (shared == 0) {
            if (memoryDC) DeleteDC(memoryDC);
            if (bitmap) DeleteObject(bitmap);
        }
        memoryDC = 0;
        bitmap = 0;
    }

    BOOL HasPicture() const { return bitmap && memoryDC; }

    void Draw(HDC dc, INT16 atX, INT16 atY, DWORD rop) {
        BitBlt(dc, atX, atY, width, height, memoryDC, 0, 0, rop);
        x = atX;
        y = atY;
    }

    // Blackens the rectangle of the last draw with the classic fast fill.
    void Erase(HDC dc) {
        RECT last = {x, y, x + width, y + height};
        SetBkColor(dc, RGB(0, 0, 0));
        ExtTextOut(dc, x, y, ETO_OPAQUE, &last, nullptr, 0, nullptr);
    }

    HBITMAP bitmap = 0;
    HDC memoryDC = 0;
    INT16 x = 0;  // where the picture was last drawn
    INT16 y = 0;
    INT16 width = 0;
    INT16 height = 0;
    INT16 shared = 0;  // 1: the bitmap and device context are another's
};

// ---- SavePicture -------------------------------------------------------------

// The off-screen picture of the screen's size that all drawing goes to.
class SavePicture {
public:
    SavePicture(HWND ownerWindow, INT16 w, INT16 h) : width(w), height(h), owner(ownerWindow) {}

    BOOL Make(HDC dc) {
        hSaveDC = CreateCompatibleDC(dc);
        if (!hSaveDC) {
            MY_PRINT(owner, kNoSaveDC);
            made = 0;
            return FALSE;
        }
        SetBkColor(hSaveDC, RGB(0, 0, 0));
        // Compatible with the window's device context: one compatible with
        // the fresh memory device context would be monochrome.
        bitmap = CreateCompatibleBitmap(dc, width, height);
        if (!bitmap) {
            made = 0;
            return FALSE;
        }
        SelectObject(hSaveDC, bitmap);
        made = 1;
        return TRUE;
    }

    void Clear() {
        RECT all = {0, 0, width, height};
        ExtTextOut(hSaveDC, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    }

    void Destroy() {
        if (hSaveDC) DeleteDC(hSaveDC);
        if (bitmap) DeleteObject(bitmap);
        hSaveDC = 0;
        bitmap = 0;
        made = 0;
    }

    INT16 width;
    INT16 height;
    HWND owner;
    INT16 made = 0;
    HDC hSaveDC = 0;
    HBITMAP bitmap = 0;
};

// ---- Sprites -------------------------------------------------------------------

struct Sprite {
    LPCSTR sound;           // the locked WAVE image, null without one
    HGLOBAL soundResource;  // the loaded WAVE resource
    SpriteImage* image;     // null when the object could not be made
    INT16 vx, vy;           // pixels per tick
    RECT newRect;           // after this tick's move
    RECT oldRect;           // as last shown on the screen
    INT16 x, y;             // the top-left corner
};
Sprite Sprites[kSpriteCount];

// Whether a sprite has a picture to draw; one without takes no part: it is
// neither drawn nor moved, and nothing collides with it.
bool Flies(const Sprite& sprite) { return sprite.image && sprite.image->HasPicture(); }

RECT SpriteRect(const Sprite& sprite) {
    return RECT{sprite.x, sprite.y, sprite.x + sprite.image->width, sprite.y + sprite.image->height};
}

// Set when the save picture could not be made: the ticks do nothing then.
BOOL StartFailed;

// A new speed of 20 to 40 pixels per tick pointing away from the old one.
INT16 Bounce(INT16 v) {
    const INT16 m = static_cast<INT16>(crt::rand() % 21 + 20);
    return v > 0 ? static_cast<INT16>(-m) : m;
}

// ---- PopcornEngine -------------------------------------------------------------

class PopcornEngine final {
public:
    PopcornEngine(HWND owner, INT16 w, INT16 h, Sprite* table, INT16 count)
        : picture_(owner, w, h), sprites_(table), count_(count), sound_(0) {
        // The start layout was drawn unseeded; every bounce follows seed 23.
        crt::srand(23);
    }
    ~PopcornEngine() { picture_.Destroy(); }

    // One step: erase and move every sprite in the save picture, draw them
    // all again, and copy each one's old and new place to the screen.
    virtual void Tick(HDC dc) {
        if (StartFailed) return;
        const HDC save = picture_.hSaveDC;
        for (INT16 i = 0; i < count_; ++i) {
            if (!Flies(sprites_[i])) continue;
            sprites_[i].image->Erase(save);
            Move(i);
        }
        for (INT16 i = 0; i < count_; ++i)
            if (Flies(sprites_[i])) sprites_[i].image->Draw(save, sprites_[i].x, sprites_[i].y, SRCPAINT);
        for (INT16 i = 0; i < count_; ++i)
            if (Flies(sprites_[i])) sprites_[i].newRect = SpriteRect(sprites_[i]);
        for (INT16 i = 0; i < count_; ++i) {
            Sprite& s = sprites_[i];
            if (!Flies(s)) continue;
            RECT u;
            UnionRect(&u, &s.oldRect, &s.newRect);
            BitBlt(dc, u.left, u.top, u.right - u.left + 1, u.bottom - u.top + 1, save, u.left, u.top, SRCCOPY);
            s.oldRect = s.newRect;
        }
    }

    virtual BOOL Start(HDC dc) {
        StartFailed = FALSE;
        if (!picture_.made && !picture_.Make(dc)) {
            StartFailed = TRUE;
            return FALSE;
        }
        picture_.Clear();
        for (INT16 i = 0; i < count_; ++i) {
            Sprite& s = sprites_[i];
            if (!Flies(s)) continue;
            s.image->Draw(picture_.hSaveDC, s.x, s.y, SRCPAINT);
            s.oldRect = SpriteRect(s);
        }
        for (INT16 i = 0; i < count_; ++i) {
            const Sprite& s = sprites_[i];
            if (!Flies(s)) continue;
            BitBlt(dc, s.x, s.y, s.image->width, s.image->height, picture_.hSaveDC, s.x, s.y, SRCCOPY);
        }
        return TRUE;
    }

    virtual void Stop() { picture_.Destroy(); }

    void SetSound(INT16 flag) { sound_ = flag; }

private:
    // Moves sprite i one step; one wall at most per tick, in the order
    // right, left, bottom, top, and the sprites it overlaps only when it
    // hit no wall.
    void Move(INT16 i) {
        Sprite& s = sprites_[i];
        const INT16 w = s.image->width, h = s.image->height;
        const INT16 screenW = picture_.width, screenH = picture_.height;
        s.x = static_cast<INT16>(s.x + s.vx);
        s.y = static_cast<INT16>(s.y + s.vy);
        if (s.x > screenW - w) {
            s.vx = Bounce(s.vx);
            s.x = static_cast<INT16>(screenW - w);
            return;
        }
        if (s.x < 0) {
            s.vx = Bounce(s.vx);
            s.x = 0;
            return;
        }
        if (s.y > screenH - h) {
            s.vy = Bounce(s.vy);
            s.y = static_cast<INT16>(screenH - h);
            return;
        }
        if (s.y < 0) {
            s.vy = Bounce(s.vy);
            s.y = 0;
            return;
        }
        // A is taken once: every further sprite it overlaps undoes the move
        // again with the velocity as it then stands.
        const RECT a = SpriteRect(s);
        for (INT16 j = 0; j < count_; ++j) {
            if (j == i || !Flies(sprites_[j])) continue;
            const RECT b = SpriteRect(sprites_[j]);
            RECT overlap;
            if (!IntersectRect(&overlap, &a, &b)) continue;
            s.y = static_cast<INT16>(s.y - s.vy);
            s.x = static_cast<INT16>(s.x - s.vx);
            s.vx = Bounce(s.vx);
            s.vy = Bounce(s.vy);
            // Without the resource collisions are silent.
            if (sound_ && s.sound) sndPlaySound(s.sound, SND_ASYNC | SND_NODEFAULT | SND_MEMORY);
        }
    }

    SavePicture picture_;
    Sprite* sprites_;
    INT16 count_;
    INT16 sound_;
};

// Everything else the running saver keeps between WM_CREATE and WM_DESTROY.
struct PopcornState {
    INT16 width, height;  // W, H
    HGLOBAL soundResource;
    LPCSTR sound;
    PopcornEngine* engine;  // null when it could not be made
    BOOL timerStarted;
};
PopcornState Popcorn;

void LoadSound() {
    Popcorn.soundResource = 0;
    Popcorn.sound = nullptr;
    const HRSRC found = FindResource(SaverInstance, kSoundName, kSoundType);
    if (found) Popcorn.soundResource = LoadResource(SaverInstance, found);
    if (Popcorn.soundResource) Popcorn.sound = static_cast<LPCSTR>(LockResource(Popcorn.soundResource));
    for (Sprite& s : Sprites) {
        s.sound = Popcorn.sound;
        s.soundResource = Popcorn.soundResource;
    }
}

void MakePictures(HDC dc) {
    for (int i = 0; i < kSpriteCount; ++i) {
        Sprite& s = Sprites[i];
        s.image = NewLocal<SpriteImage>();
        if (!s.image) continue;
        if (i < kLoadedPictures) {
            s.image->Load(dc, kPictureNames[i], SaverInstance);
        } else if (const SpriteImage* owner = Sprites[kPictureOf[i]].image) {
            s.image->Copy(*owner);
        }
        // A copy of a missing owner stays without a picture.
    }
}

// Every sprite starts moving right and down at 25 to 35 pixels per tick,
// its corner within (0..600, 0..300).
void PlaceSprites() {
    for (Sprite& s : Sprites) {
        s.vx = static_cast<INT16>(crt::rand() % 11 + 25);
        s.vy = static_cast<INT16>(crt::rand() % 11 + 25);
        s.x = static_cast<INT16>(crt::rand() % 601);
        s.y = static_cast<INT16>(crt::rand() % 301);
    }
}

void StartSaver(HWND hwnd) {
    const HDC dc = GetDC(hwnd);
    Popcorn.width = static_cast<INT16>(GetDeviceCaps(dc, HORZRES));
    Popcorn.height = static_cast<INT16>(GetDeviceCaps(dc, VERTRES));
    ReadCommonSettings();
    LoadPopcornSettings();
    Popcorn.engine = nullptr;
    Popcorn.timerStarted = FALSE;
    // Without the window's device context nothing can be measured or made:
    // the screen stays black until input ends the saver.
    if (!dc) return;

    LoadSound();
    MakePictures(dc);
    PlaceSprites();

    // The window is still being created, so SaverWindow is not set yet: the
    // warnings are owned by the window itself.
    Popcorn.engine = NewLocal<PopcornEngine>(hwnd, Popcorn.width, Popcorn.height, Sprites, kSpriteCount);
    if (Popcorn.engine) {
        Popcorn.engine->SetSound(Settings.sound);
        if (!Popcorn.engine->Start(dc)) MY_PRINT(hwnd, kNoBitmaps);
        Popcorn.timerStarted = SetTimer(hwnd, kTimerId, kTimerInterval, nullptr) != 0;
    }
    // Without an engine nothing would move: no timer is started.
    ReleaseDC(hwnd, dc);
}

void SaverTick(HWND hwnd) {
    if (!Popcorn.engine) return;
    const HDC dc = GetDC(hwnd);
    // A tick whose result cannot reach the screen is skipped whole, so the
    // old rectangles keep describing what the screen shows.
    if (!dc) return;
    Popcorn.engine->Tick(dc);
    ReleaseDC(hwnd, dc);
}

void EndSaver(HWND hwnd) {
    if (Popcorn.timerStarted) KillTimer(hwnd, kTimerId);
    Popcorn.timerStarted = FALSE;
    sndPlaySound(nullptr, 0);
    if (Popcorn.sound) GlobalUnlock(Popcorn.soundResource);
    if (Popcorn.soundResource) FreeResource(Popcorn.soundResource);
    Popcorn.sound = nullptr;
    Popcorn.soundResource = 0;
    for (Sprite& s : Sprites) {
        if (s.image) s.image->Destroy();
        DeleteLocal(s.image);
        s.image = nullptr;
        s.sound = nullptr;
        s.soundResource = 0;
    }
    if (Popcorn.engine) Popcorn.engine->Stop();
    DeleteLocal(Popcorn.engine);
    Popcorn.engine = nullptr;
}

}  // namespace

LRESULT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: StartSaver(hwnd); break;
        case WM_DESTROY: EndSaver(hwnd); break;
        // The default erase after the transition fills with the class's
        // black brush.
        case WM_ERASEBKGND: BLACKOUT(kCloseIn, hwnd, Popcorn.width, Popcorn.height); break;
        case WM_TIMER: SaverTick(hwnd); break;
        case WM_MOUSEMOVE:
            if (MouseMoveSetting == 1) return 0;
            break;
        default: break;
    }
    return DefaultSaverProc(hwnd, message, wParam, lParam);
}

BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            ReadCommonSettings();
            LoadPopcornSettings();
            SendDlgItemMessage(dialog, IDC_SOUND, BM_SETCHECK, static_cast<WPARAM>(Settings.sound), 0);
            InitCommonSettingsControls(dialog);
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDOK) {
                SaveCommonSettings(dialog);
                Settings.sound = static_cast<INT16>(IsDlgButtonChecked(dialog, IDC_SOUND));
                WriteSettingValue(SaverSection, kSoundKey, Settings.sound);
                EndDialog(dialog, TRUE);
                return TRUE;
            }
            break;
        default: break;
    }
    return CommonSettingsMessage(dialog, message, wParam, lParam, IDC_ABOUT);
}

BOOL InitSettingsDialogClasses(HINSTANCE /*instance*/) { return TRUE; }
