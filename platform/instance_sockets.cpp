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

InstanceListener::InstanceListener(QObject* owner) : server_(new QTcpServer(owner)) {
    server_->setObjectName(QStringLiteral("服务器1"));
    QObject::connect(server_, &QTcpServer::newConnection, server_, [server = server_] {
        while (QTcpSocket* peer = server->nextPendingConnection()) {
            peer->abort();
            peer->deleteLater();
        }
    });
}

bool InstanceListener::Listen(std::uint16_t port) {
    server_->close();
    // The largest backlog the system allows: both systems cap what is asked at it.
    server_->setListenBacklogSize(std::numeric_limits<int>::max());
    return server_->listen(QHostAddress::AnyIPv4, port);
}

}  // namespace lodexa
