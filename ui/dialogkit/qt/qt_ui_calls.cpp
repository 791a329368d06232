// The Qt backend's way onto the UI thread (ui_thread_post.h): calls queued to the application
// object, run in posting order; timers of the UI thread.
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <mutex>

#include "ui/dialogkit/ui_thread_post.h"

namespace dialogkit::detail {

namespace {
// Held while a call is handed to Qt's event queue, and taken first by the call when it runs: the
// hand-over is then ordered by a lock that thread checkers see, not only by Qt's own.
std::mutex& HandOverLock() {
    static std::mutex lock;
    return lock;
}
}  // namespace

bool PostToUiThread(std::function<void()> call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    std::lock_guard handOver(HandOverLock());
    QMetaObject::invokeMethod(
        app,
        [call = std::move(call)] {
            { std::lock_guard handedOver(HandOverLock()); }
            call();
        },
        Qt::QueuedConnection);
    return true;
}

void RunOnUiThreadAfter(int delayMs, std::function<void()> call) {
    QTimer::singleShot(delayMs, QCoreApplication::instance(), std::move(call));
}

bool IsUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace dialogkit::detail
