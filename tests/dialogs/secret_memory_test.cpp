// secret_memory_test.cpp - what is typed into an edit field leaves no copy
// in memory that the field gives back: every block this program frees is
// searched for the typed text before it goes (operator delete is replaced
// for the whole program), while a password field is typed into, edited,
// emptied and destroyed.
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dialogs/dialog_fixture.h"
#include "user/dialogs/dialog_manager.h"

namespace {

// The texts looked for live in static storage, which is never freed; they
// are typed one character at a time, so no freed block holds them unless
// the field copied them there. One fits a short string's inner buffer, the
// other does not.
constexpr const char kShort[] = "Qz7#Kw9";
constexpr const char kLong[] = "Vx3!Lm8@Rt5%Nb2&Hy6(";

const char* Watched = nullptr;
int FreedCopies = 0;

void Inspect(void* block, size_t size) {
    if (!Watched || !block) return;
    if (memmem(block, size, Watched, std::strlen(Watched)) != nullptr) ++FreedCopies;
}

void Release(void* block) {
    Inspect(block, block ? malloc_usable_size(block) : 0);
    std::free(block);
}

}  // namespace

void* operator new(size_t size) {
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }
void operator delete[](void* block, size_t) noexcept { Release(block); }

using namespace testsupport;

namespace {

std::vector<uint8_t> FieldTemplate(DWORD style) {
    TemplateBuilder b(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, 0, 160, 40, "Secret", 8, "Helv");
    b.Item(4, 4, 100, 12, 100, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | style, 0x81, "");
    b.Item(4, 20, 40, 14, IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0x80, "OK");
    return b.Bytes();
}

class SecretMemory : public DialogTest {
protected:
    void TearDown() override {
        Watched = nullptr;
        DialogTest::TearDown();
    }
    HWND OpenField() {
        const std::vector<uint8_t> bytes = FieldTemplate(ES_PASSWORD);
        auto parsed = platform::dialogs::ParseDialogTemplate(bytes.data(), bytes.size());
        HWND dialog = parsed ? platform::dialogs::CreateDialogFrom(*parsed, 0, 0, EndingProc, 0, {}) : 0;
        if (dialog) ShowWindow(dialog, SW_SHOW);
        if (dialog) SendMessage(dialog, WM_NEXTDLGCTL, GetDlgItem(dialog, 100), TRUE);
        return dialog;
    }
};

}  // namespace

TEST_F(SecretMemory, FreedFieldStorageHoldsNoTypedPassword) {
    for (const char* secret : {kShort, kLong}) {
        FreedCopies = 0;
        HWND dialog = OpenField();
        ASSERT_NE(dialog, 0);
        Watched = secret;
        // Typed twice over with edits between: the text grows, shrinks and
        // is emptied as a wrong try and a retry do.
        for (int round = 0; round < 2; ++round) {
            Type(secret);
            Key(VK_HOME);
            Key(VK_DELETE);
            Key(VK_END);
            Key(VK_BACK);
            Pump(dialog);
            SetWindowText(GetDlgItem(dialog, 100), "");
        }
        Type(secret);
        Pump(dialog);
        DestroyWindow(dialog);
        Watched = nullptr;
        EXPECT_EQ(FreedCopies, 0) << secret;
    }
}
