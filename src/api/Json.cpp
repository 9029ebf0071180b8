#include "Json.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QTimeZone>

#include <charconv>
#include <memory>


namespace lirra::json {

namespace {
constexpr qint64 referenceDateMSecs = 978307200000LL; // 2001-01-01T00:00:00Z

QString describe(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: return QStringLiteral("nothing");
    }
    return QStringLiteral("something else");
}

QString describe(const Node &v)
{
    switch (v.kind()) {
    case Node::Kind::Null: return QStringLiteral("null");
    case Node::Kind::Bool: return QStringLiteral("a boolean");
    case Node::Kind::Integer:
    case Node::Kind::Unsigned:
    case Node::Kind::Double: return QStringLiteral("a number");
    case Node::Kind::String: return QStringLiteral("a string");
    case Node::Kind::Array: return QStringLiteral("an array");
    case Node::Kind::Object: return QStringLiteral("an object");
    case Node::Kind::Missing: return QStringLiteral("nothing");
    }
    return QStringLiteral("something else");
}

// An integral double that a qint64 holds exactly; the one rule for numbers not written as integers.
qint64 integerFromDouble(double d)
{
    if (!std::isfinite(d) || std::trunc(d) != d || d <= -0x1p63 || d >= 0x1p63)
        throw JsonError(QStringLiteral("expected an integer, found %1").arg(d));
    return qint64(d);
}

qint64 checkRange(qint64 n, qint64 min, qint64 max)
{
    if (n < min || n > max)
        throw JsonError(QStringLiteral("integer %1 is out of range").arg(n));
    return n;
}

QDateTime dateFromSeconds(double seconds)
{
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e14)
        throw JsonError(QStringLiteral("date out of range"));
    return QDateTime::fromMSecsSinceEpoch(referenceDateMSecs + qint64(std::llround(seconds * 1000.0)), QTimeZone::utc());
}

QUrl urlFromString(const QString &s)
{
    QUrl url(s, QUrl::StrictMode);
    if (!url.isValid())
        throw JsonError(QStringLiteral("not a valid address"));
    return url;
}

} // namespace

size_t KeyIndex::hash(std::string_view key)
{
    size_t h = 1469598103934665603ULL;
    for (const char c : key)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return h;
}

void KeyIndex::grow()
{
    std::vector<std::pair<std::string_view, int>> old;
    old.swap(m_slots);
    m_slots.assign(old.empty() ? 16 : old.size() * 2, {std::string_view(), -1});
    m_used = 0;
    for (const auto &[key, index] : old) {
        if (index >= 0)
            add(key, index);
    }
}

void KeyIndex::add(std::string_view key, int index)
{
    if ((m_used + 1) * 2 > m_slots.size())
        grow();
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash(key) & mask;; i = (i + 1) & mask) {
        if (m_slots[i].second < 0) {
            m_slots[i] = {key, index};
            ++m_used;
            return;
        }
        if (m_slots[i].first == key)
            return; // the first declaration of a key stays
    }
}

int KeyIndex::find(std::string_view key) const
{
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash(key) & mask;; i = (i + 1) & mask) {
        if (m_slots[i].second < 0)
            return -1;
        if (m_slots[i].first == key)
            return m_slots[i].second;
    }
}

JsonError::JsonError(QString detail, QString path)
    : lirra::Error(path.isEmpty() ? QStringLiteral("The data could not be read: %1.").arg(detail)
                                  : QStringLiteral("The data could not be read: %1: %2.").arg(path, detail)),
      m_detail(std::move(detail)), m_path(std::move(path))
{
}

JsonError JsonError::within(const QString &segment) const
{
    QString p = segment;
    if (!m_path.isEmpty()) {
        if (!m_path.startsWith(QLatin1Char('[')))
            p += QLatin1Char('.');
        p += m_path;
    }
    return JsonError(m_detail, p);
}

void throwWrongType(const char *expected, const QJsonValue &got)
{
    throw JsonError(QStringLiteral("expected %1, found %2").arg(QLatin1StringView(expected), describe(got)));
}

void throwWrongType(const char *expected, const Node &got)
{
    throw JsonError(QStringLiteral("expected %1, found %2").arg(QLatin1StringView(expected), describe(got)));
}

