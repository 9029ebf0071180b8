#pragma once

// A stand-in server on loopback and a client signed in to it.

#include "api/JellyfinClient.h"
#include "common/TestSupport.h"
#include "StandinServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace lirra::test {

inline const QString kUserId = QStringLiteral("4be7c3a1d2e34f5a9b8c7d6e5f4a3b2c");
inline const QString kToken = QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f90");

inline ClientConfiguration configFor(const QUrl &url)
{
    return {url, QStringLiteral("Lirra Player"), QStringLiteral("Test-Box"),
            QStringLiteral("6F1B0C0E-2D63-4C3B-9E0A-3A5F2E4D1C7B"), QStringLiteral("1.2.3")};
}

inline User testUser(std::optional<QString> imageTag = std::nullopt)
{
    User u;
    u.Id = kUserId;
    u.Name = QStringLiteral("ada");
    u.PrimaryImageTag = std::move(imageTag);
    return u;
}

inline QJsonObject itemJson(const QString &id, const QString &name, const QJsonObject &extra = {})
{
    QJsonObject o{{"Id", id}, {"Name", name}, {"ChannelId", QJsonValue::Null}, {"ServerId", "f00d"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

inline QJsonObject pageJson(const QJsonArray &items, int start = 0)
{
    return QJsonObject{{"Items", items}, {"StartIndex", start}, {"TotalRecordCount", int(items.size())}};
}

inline QList<QPair<QString, QString>> pairs(const QList<QPair<QString, QString>> &list)
{
    return list;
}

// Query items as "name=value" texts, decoded, in order (a bare name stays bare).
inline QStringList queryTexts(const standin::RecordedRequest &r)
{
    QStringList out;
    for (const QByteArray &part : r.rawQuery.split('&')) {
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf('=');
        if (eq < 0)
            out.append(QUrl::fromPercentEncoding(part));
        else
            out.append(QUrl::fromPercentEncoding(part.left(eq)) + QLatin1Char('=') +
                       QUrl::fromPercentEncoding(part.mid(eq + 1)));
    }
    return out;
}

struct ClientFixture {
    standin::StandinServer server;
    std::optional<JellyfinClient> client;

    void start(std::optional<QString> version = QStringLiteral("10.10.7"), QString token = kToken,
               std::optional<QString> imageTag = std::nullopt)
    {
        QVERIFY(server.start() != 0);
        client.emplace(configFor(server.url()), testUser(imageTag), token, version);
    }

    standin::RecordedRequest last() const
    {
        const auto all = server.requests();
        if (all.isEmpty())
            return {};
        return all.last();
    }
};

} // namespace lirra::test
