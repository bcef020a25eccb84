/*
 * mmsystem.h - the multimedia sound call of the platform layer.
 *
 * sndPlaySound plays a RIFF WAVE image, from memory (SND_MEMORY) or from a
 * named resource-less file. A new sound cuts off one still playing; a NULL
 * sound stops what plays. A malformed or truncated image is refused.
 */
#pragma once

#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010

WIN16API BOOL sndPlaySound(LPCSTR sound, UINT flags);

#ifdef __cplusplus
}
#endif
