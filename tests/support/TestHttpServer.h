/*
 * Stands in for the live-list service on a local port the system chooses. Bytes are gathered per
 * socket until a request's head and its Content-Length body are complete; the request is then kept
 * and, unless silent is set, answered through answer after delayMs with an HTTP/1.0 reply that
 * closes the connection. All of it runs on the Qt event loop, so a test must let that loop run.
 */
#pragma once
#include "data/Win1252.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

// The rank of a live-list arrival record.
inline qint32 LiveRecordRank(const QString &kstring)
{
    // The rank is the four characters from index 69 with underscore padding dropped, so "__12"
    // gives 12.
    return kstring.mid(69, 4).remove(QLatin1Char('_')).toInt();
}

// A small HTTP server on 127.0.0.1 standing for the live-list service. It keeps every request
// it takes and answers each through `answer`, after `delayMs`; while `silent` is set it answers
// none (the requests it takes then are kept as not answered).
class TestHttpServer
{
public:
    struct Request
    {
        QByteArray head;
        QByteArray body;
        bool answered = true;

        // A form field of the body.
        QString field(const char *name) const
        {
            // Matches a multipart part whose header ends in name="<name>" and takes its value up
            // to the next carriage return; an absent field gives an empty string.
            const QRegularExpression part(QStringLiteral("name=\"%1\"\r\n\r\n([^\r]*)\r\n").arg(QLatin1String(name)));
            return part.match(Win1252::decode(body)).captured(1);
        }
        bool isArrival() const { return field("ds") == QLatin1String("t") || field("ds") == QLatin1String("tn"); }
    };

    TestHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { read(socket); });
        });
    }
    TestHttpServer(const TestHttpServer &) = delete;
    TestHttpServer &operator=(const TestHttpServer &) = delete;

    quint16 port() const { return m_server.serverPort(); }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    // The "ds" field of each request.
    QStringList kinds() const
    {
        QStringList out;
        for (const Request &r : received)
            out << r.field("ds");
        return out;
    }

    std::function<QByteArray(const Request &)> answer = [](const Request &) { return QByteArray("ok"); };
    int delayMs = 0;
    bool silent = false;
    QList<Request> received;

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QByteArray head = buffer.left(headEnd);
        const QRegularExpression lengthLine(QStringLiteral("(?i)content-length: *(\\d+)"));
        // Matched case-insensitively; without the line the length is 0 and the request ends at the
        // blank line. With the head ending at index 100 and a length of 20, 124 bytes are needed.
        const qsizetype length = lengthLine.match(QString::fromLatin1(head)).captured(1).toInt();
        if (buffer.size() < headEnd + 4 + length)
            return;
        // The socket's buffer is dropped once a request is taken; answered records whether a reply
        // will follow.
        const Request request{head, buffer.mid(headEnd + 4, length), !silent};
        m_buffers.remove(socket);
        received.append(request);
        if (silent)
            return;
        const QByteArray reply = answer(request);
        // With the socket as context, the delayed reply is not sent when the socket is gone first.
        QTimer::singleShot(delayMs, socket, [socket, reply] {
            socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(reply.size())
                          + "\r\nConnection: close\r\n\r\n" + reply);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
