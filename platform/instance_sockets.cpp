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

ProbeClient::ProbeClient(QObject* owner) : socket_(new QTcpSocket(owner)) {
    socket_->setObjectName(QStringLiteral("客户1"));
}

ProbeClient::~ProbeClient() {
    delete socket_.data();
}

bool ProbeClient::Connect(const std::string& address, std::uint16_t port, int timeoutMs) {
    socket_->connectToHost(QHostAddress(QString::fromStdString(address)), port);
    const bool accepted = socket_->waitForConnected(timeoutMs);
    socket_->abort();
    return accepted;
}

InstanceListener::InstanceListener(QObject* owner) : control_(new QObject(owner)) {
    control_->setObjectName(QStringLiteral("服务器1"));
}

InstanceListener::~InstanceListener() {
    Stop();
}

bool InstanceListener::Listen(std::uint16_t port) {
    Stop();
    socket_ = OpenGuardSocket(port);
    if (socket_ == kNoGuardSocket) return false;
    notifier_ = new QSocketNotifier(socket_, QSocketNotifier::Read, control_);
    QObject::connect(notifier_, &QSocketNotifier::activated, control_, [this] {
        closed_ += static_cast<std::uint64_t>(CloseWaitingConnections(socket_, kClosesPerTurn));
    });
    return true;
}

void InstanceListener::Stop() {
    // The notifier goes before the socket it watches.
    delete notifier_.data();
    CloseGuardSocket(socket_);
    socket_ = kNoGuardSocket;
}

}  // namespace lodexa
