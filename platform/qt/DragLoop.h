#pragma once

#include "platform/Service.h"

#include <Qt>

class QDrag;

namespace platform {

/// The platform's drag and drop loop: runs a drag from the press to the drop or its cancelling and
/// answers the action the receiver took. A test installs one that plays the receiver's part, since a
/// headless platform has no drag loop of its own.
class IDragLoop {
public:
    virtual ~IDragLoop() = default;
    /// Runs `drag` (made on the heap, and left to Qt afterwards); Qt::IgnoreAction when it was
    /// cancelled or nothing took the drop.
    virtual Qt::DropAction Exec(QDrag* drag, Qt::DropActions actions, Qt::DropAction defaultAction) = 0;
};

template <> IDragLoop& ServiceDefault<IDragLoop>::Instance();

inline IDragLoop& DragLoop() {
    return GetService<IDragLoop>();
}
using ScopedDragLoop = ScopedService<IDragLoop>;

} // namespace platform
