/*
 * Minimal HTTP server for the version check tests. It listens on a free localhost port and runs
 * its QTcpServer in its own thread, so that the check blocking the test thread can still be
 * answered. For each connection it records the raw request, optionally sleeps, then returns a
 * fixed 200 response with the configured body.
 */
#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

// Serves one HTTP answer per connection from a thread of its own (the check blocks its caller).
class VersionServer
{
public:
    VersionServer(QByteArray body, int delayMs = 0) : m_body(std::move(body)), m_delayMs(delayMs)
    {
        m_server.listen(QHostAddress::LocalHost);
        // The port is read before the move, while the server still belongs to the constructing
        // thread.
        m_port = m_server.serverPort();
        m_server.moveToThread(&m_thread);
        // DirectConnection runs answer() in m_thread, where newConnection is emitted after the
        // move.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { answer(); }, Qt::DirectConnection);
        m_thread.start();
    }
    ~VersionServer()
    {
        // Ending the thread before the members are destroyed keeps answer() from running on a
        // destroyed server.
        m_thread.quit();
        m_thread.wait();
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }
    QByteArray lastRequest() const { return m_request; }

private:
    void answer()
    {
        QTcpSocket *socket = m_server.nextPendingConnection();
        socket->waitForReadyRead(2000);
        m_request = socket->readAll();
        if (m_delayMs > 0)
            QThread::msleep(m_delayMs);
        socket->write("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
        socket->waitForBytesWritten(2000);
        socket->disconnectFromHost();
        socket->deleteLater();
    }

    QByteArray m_body;
    int m_delayMs;
    QTcpServer m_server;
    QThread m_thread;
    quint16 m_port = 0;
    QByteArray m_request;
};
