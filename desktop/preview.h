// preview.h - the preview beside the list of savers: a child window of the
// class "DesktopPreview" that plays a few seconds of the chosen saver.
//
// Each saver is recorded once per run of the dialog, when it is first
// chosen: the saver runs headless on a screen it can fill (640x484, four
// times the preview each way) with a script that ends it after a few
// seconds of its clock, recording an animated GIF into a private folder,
// and the window plays that recording scaled down to its size over and
// over. The recording runs beside the dialog, one saver at a time, so the
// dialog stays usable meanwhile; the preview shows "No preview" for a
// saver whose recording failed.
#pragma once

#include <windows.h>

#include <string>

namespace desktop {

constexpr const char* kPreviewClass = "DesktopPreview";

BOOL RegisterPreviewClass(HINSTANCE instance);
void UnregisterPreviewClass(HINSTANCE instance);

// Shows the saver of that file in the preview (empty: none).
void ShowPreview(HWND preview, const std::string& saverFile);
// Drops the recording of a saver whose settings may have changed, so that
// the next ShowPreview records it again.
void ForgetPreview(HWND preview, const std::string& saverFile);

}  // namespace desktop
