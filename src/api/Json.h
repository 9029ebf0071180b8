#pragma once

// The one JSON codec of the client. Every record declares its fields once:
//
//   struct UserDto {
//       QString Id;                    // required: missing, null or wrong type fails the document
//       std::optional<QString> Name;   // optional: missing or null reads as absent, never written as null
//       static const lirra::json::Fields<UserDto> &jsonFields()
//       {
//           static const lirra::json::Fields<UserDto> f{{"Id", &UserDto::Id}, {"Name", &UserDto::Name}};
//           return f;
//       }
//   };
//
// Unknown keys are ignored. Enumerations list their wire values in an EnumTable specialisation;
// a value outside the table fails unless the table names an `unknown` case. QDateTime travels as
// seconds since 2001-01-01 00:00:00 UTC. Non-finite numbers are refused when encoding, because Qt
// would silently write null. Bare scalar documents ("off", 0.5) are read and written too.
//
// decode() reads the bytes with a SIMD parser and builds the records straight from its tree (a
// Node); a document that parser refuses is handed to Qt's parser, so Qt's verdict on what is JSON
// stays the rule. Codecs that only know QJsonValue are given the node's QJsonValue.

#include "JsonNode.h"
#include "LirraError.h"
#include "ReferenceDate.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace lirra::json {

class JsonError : public lirra::Error
{
public:
    explicit JsonError(QString detail, QString path = {});

    const QString &detail() const { return m_detail; }
    const QString &path() const { return m_path; }
    // The same error one level further out ("Items" + "[3].Id" -> "Items[3].Id").
    JsonError within(const QString &segment) const;

private:
    QString m_detail;
    QString m_path;
};

template <typename T>
struct Codec;

// Reads a node with the type's codec; a codec without a node reader is given the QJsonValue.
template <typename T>
T readNode(const Node &node)
{
    if constexpr (requires { Codec<T>::readNode(node); })
        return Codec<T>::readNode(node);
    else
        return Codec<T>::read(node.toJsonValue());
}

// Wire values of an enumeration. Specialise with
//   static constexpr std::array values{std::pair{E::a, std::string_view("a")}, ...};
// and optionally `static constexpr E unknown = E::unknownCase;` to read unlisted values as that case.
// Enumerations stored as numbers specialise EnumNumbers instead (the number is the enum's value).
template <typename E>
struct EnumTable;
template <typename E>
struct EnumNumbers;

template <typename T>
struct Codec;

template <typename T>
concept Record = requires { T::jsonFields(); };
template <typename T>
concept StringEnum = std::is_enum_v<T> && requires { EnumTable<T>::values; };
template <typename T>
concept NumberEnum = std::is_enum_v<T> && requires { EnumNumbers<T>::values; };

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {
    using Inner = T;
};

template <typename R>
class FieldDesc
{
public:
    template <typename M>
    FieldDesc(const char *key, M R::*member) : m_key(key)
    {
        static_assert(sizeof(member) == sizeof(m_member));
        std::memcpy(m_member, &member, sizeof(member));
        m_decode = &decodeAs<M>;
        m_decodeNode = &decodeNodeAs<M>;
        m_encode = &encodeAs<M>;
    }

    QLatin1StringView key() const { return m_key; }
    void decode(R &record, const QJsonValue &value) const { m_decode(*this, record, value); }
    void decode(R &record, const Node &value) const { m_decodeNode(*this, record, value); }
    void encode(const R &record, QJsonObject &object) const { m_encode(*this, record, object); }

private:
    template <typename M>
    M R::*member() const
    {
        M R::*m;
        std::memcpy(&m, m_member, sizeof(m));
        return m;
    }

    template <typename M>
    static void decodeAs(const FieldDesc &f, R &record, const QJsonValue &value)
    {
        M &target = record.*(f.template member<M>());
        try {
            if constexpr (IsOptional<M>::value) {
                if (value.isUndefined() || value.isNull())
                    target.reset();
                else
                    target = Codec<typename IsOptional<M>::Inner>::read(value);
            } else {
                if (value.isUndefined() || value.isNull())
                    throw JsonError(QStringLiteral("required value is missing"));
                target = Codec<M>::read(value);
            }
        } catch (const JsonError &e) {
            throw e.within(QString(f.m_key));
        }
    }

    template <typename M>
    static void decodeNodeAs(const FieldDesc &f, R &record, const Node &value)
    {
        M &target = record.*(f.template member<M>());
        try {
            if constexpr (IsOptional<M>::value) {
                if (value.isMissingOrNull())
                    target.reset();
                else
                    target = readNode<typename IsOptional<M>::Inner>(value);
            } else {
                if (value.isMissingOrNull())
                    throw JsonError(QStringLiteral("required value is missing"));
                target = readNode<M>(value);
            }
        } catch (const JsonError &e) {
            throw e.within(QString(f.m_key));
        }
    }

