#include "Json.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QTimeZone>

#include <charconv>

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
} // namespace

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
    if (n == sentinel) {
        // Not stored as an integer: accept a double only when it is integral and in range.
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::trunc(d) != d || d < -9.2e18 || d > 9.2e18)
            throw JsonError(QStringLiteral("expected an integer, found %1").arg(d));
        n = qint64(d);
    }
    if (n < min || n > max)
        throw JsonError(QStringLiteral("integer %1 is out of range").arg(n));
    return n;
}

QDateTime Codec<QDateTime>::read(const QJsonValue &v)
{
    const double seconds = Codec<double>::read(v);
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e14)
        throw JsonError(QStringLiteral("date out of range"));
    return QDateTime::fromMSecsSinceEpoch(referenceDateMSecs + qint64(std::llround(seconds * 1000.0)), QTimeZone::utc());
}

ReferenceDate Codec<ReferenceDate>::read(const QJsonValue &v)
{
    const double seconds = Codec<double>::read(v);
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
    const QString s = Codec<QString>::read(v);
    QUrl url(s, QUrl::StrictMode);
    if (!url.isValid())
        throw JsonError(QStringLiteral("not a valid address"));
    return url;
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
