#include "platform/instance_sockets.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTcpServer>
#include <QTcpSocket>

#include <limits>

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

InstanceListener::InstanceListener() : server_(std::make_unique<QTcpServer>()) {
    server_->setObjectName(QStringLiteral("服务器1"));
    QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(),
                     [server = server_.get()] {
                         while (QTcpSocket* peer = server->nextPendingConnection()) {
                             peer->abort();
                             peer->deleteLater();
                         }
                     });
}

InstanceListener::~InstanceListener() = default;

bool InstanceListener::Listen(std::uint16_t port) {
    server_->close();
    // The largest backlog the system allows: both systems cap what is asked at it.
    server_->setListenBacklogSize(std::numeric_limits<int>::max());
    return server_->listen(QHostAddress::AnyIPv4, port);
}

}  // namespace lodexa