    template <typename M>
    static void encodeAs(const FieldDesc &f, const R &record, QJsonObject &object)
    {
        const M &source = record.*(f.template member<M>());
        try {
            if constexpr (IsOptional<M>::value) {
                if (source)
                    object.insert(f.m_key, Codec<typename IsOptional<M>::Inner>::write(*source));
            } else {
                object.insert(f.m_key, Codec<M>::write(source));
            }
        } catch (const JsonError &e) {
            throw e.within(QString(f.m_key));
        }
    }

    QLatin1StringView m_key;
    void (*m_decode)(const FieldDesc &, R &, const QJsonValue &);
    void (*m_decodeNode)(const FieldDesc &, R &, const Node &);
    void (*m_encode)(const FieldDesc &, const R &, QJsonObject &);
    alignas(std::max_align_t) unsigned char m_member[sizeof(int R::*)];
};

// Open-addressed table from a key to its field's index, built once per record type.
class KeyIndex
{
public:
    void add(std::string_view key, int index);
    int find(std::string_view key) const;

private:
    static size_t hash(std::string_view key);
    void grow();
    std::vector<std::pair<std::string_view, int>> m_slots;
    size_t m_used = 0;
};

template <typename R>
class Fields
{
public:
    Fields(std::initializer_list<FieldDesc<R>> fields) : m_fields(fields)
    {
        for (size_t i = 0; i < m_fields.size(); ++i) {
            const QLatin1StringView k = m_fields[i].key();
            m_index.add(std::string_view(k.data(), size_t(k.size())), int(i));
        }
    }
    const std::vector<FieldDesc<R>> &list() const { return m_fields; }
    // Index of the field with this wire key, or -1.
    int find(std::string_view key) const { return m_index.find(key); }

private:
    std::vector<FieldDesc<R>> m_fields;
    KeyIndex m_index;
};

// ---- scalars ---------------------------------------------------------------------------------

[[noreturn]] void throwWrongType(const char *expected, const QJsonValue &got);
[[noreturn]] void throwWrongType(const char *expected, const Node &got);
[[noreturn]] void throwUnknownValue(std::string_view value);
double checkedFinite(double value);
// The double whose shortest decimal form is the float's own (0.3f gives 0.3, not
// 0.30000001192092896), so a stored float reads as it was written.
double shortestDouble(float value);
qint64 readInteger(const QJsonValue &value, qint64 min, qint64 max);
qint64 readInteger(const Node &value, qint64 min, qint64 max);
// A read number that is not finite, or too large for a float, fails the document.
double readFinite(double value);
float readFloat(double value);

template <>
struct Codec<QString> {
    static QString read(const QJsonValue &v)
    {
        if (!v.isString())
            throwWrongType("a string", v);
        return v.toString();
    }
    static QString readNode(const Node &v)
    {
        if (v.kind() != Node::Kind::String)
            throwWrongType("a string", v);
        return v.toString();
    }
    static QJsonValue write(const QString &s) { return s; }
};

template <>
struct Codec<bool> {
    static bool read(const QJsonValue &v)
    {
        if (!v.isBool())
            throwWrongType("a boolean", v);
        return v.toBool();
    }
    static bool readNode(const Node &v)
    {
        if (v.kind() != Node::Kind::Bool)
            throwWrongType("a boolean", v);
        return v.toBool();
    }
    static QJsonValue write(bool b) { return b; }
};

template <typename I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
struct Codec<I> {
    static I read(const QJsonValue &v) { return I(readInteger(v, min(), max())); }
    static I readNode(const Node &v) { return I(readInteger(v, min(), max())); }
    static constexpr qint64 min() { return qint64(std::numeric_limits<I>::min()); }
    static constexpr qint64 max()
    {
        return qint64(std::min<quint64>(std::numeric_limits<I>::max(), quint64(std::numeric_limits<qint64>::max())));
    }
    static QJsonValue write(I i) { return qint64(i); }
};

template <>
struct Codec<double> {
    static double read(const QJsonValue &v)
    {
        if (!v.isDouble())
            throwWrongType("a number", v);
        return readFinite(v.toDouble());
    }
    static double readNode(const Node &v)
    {
        if (!v.isNumber())
            throwWrongType("a number", v);
        return readFinite(v.toDouble());
    }
    static QJsonValue write(double d) { return checkedFinite(d); }
};

template <>
struct Codec<float> {
    static float read(const QJsonValue &v) { return readFloat(Codec<double>::read(v)); }
    static float readNode(const Node &v) { return readFloat(Codec<double>::readNode(v)); }
    static QJsonValue write(float f) { return checkedFinite(shortestDouble(f)); }
};

