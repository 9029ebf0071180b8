#pragma once

// The tree of a document read by the SIMD parser (simdjson), without its headers: the codec in
// Json.h builds records straight from it.

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <string_view>

namespace lirra::json {

// One value of a document read by the SIMD parser; valid while its document lives. A default
// Node is a missing value.
class Node
{
public:
    enum class Kind : unsigned char { Missing, Null, Bool, Integer, Unsigned, Double, String, Array, Object };

    Node() = default;
    Kind kind() const { return m_kind; }
    bool isMissingOrNull() const { return m_kind == Kind::Missing || m_kind == Kind::Null; }
    bool isNumber() const { return m_kind == Kind::Integer || m_kind == Kind::Unsigned || m_kind == Kind::Double; }
    bool toBool() const;
    qint64 toInteger() const; // Kind::Integer only
    double toDouble() const;  // any number
    std::string_view stringView() const;
    QString toString() const;
    QJsonValue toJsonValue() const;

    // The elements of an array, in order.
    class Elements
    {
    public:
        explicit Elements(const Node &array);
        qsizetype size() const { return m_size; }
        bool next(Node &out);

    private:
        alignas(8) unsigned char m_at[16];
        alignas(8) unsigned char m_end[16];
        qsizetype m_size = 0;
    };

    // The members of an object, in the document's order (a repeated key comes twice).
    class Members
    {
    public:
        explicit Members(const Node &object);
        bool next(std::string_view &key, Node &out);

    private:
        alignas(8) unsigned char m_at[16];
        alignas(8) unsigned char m_end[16];
    };

private:
    friend struct NodeAccess;
    alignas(8) unsigned char m_raw[16]{};
    Kind m_kind = Kind::Missing;
};

// A document read by the SIMD parser, on a parser kept per thread. root() is null when that parser
// refuses the bytes; the caller then asks Qt's parser for its verdict.
class FastDocument
{
public:
    explicit FastDocument(const QByteArray &data);
    ~FastDocument();
    FastDocument(const FastDocument &) = delete;
    FastDocument &operator=(const FastDocument &) = delete;
    const Node *root() const { return m_ok ? &m_root : nullptr; }

private:
    void *m_ownParser = nullptr; // only when this thread's parser is already in use
    Node m_root;
    bool m_ok = false;
    bool m_leased = false;
};

} // namespace lirra::json
