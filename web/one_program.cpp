// one_program.cpp - the browser's one program of all the savers
// (one_program.h): the table of them, and the program's main(), which runs
// the saver the program is named for.
#include "one_program.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/host.h"
#include "host/web/web_host.h"
#include "runner/run.h"

// What each saver supplies, by its prefixed names; savers_list.h, made by
// the build from savers/savers.list, is one KELVO_SAVER(name) a saver.
#define KELVO_SAVER(name)                                                                            \
    extern "C" {                                                                                     \
    LRESULT name##_SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);           \
    BOOL name##_SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam); \
    BOOL name##_InitSettingsDialogClasses(HINSTANCE instance);                                       \
    extern char name##_SaverTitle[40];                                                               \
    extern const char name##_SaverVersionLine[];                                                     \
    void KelvoRegister_##name(void);                                                                 \
    }
#include "savers_list.h"
#undef KELVO_SAVER

namespace {

#define KELVO_SAVER(name)               \
    {#name,                             \
     name##_SCREENSAVERPROC,            \
     name##_SCREENSAVERCONFIGUREDIALOG, \
     name##_InitSettingsDialogClasses,  \
     name##_SaverTitle,                 \
     name##_SaverVersionLine,           \
     KelvoRegister_##name},
const KELVOSAVER kSavers[] = {
#include "savers_list.h"
};
#undef KELVO_SAVER

// "savers/mirrors" -> "mirrors".
std::string BaseName(const char* path) {
    std::string name = path ? path : "";
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

extern "C" const KELVOSAVER* KelvoChosenSaver = nullptr;

int main(int argc, char** argv) {
    const std::string name = BaseName(argc > 0 ? argv[0] : nullptr);
    for (const KELVOSAVER& saver : kSavers)
        if (name == saver.name) KelvoChosenSaver = &saver;
    int status = platform::kStatusBadSwitch;
    if (KelvoChosenSaver) {
        KelvoChosenSaver->registerModule();
        status = platform::RunProgram(argc, argv, &WinMain);
    } else {
        std::string names;
        for (const KELVOSAVER& saver : kSavers) names += std::string(names.empty() ? "" : ", ") + saver.name;
        std::fprintf(stderr, "%s: this program runs one of the savers %s, chosen by its name\n", name.c_str(),
                     names.c_str());
    }
    // The page hears the status: a program that waited returns to no one.
    platform::webhost::ProgramEnded(status);
    return status;
}