// Seconds since 2001-01-01 00:00:00 UTC.
template <>
struct Codec<QDateTime> {
    static QDateTime read(const QJsonValue &v);
    static QDateTime readNode(const Node &v);
    static QJsonValue write(const QDateTime &d);
};

// The stored seconds as they are.
template <>
struct Codec<ReferenceDate> {
    static ReferenceDate read(const QJsonValue &v);
    static ReferenceDate readNode(const Node &v);
    static QJsonValue write(const ReferenceDate &d) { return checkedFinite(d.seconds); }
};

template <>
struct Codec<QUrl> {
    static QUrl read(const QJsonValue &v);
    static QUrl readNode(const Node &v);
    static QJsonValue write(const QUrl &u);
};

template <>
struct Codec<QJsonValue> {
    static QJsonValue read(const QJsonValue &v) { return v; }
    static QJsonValue write(const QJsonValue &v) { return v; }
};

template <>
struct Codec<QJsonObject> {
    static QJsonObject read(const QJsonValue &v)
    {
        if (!v.isObject())
            throwWrongType("an object", v);
        return v.toObject();
    }
    static QJsonObject readNode(const Node &v)
    {
        if (v.kind() != Node::Kind::Object)
            throwWrongType("an object", v);
        return v.toJsonValue().toObject();
    }
    static QJsonValue write(const QJsonObject &o) { return o; }
};

// ---- containers ------------------------------------------------------------------------------

template <typename T>
struct Codec<QList<T>> {
    static QList<T> read(const QJsonValue &v)
    {
        if (!v.isArray())
            throwWrongType("an array", v);
        const QJsonArray a = v.toArray();
        QList<T> out;
        out.reserve(a.size());
        for (qsizetype i = 0; i < a.size(); ++i) {
            try {
                out.append(Codec<T>::read(a.at(i)));
            } catch (const JsonError &e) {
                throw e.within(QStringLiteral("[%1]").arg(i));
            }
        }
        return out;
    }
    static QList<T> readNode(const Node &v)
    {
        if (v.kind() != Node::Kind::Array)
            throwWrongType("an array", v);
        Node::Elements elements(v);
        QList<T> out;
        out.reserve(elements.size());
        Node element;
        for (qsizetype i = 0; elements.next(element); ++i) {
            try {
                out.append(lirra::json::readNode<T>(element));
            } catch (const JsonError &e) {
                throw e.within(QStringLiteral("[%1]").arg(i));
            }
        }
        return out;
    }
    static QJsonValue write(const QList<T> &list)
    {
        QJsonArray a;
        for (qsizetype i = 0; i < list.size(); ++i) {
            try {
                a.append(Codec<T>::write(list.at(i)));
            } catch (const JsonError &e) {
                throw e.within(QStringLiteral("[%1]").arg(i));
            }
        }
        return a;
    }
};

template <typename Map, typename T>
struct MapCodec {
    static Map read(const QJsonValue &v)
    {
        if (!v.isObject())
            throwWrongType("an object", v);
        const QJsonObject o = v.toObject();
        Map out;
        for (auto it = o.begin(); it != o.end(); ++it) {
            try {
                out.insert(it.key(), Codec<T>::read(it.value()));
            } catch (const JsonError &e) {
                throw e.within(it.key());
            }
        }
        return out;
    }
    static Map readNode(const Node &v)
    {
        if (v.kind() != Node::Kind::Object)
            throwWrongType("an object", v);
        // Keys in Qt's object order, the last of a repeated key winning, as read() sees them.
        QMap<QString, Node> members;
        Node::Members it(v);
        std::string_view key;
        Node value;
        while (it.next(key, value))
            members.insert(QString::fromUtf8(key.data(), qsizetype(key.size())), value);
        Map out;
        for (auto m = members.cbegin(); m != members.cend(); ++m) {
            try {
                out.insert(m.key(), lirra::json::readNode<T>(m.value()));
            } catch (const JsonError &e) {
                throw e.within(m.key());
            }
        }
        return out;
    }
    static QJsonValue write(const Map &map)
    {
        QJsonObject o;
        for (auto it = map.begin(); it != map.end(); ++it) {
            try {
                o.insert(it.key(), Codec<T>::write(it.value()));
            } catch (const JsonError &e) {
                throw e.within(it.key());
            }
        }
        return o;
    }
};

template <typename T>
struct Codec<QMap<QString, T>> : MapCodec<QMap<QString, T>, T> {};
template <typename T>
struct Codec<QHash<QString, T>> : MapCodec<QHash<QString, T>, T> {};

// ---- enumerations ----------------------------------------------------------------------------

