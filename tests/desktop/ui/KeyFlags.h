#pragma once

// Short names for the NSEvent modifier flags the key tests combine: those of MacKeys, and two
// that the program never reads.

#include "platform/MacKeys.h"

namespace Vellumory::Testing::KeyFlags {

inline constexpr quint64 CapsLock = Platform::MacCapsLockFlag;
inline constexpr quint64 Shift = Platform::MacShiftFlag;
inline constexpr quint64 Control = Platform::MacControlFlag;
inline constexpr quint64 Option = Platform::MacOptionFlag;
inline constexpr quint64 Command = Platform::MacCommandFlag;
inline constexpr quint64 NumericPad = 0x200000;
inline constexpr quint64 Function = 0x800000;

} // namespace Vellumory::Testing::KeyFlags