void throwUnknownValue(std::string_view value)
{
    throw JsonError(QStringLiteral("unknown value \"%1\"").arg(QString::fromUtf8(value.data(), qsizetype(value.size()))));
}

double checkedFinite(double value)
{
    if (!std::isfinite(value))
        throw JsonError(QStringLiteral("a number that is not finite cannot be written"));
    return value;
}

double readFinite(double value)
{
    if (!std::isfinite(value))
        throw JsonError(QStringLiteral("the number is not finite"));
    return value;
}

float readFloat(double value)
{
    if (std::abs(value) > double(std::numeric_limits<float>::max()))
        throw JsonError(QStringLiteral("the number %1 is out of range").arg(value));
    return float(value);
}

double shortestDouble(float value)
{
    if (!std::isfinite(value))
        return double(value);
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double widened = double(value);
    std::from_chars(text, written.ptr, widened);
    return widened;
}

qint64 readInteger(const QJsonValue &value, qint64 min, qint64 max)
{
    if (!value.isDouble())
        throwWrongType("an integer", value);
    const qint64 sentinel = std::numeric_limits<qint64>::min();
    qint64 n = value.toInteger(sentinel);
    if (n == sentinel) // not stored as an integer
        n = integerFromDouble(value.toDouble());
    return checkRange(n, min, max);
}

qint64 readInteger(const Node &value, qint64 min, qint64 max)
{
    // The lowest qint64 is refused as Qt's reading refuses it (it is that reading's sentinel).
    if (value.kind() == Node::Kind::Integer && value.toInteger() != std::numeric_limits<qint64>::min())
        return checkRange(value.toInteger(), min, max);
    if (!value.isNumber())
        throwWrongType("an integer", value);
    return checkRange(integerFromDouble(value.toDouble()), min, max);
}

QDateTime Codec<QDateTime>::read(const QJsonValue &v)
{
    return dateFromSeconds(Codec<double>::read(v));
}

QDateTime Codec<QDateTime>::readNode(const Node &v)
{
    return dateFromSeconds(Codec<double>::readNode(v));
}

ReferenceDate Codec<ReferenceDate>::read(const QJsonValue &v)
{
    const double seconds = Codec<double>::read(v);
    if (std::abs(seconds) > 1e14)
        throw JsonError(QStringLiteral("date out of range"));
    return {seconds};
}

ReferenceDate Codec<ReferenceDate>::readNode(const Node &v)
{
    const double seconds = Codec<double>::readNode(v);
    if (std::abs(seconds) > 1e14)
        throw JsonError(QStringLiteral("date out of range"));
    return {seconds};
}

QJsonValue Codec<QDateTime>::write(const QDateTime &d)
{
    if (!d.isValid())
        throw JsonError(QStringLiteral("an invalid date cannot be written"));
    return double(d.toMSecsSinceEpoch() - referenceDateMSecs) / 1000.0;
}

QUrl Codec<QUrl>::read(const QJsonValue &v)
{
    return urlFromString(Codec<QString>::read(v));
}

QUrl Codec<QUrl>::readNode(const Node &v)
{
    return urlFromString(Codec<QString>::readNode(v));
}

QJsonValue Codec<QUrl>::write(const QUrl &u)
{
    return QString::fromUtf8(u.toEncoded());
}

QJsonValue parse(const QByteArray &data)
{
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\n' || data[i] == '\r' || data[i] == '\t'))
        ++i;
    if (i == data.size())
        throw JsonError(QStringLiteral("the document is empty"));
    QJsonParseError error{};
    if (data[i] == '{' || data[i] == '[') {
        const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
        if (error.error != QJsonParseError::NoError)
            throw JsonError(QStringLiteral("it is not valid JSON"));
        if (doc.isObject())
            return doc.object();
        return doc.array();
    }
    // Qt reads only containers: wrap a bare scalar.
    const QJsonDocument doc = QJsonDocument::fromJson('[' + data + ']', &error);
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
        throw JsonError(QStringLiteral("it is not valid JSON"));
    return doc.array().at(0);
}

QByteArray serialize(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    if (value.isUndefined())
        throw JsonError(QStringLiteral("nothing to write"));
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace lirra::json
