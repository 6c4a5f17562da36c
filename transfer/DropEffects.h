#pragma once

// The drop effects a drop target answers, and the key bits of the drag that choose them.
constexpr unsigned DROPEFFECT_NONE = 0;
constexpr unsigned DROPEFFECT_COPY = 1;
constexpr unsigned DROPEFFECT_MOVE = 2;
constexpr unsigned DROPEFFECT_LINK = 4;

constexpr unsigned MK_LBUTTON = 0x1;
constexpr unsigned MK_RBUTTON = 0x2;
constexpr unsigned MK_SHIFT = 0x4;
constexpr unsigned MK_CONTROL = 0x8;
constexpr unsigned MK_MBUTTON = 0x10;

/// The effect shown for the keys held: Ctrl+Shift link, Shift move, otherwise copy. Other bits play no part.
inline unsigned DropEffectForKeys(unsigned keyState) {
    const bool control = (keyState & MK_CONTROL) != 0;
    const bool shift = (keyState & MK_SHIFT) != 0;
    if (control && shift) {
        return DROPEFFECT_LINK;
    }
    return shift ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}
