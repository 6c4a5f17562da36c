/*
 * Folds Qt's mouse button and keyboard modifier flags into one mask of MK_* bits; Alt, Meta and
 * further mouse buttons leave no bit, and nothing held gives 0.
 */
#pragma once

#include "transfer/DropEffects.h"

#include <Qt>

/// The MK_* bits of the mouse buttons and keys held.
inline unsigned KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    unsigned keys = 0;
    keys |= buttons.testFlag(Qt::LeftButton) ? MK_LBUTTON : 0u;
    keys |= buttons.testFlag(Qt::RightButton) ? MK_RBUTTON : 0u;
    keys |= buttons.testFlag(Qt::MiddleButton) ? MK_MBUTTON : 0u;
    keys |= modifiers.testFlag(Qt::ShiftModifier) ? MK_SHIFT : 0u;
    keys |= modifiers.testFlag(Qt::ControlModifier) ? MK_CONTROL : 0u;
    return keys;
}
