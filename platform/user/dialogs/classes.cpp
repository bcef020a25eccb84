// classes.cpp - registers the system control classes, the dialog class and
// the platform's own resources (system icons and cursors) when USER starts.
#include <module.h>

#include <vector>

#include "user/dialogs/controls.h"
#include "user/dialogs/system_resources.h"
#include "user/user_internal.h"

namespace platform::dialogs {

namespace {

void Register(const char* name, WNDPROC proc, UINT style, int extra, LPCSTR cursor) {
    WNDCLASS wc{};
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extra;
    wc.hCursor = LoadCursor(0, cursor);
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

// The "USER" library module that carries the system icons and cursors. It
// is registered once per process: the table lives as long as the platform.
void RegisterSystemModule() {
    static bool done = false;
    if (done) return;
    done = true;
    static std::vector<RESOURCEENTRY> entries;
    for (int i = 0; i < kSystemResourceCount; ++i) {
        const SystemResource& r = kSystemResources[i];
        entries.push_back(RESOURCEENTRY{r.type, MAKEINTRESOURCE(r.id), r.data, r.size});
    }
    static MODULEDEFINITION module{};
    module.name = "USER";
    module.description = "The platform's window manager";
    module.isLibrary = TRUE;
    module.resources = entries.data();
    module.resourceCount = static_cast<UINT>(entries.size());
    RegisterModuleDefinition(&module);
}

// Forgets every control's and dialog's record: USER starts afresh (its
// windows are gone and handle values start again).
void ResetControlState() {
    ForgetAllFonts();
    ResetDialogState();
    ResetButtonState();
    ResetEditState();
    ResetListBoxState();
    ResetComboBoxState();
}

}  // namespace

}  // namespace platform::dialogs

namespace platform::user {

void RegisterControlClasses() {
    using namespace platform::dialogs;
    ResetControlState();
    RegisterSystemModule();
    Register("BUTTON", ButtonProc, CS_HREDRAW | CS_VREDRAW, 0, IDC_ARROW);
    Register("STATIC", StaticProc, 0, 0, IDC_ARROW);
    Register("EDIT", EditProc, 0, 0, IDC_IBEAM);
    Register("LISTBOX", ListBoxProc, 0, 0, IDC_ARROW);
    Register("COMBOBOX", ComboBoxProc, 0, 0, IDC_ARROW);
    Register(kComboListClass, ComboListProc, CS_SAVEBITS, 0, IDC_ARROW);
    Register("SCROLLBAR", ScrollBarProc, 0, 0, IDC_ARROW);
    Register(kDialogClass, DialogClassProc, CS_SAVEBITS, DLGWINDOWEXTRA, IDC_ARROW);
}

}  // namespace platform::user
