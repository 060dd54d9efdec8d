#pragma once
#include "support/TestHttpServer.h"

#include <QList>
#include <QStringList>

#include <algorithm>

// A live-list service on 127.0.0.1 holding the arrivals it answered. Each post is answered with
// "error:0;rang:<n>", n being how many placings it holds without a gap from the first (ranks
// sorted, the i-th at most i), so that the client sends again what it missed. While `silent` is
// set it answers nothing and so holds nothing of what it takes.
class LiveListTestServer : public TestHttpServer
{
public:
    LiveListTestServer()
    {
        answer = [this](const Request &request) {
            return request.isArrival() ? "error:0;rang:" + QByteArray::number(placingsWithoutGap()) : QByteArray("error:0;");
        };
    }

    // The arrival records held, each once, in the order they first came.
    QStringList arrivals() const
    {
        QStringList records;
        for (const Request &r : received)
            if (r.answered && r.isArrival() && !records.contains(r.field("kstring")))
                records << r.field("kstring");
        return records;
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
};
