// system_resources.h - the platform's own icons and cursors (drawn by
// icons/make_icons.py), registered as resources of the "USER" module so
// that LoadIcon(NULL, IDI_...) and LoadCursor(NULL, IDC_...) find them.
#pragma once

#include <windows.h>

namespace platform::dialogs {

struct SystemResource {
    LPCSTR type;
    int id;
    const unsigned char* data;
    unsigned size;
};

extern const SystemResource kSystemResources[];
extern const int kSystemResourceCount;

}  // namespace platform::dialogs