template <StringEnum E>
struct Codec<E> {
    static E read(const QJsonValue &v)
    {
        if (!v.isString())
            throwWrongType("a string", v);
        const QString s = v.toString();
        for (const auto &[value, name] : EnumTable<E>::values) {
            if (s == QLatin1StringView(name.data(), qsizetype(name.size())))
                return value;
        }
        if constexpr (requires { EnumTable<E>::unknown; })
            return EnumTable<E>::unknown;
        else
            throw JsonError(QStringLiteral("unknown value \"%1\"").arg(s));
    }
    static E readNode(const Node &v)
    {
        if (v.kind() != Node::Kind::String)
            throwWrongType("a string", v);
        const std::string_view s = v.stringView();
        for (const auto &[value, name] : EnumTable<E>::values) {
            if (s == name)
                return value;
        }
        if constexpr (requires { EnumTable<E>::unknown; })
            return EnumTable<E>::unknown;
        else
            throwUnknownValue(s);
    }
    static QJsonValue write(E e)
    {
        for (const auto &[value, name] : EnumTable<E>::values) {
            if (value == e)
                return QString::fromLatin1(name.data(), qsizetype(name.size()));
        }
        throw JsonError(QStringLiteral("value has no wire name"));
    }
};

template <NumberEnum E>
struct Codec<E> {
    static E read(const QJsonValue &v)
    {
        return fromNumber(readInteger(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    static E readNode(const Node &v)
    {
        return fromNumber(readInteger(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    static E fromNumber(qint64 n)
    {
        for (E value : EnumNumbers<E>::values) {
            if (qint64(value) == n)
                return value;
        }
        throw JsonError(QStringLiteral("unknown value %1").arg(n));
    }
    static QJsonValue write(E e) { return qint64(e); }
};

// Name of an enumeration value on the wire ("" when it has none).
template <StringEnum E>
QString wireName(E e)
{
    for (const auto &[value, name] : EnumTable<E>::values) {
        if (value == e)
            return QString::fromLatin1(name.data(), qsizetype(name.size()));
    }
    return {};
}

template <StringEnum E>
std::optional<E> fromWireName(const QString &s)
{
    for (const auto &[value, name] : EnumTable<E>::values) {
        if (s == QLatin1StringView(name.data(), qsizetype(name.size())))
            return value;
    }
    return std::nullopt;
}

// ---- records ---------------------------------------------------------------------------------

template <Record R>
struct Codec<R> {
    static R read(const QJsonValue &v)
    {
        if (!v.isObject())
            throwWrongType("an object", v);
        const QJsonObject o = v.toObject();
        R r{};
        for (const auto &f : R::jsonFields().list())
            f.decode(r, o.value(f.key()));
        if constexpr (requires { R::jsonValidate(r); })
            R::jsonValidate(r); // throws JsonError
        return r;
    }
    static R readNode(const Node &v)
    {
        if (v.kind() != Node::Kind::Object)
            throwWrongType("an object", v);
        const auto &fields = R::jsonFields();
        const auto &list = fields.list();
        // Each field's value as QJsonObject::value() would give it: the last of a repeated key.
        constexpr size_t inlineSlots = 48;
        std::array<Node, inlineSlots> inlineValues;
        std::vector<Node> moreValues;
        Node *values = inlineValues.data();
        if (list.size() > inlineSlots) {
            moreValues.resize(list.size());
            values = moreValues.data();
        }
        Node::Members members(v);
        std::string_view key;
        Node value;
        while (members.next(key, value)) {
            if (const int i = fields.find(key); i >= 0)
                values[i] = value;
        }
        R r{};
        for (size_t i = 0; i < list.size(); ++i)
            list[i].decode(r, values[i]);
        if constexpr (requires { R::jsonValidate(r); })
            R::jsonValidate(r); // throws JsonError
        return r;
    }
    static QJsonValue write(const R &r)
    {
        QJsonObject o;
        for (const auto &f : R::jsonFields().list())
            f.encode(r, o);
        return o;
    }
};

// ---- documents -------------------------------------------------------------------------------

// Parses a document (an object, an array or a bare scalar); throws JsonError when it is not JSON.
QJsonValue parse(const QByteArray &data);
// Writes a value compactly, scalars bare.
QByteArray serialize(const QJsonValue &value);

template <typename T>
T fromValue(const QJsonValue &value)
{
    return Codec<T>::read(value);
}

template <typename T>
QJsonValue toValue(const T &value)
{
    return Codec<T>::write(value);
}

template <typename T>
T decode(const QByteArray &data)
{
    {
        const FastDocument document(data);
        if (const Node *root = document.root())
            return readNode<T>(*root);
    }
    return Codec<T>::read(parse(data));
}

template <typename T>
QByteArray encode(const T &value)
{
    return serialize(Codec<T>::write(value));
}

} // namespace lirra::json
