/*
 * Runs a drag through QDrag::exec, which returns only when the drag has ended, using one loop
 * object shared by the process.
 */
#include "platform/qt/DragLoop.h"

#include <QDrag>

namespace platform {

namespace {

class QtDragLoop final : public IDragLoop {
public:
    Qt::DropAction Exec(QDrag* drag, Qt::DropActions actions, Qt::DropAction defaultAction) override {
        return drag->exec(actions, defaultAction);
    }
};

} // namespace

template <> IDragLoop& ServiceDefault<IDragLoop>::Instance() {
    static QtDragLoop loop;
    return loop;
}

} // namespace platform
