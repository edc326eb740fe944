#include "platform/instance_sockets.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QSocketNotifier>
#include <QTcpSocket>

namespace lodexa {

std::vector<std::string> ResolveLocalAddresses(int limit) {
    std::vector<std::string> addresses;
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress& address : info.addresses()) {
        if (static_cast<int>(addresses.size()) >= limit) break;
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            addresses.push_back(address.toString().toStdString());
        }
    }
    return addresses;
}

ProbeClient::ProbeClient() : socket_(std::make_unique<QTcpSocket>()) {
    socket_->setObjectName(QStringLiteral("客户1"));
}

ProbeClient::~ProbeClient() = default;

bool ProbeClient::Connect(const std::string& address, std::uint16_t port, int timeoutMs) {
    socket_->connectToHost(QHostAddress(QString::fromStdString(address)), port);
    const bool accepted = socket_->waitForConnected(timeoutMs);
    socket_->abort();
    return accepted;
}

InstanceListener::InstanceListener() = default;

InstanceListener::~InstanceListener() {
    Stop();
}

bool InstanceListener::Listen(std::uint16_t port) {
    Stop();
    socket_ = OpenGuardSocket(port);
    if (socket_ == kNoGuardSocket) return false;
    notifier_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Read);
    notifier_->setObjectName(QStringLiteral("服务器1"));
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
        closed_ += static_cast<std::uint64_t>(CloseWaitingConnections(socket_, kClosesPerTurn));
    });
    return true;
}

// The notifier goes before the socket it watches.
void InstanceListener::Stop() {
    notifier_.reset();
    CloseGuardSocket(socket_);
    socket_ = kNoGuardSocket;
}

}  // namespace lodexa
