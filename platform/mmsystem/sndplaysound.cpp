// sndplaysound.cpp - sndPlaySound, the platform's one multimedia call.
//
// The image is checked here, once, so that hosts only ever see a complete
// PCM image whose every chunk lies inside it; the host then plays it (a
// new sound cuts off the one playing). A memory image's size is what its
// RIFF header claims, the only size the classic call has, but no more than
// the block it lies in when it lies in one the platform handed out (a
// locked resource or heap block): a truncated resource is refused, never
// read past its end. A named sound is a .wav file read whole. SND_LOOP and SND_NOSTOP are accepted and play
// the sound once, cutting off any other: no saver of this system uses them.
#include <mmsystem.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/host.h"
#include "kernel/api.h"
#include "kernel/kernel_internal.h"
#include "mmsystem/wave.h"

namespace {

// Reads a whole .wav file, refusing anything too large to be a sound.
bool ReadWaveFile(const char* path, std::vector<uint8_t>* bytes) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    constexpr long kMax = 64L << 20;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(file) : -1;
    ok = ok && size > 0 && size <= kMax && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes->resize(static_cast<size_t>(size));
        ok = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
    }
    std::fclose(file);
    return ok;
}

}  // namespace

BOOL sndPlaySound(LPCSTR sound, UINT flags) {
    using namespace platform;
    ApiCall call("sndPlaySound");
    bool memory = (flags & SND_MEMORY) != 0;
    // What the image may claim: the rest of its block, when it is in one.
    size_t available = memory && sound ? kernel::BlockBytesFrom(sound) : 0;
    size_t claimed = 0;
    if (memory && sound) {
        // The claimed size is read only where its 8 bytes are there.
        if (available >= 8) claimed = mmsystem::ClaimedSize(reinterpret_cast<const uint8_t*>(sound));
        call.Raw("wave[" + std::to_string(claimed) + "]");
    } else {
        call.Text(sound);
    }
    call.Arg(flags);
    if (call.Fail()) return call.Return(FALSE);

    Host* host = CurrentHost();
    if (!sound) {
        if (host) host->StopWave();
        return call.Return(TRUE);
    }

    std::vector<uint8_t> file;
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (memory) {
        data = reinterpret_cast<const uint8_t*>(sound);
        // A claim past the block's end stays a claim past the size given,
        // which the check refuses as truncated.
        size = claimed <= available ? claimed : available;
    } else if (ReadWaveFile(sound, &file)) {
        data = file.data();
        size = file.size();
    }
    mmsystem::WaveImage image;
    if (!data || !mmsystem::ParseWave(data, size, &image)) {
        // The classic call plays the default sound instead unless told not to.
        if (!(flags & SND_NODEFAULT) && host) host->Beep(MB_OK);
        return call.Return(FALSE);
    }
    if (!host) return call.Return(FALSE);
    bool played = host->PlayWave(data, image.imageSize, (flags & SND_ASYNC) != 0);
    return call.Return(played ? TRUE : FALSE);
}
