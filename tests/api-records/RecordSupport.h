#pragma once

// Shared by the record tests: fixtures shaped like a real server's answers, edited at one path
// ("Items[1].UserData.PlayCount") to make each bad or borderline document.

#include "api/Json.h"
#include "common/Fixtures.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <variant>

namespace lirra::test {

inline QByteArray fixture(const QString &name)
{
    return fixtureBytes(QStringLiteral("api-records"), name);
}

// The value to put at a path; std::monostate removes the key.
using Edit = std::variant<std::monostate, QJsonValue>;

namespace detail {
using Step = std::variant<QString, int>;

inline QList<Step> steps(const QString &path)
{
    QList<Step> out;
    static const QRegularExpression token(QStringLiteral(R"(([^.\[\]]+)|\[(\d+)\])"));
    for (auto it = token.globalMatch(path); it.hasNext();) {
        const auto m = it.next();
        if (m.capturedLength(1))
            out.append(m.captured(1));
        else
            out.append(m.captured(2).toInt());
    }
    return out;
}

inline QJsonValue edited(const QJsonValue &node, QList<Step> rest, const Edit &edit)
{
    const Step step = rest.takeFirst();
    if (const QString *key = std::get_if<QString>(&step)) {
        QJsonObject o = node.toObject();
        if (rest.isEmpty()) {
            if (std::holds_alternative<std::monostate>(edit))
                o.remove(*key);
            else
                o.insert(*key, std::get<QJsonValue>(edit));
        } else {
            o.insert(*key, edited(o.value(*key), rest, edit));
        }
        return o;
    }
    const int index = std::get<int>(step);
    QJsonArray a = node.toArray();
    if (rest.isEmpty()) {
        if (std::holds_alternative<std::monostate>(edit))
            a.removeAt(index);
        else
            a.replace(index, std::get<QJsonValue>(edit));
    } else {
        a.replace(index, edited(a.at(index), rest, edit));
    }
    return a;
}

inline QJsonValue at(const QJsonValue &node, const QList<Step> &path)
{
    QJsonValue v = node;
    for (const Step &s : path)
        v = std::holds_alternative<QString>(s) ? v.toObject().value(std::get<QString>(s)) : v.toArray().at(std::get<int>(s));
    return v;
}
} // namespace detail

// The document with one value replaced, added or removed.
inline QByteArray editDocument(const QByteArray &doc, const QString &path, const Edit &edit)
{
    const QJsonValue root = json::parse(doc);
    return json::serialize(detail::edited(root, detail::steps(path), edit));
}

// The value at a path of a document (Undefined when it is not there).
inline QJsonValue valueAt(const QByteArray &doc, const QString &path)
{
    return detail::at(json::parse(doc), detail::steps(path));
}

// Row value for "remove this key".
inline QVariant removeKey()
{
    return QVariant();
}
// Row value for "put this JSON text".
inline QVariant putJson(const char *text)
{
    return QVariant(QByteArray(text));
}

inline Edit editFromRow(const QVariant &v)
{
    if (!v.isValid())
        return std::monostate{};
    return json::parse(v.toByteArray());
}

// Decodes a document as the named record and writes it again.
using ReEncoder = std::function<QByteArray(const QByteArray &)>;

template <typename T>
ReEncoder reEncoder()
{
    return [](const QByteArray &doc) { return json::encode(json::decode<T>(doc)); };
}

} // namespace lirra::test
