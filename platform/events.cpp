#include "platform/events.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <thread>

namespace lodexa {

void ProcessPendingEvents() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

void RunBesideEvents(const std::function<void()>& work) {
    if (QCoreApplication::instance() == nullptr) {
        work();
        return;
    }
    QEventLoop loop;
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Returns early when the program quits; the work is still waited for.
    loop.exec();
    worker.join();
}

}  // namespace lodexa
