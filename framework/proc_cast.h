// proc_cast.h - conversions between the procedure types of the platform
// (FARPROC, DLGPROC, HOOKPROC) for procedure instances. The detour through
// void (*)() is the one form of cast between function types that the
// compiler accepts as deliberate; the procedure is always called through
// its own type again.
#pragma once

template <class To, class From>
To ProcCast(From proc) {
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(proc));
}
