#pragma once
#include "data/Win1252.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

// The rank of a live-list arrival record.
inline qint32 LiveRecordRank(const QString &kstring)
{
    return kstring.mid(69, 4).remove(QLatin1Char('_')).toInt();
}

// A live-list service on 127.0.0.1. It keeps every request it answers and holds the arrivals
// posted to it; each post is answered after `delayMs` with "error:0;rang:<n>", n being how many
// placings it holds without a gap from the first (ranks sorted, the i-th at most i), so that the
// client sends again what it missed. While `silent` is set it takes requests and answers none
// (and keeps nothing); `reply` replaces the answer when it is not empty.
class LiveListTestServer
{
public:
    struct Request
    {
        QByteArray body;
        QString field(const char *name) const
        {
            const QRegularExpression part(QStringLiteral("name=\"%1\"\r\n\r\n([^\r]*)\r\n").arg(QLatin1String(name)));
            return part.match(Win1252::decode(body)).captured(1);
        }
        bool isArrival() const { return field("ds") == QLatin1String("t") || field("ds") == QLatin1String("tn"); }
    };

    LiveListTestServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { read(socket); });
        });
    }

    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    // The arrival records held, each once, in the order they first came.
    QStringList arrivals() const
    {
        QStringList records;
        for (const Request &r : received)
            if (r.isArrival() && !records.contains(r.field("kstring")))
                records << r.field("kstring");
        return records;
    }
    QStringList kinds() const
    {
        QStringList out;
        for (const Request &r : received)
            out << r.field("ds");
        return out;
    }
    int placingsWithoutGap() const
    {
        QList<qint32> ranks;
        for (const QString &record : arrivals())
            ranks << LiveRecordRank(record);
        std::sort(ranks.begin(), ranks.end());
        int n = 0;
        while (n < ranks.size() && ranks[n] <= n + 1)
            ++n;
        return n;
    }

    QList<Request> received;
    int delayMs = 0;
    bool silent = false;
    QByteArray reply;

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QRegularExpression lengthLine(QStringLiteral("(?i)content-length: *(\\d+)"));
        const qsizetype length = lengthLine.match(QString::fromLatin1(buffer.left(headEnd))).captured(1).toInt();
        if (buffer.size() < headEnd + 4 + length)
            return;
        const Request request{buffer.mid(headEnd + 4, length)};
        m_buffers.remove(socket);
        if (silent)
            return;
        received.append(request);
        const QByteArray answer = !reply.isEmpty() ? reply
            : request.isArrival() ? "error:0;rang:" + QByteArray::number(placingsWithoutGap())
                                  : QByteArray("error:0;");
        QTimer::singleShot(delayMs, socket, [socket, answer] {
            socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                          + QByteArray::number(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
