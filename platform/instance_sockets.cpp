/*
 * Listens on a guard socket for the given port and watches it with a Qt read notifier; each
 * activation closes up to kClosesPerTurn waiting connections and adds them to the count. Listen
 * and the destructor both go through Stop, which drops the notifier before the socket.
 */
#include "platform/instance_sockets.h"

#include <QSocketNotifier>

namespace lodexa {

InstanceListener::InstanceListener() = default;

InstanceListener::~InstanceListener() {
    Stop();
}

bool InstanceListener::Listen(std::uint16_t port) {
    // A previous socket and its notifier are released before the new ones take their place.
    Stop();
    socket_ = OpenGuardSocket(port);
    if (socket_ == kNoGuardSocket) return false;
    notifier_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Read);
    notifier_->setObjectName(QStringLiteral("服务器1"));
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
        // The number actually closed on this turn is added, not kClosesPerTurn.
        closed_ += static_cast<std::uint64_t>(CloseWaitingConnections(socket_, kClosesPerTurn));
    });
    return true;
}

// The notifier goes before the socket it watches.
void InstanceListener::Stop() {
    notifier_.reset();
    CloseGuardSocket(socket_);
    // A later Stop, from Listen or the destructor, then never closes the same socket twice.
    socket_ = kNoGuardSocket;
}

}  // namespace lodexa
