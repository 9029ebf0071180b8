#include "JsonNode.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstring>
#include <memory>

#include <simdjson.h>

namespace lirra::json {

namespace {

// Deeper than Qt's own nesting limit is never read here, so whatever this parser takes Qt takes.
constexpr size_t fastMaxDepth = 512;
// A parser that grew past this for one large answer gives its memory back afterwards (its tree
// takes over ten times the bytes it read), so each thread keeps little between answers.
constexpr size_t fastKeptCapacity = size_t(1) << 20;

struct ThreadParser {
    std::unique_ptr<simdjson::dom::parser> parser;
    bool busy = false;
};
thread_local ThreadParser threadParser;

std::unique_ptr<simdjson::dom::parser> newParser()
{
    auto parser = std::make_unique<simdjson::dom::parser>();
    if (parser->allocate(64 * 1024, fastMaxDepth) != simdjson::SUCCESS)
        return nullptr;
    return parser;
}

} // namespace

struct NodeAccess {
    static_assert(sizeof(simdjson::dom::element) == 16 && std::is_trivially_copyable_v<simdjson::dom::element>);
    static_assert(sizeof(simdjson::dom::array::iterator) == 16 && std::is_trivially_copyable_v<simdjson::dom::array::iterator>);
    static_assert(sizeof(simdjson::dom::object::iterator) == 16 && std::is_trivially_copyable_v<simdjson::dom::object::iterator>);

    template <typename T>
    static T get(const unsigned char *raw)
    {
        T t;
        std::memcpy(static_cast<void *>(&t), raw, sizeof t);
        return t;
    }
    template <typename T>
    static void put(unsigned char *raw, const T &t)
    {
        std::memcpy(raw, static_cast<const void *>(&t), sizeof t);
    }
    static simdjson::dom::element element(const Node &n) { return get<simdjson::dom::element>(n.m_raw); }
    static Node make(simdjson::dom::element e)
    {
        Node n;
        put(n.m_raw, e);
        switch (e.type()) {
        case simdjson::dom::element_type::ARRAY: n.m_kind = Node::Kind::Array; break;
        case simdjson::dom::element_type::OBJECT: n.m_kind = Node::Kind::Object; break;
        case simdjson::dom::element_type::INT64: n.m_kind = Node::Kind::Integer; break;
        case simdjson::dom::element_type::UINT64: n.m_kind = Node::Kind::Unsigned; break;
        case simdjson::dom::element_type::DOUBLE: n.m_kind = Node::Kind::Double; break;
        case simdjson::dom::element_type::STRING: n.m_kind = Node::Kind::String; break;
        case simdjson::dom::element_type::BOOL: n.m_kind = Node::Kind::Bool; break;
        case simdjson::dom::element_type::NULL_VALUE: n.m_kind = Node::Kind::Null; break;
        }
        return n;
    }
};

bool Node::toBool() const
{
    return m_kind == Kind::Bool && NodeAccess::element(*this).get_bool().value_unsafe();
}

qint64 Node::toInteger() const
{
    return m_kind == Kind::Integer ? NodeAccess::element(*this).get_int64().value_unsafe() : 0;
}

double Node::toDouble() const
{
    const auto e = NodeAccess::element(*this);
    switch (m_kind) {
    case Kind::Integer: return double(e.get_int64().value_unsafe());
    case Kind::Unsigned: return double(e.get_uint64().value_unsafe());
    case Kind::Double: return e.get_double().value_unsafe();
    default: return 0;
    }
}

std::string_view Node::stringView() const
{
    if (m_kind != Kind::String)
        return {};
    return NodeAccess::element(*this).get_string().value_unsafe();
}

QString Node::toString() const
{
    const std::string_view s = stringView();
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QJsonValue Node::toJsonValue() const
{
    switch (m_kind) {
    case Kind::Missing: return QJsonValue(QJsonValue::Undefined);
    case Kind::Null: return QJsonValue(QJsonValue::Null);
    case Kind::Bool: return toBool();
    case Kind::Integer: return toInteger();
    // Qt keeps integers past qint64 as doubles.
    case Kind::Unsigned:
    case Kind::Double: return toDouble();
    case Kind::String: return toString();
    case Kind::Array: {
        QJsonArray a;
        Elements elements(*this);
        Node e;
        while (elements.next(e))
            a.append(e.toJsonValue());
        return a;
    }
    case Kind::Object: {
        QJsonObject o;
        Members members(*this);
        std::string_view key;
        Node value;
        while (members.next(key, value))
            o.insert(QString::fromUtf8(key.data(), qsizetype(key.size())), value.toJsonValue());
        return o;
    }
    }
    return {};
}

Node::Elements::Elements(const Node &array)
{
    std::memset(m_at, 0, sizeof m_at);
    std::memset(m_end, 0, sizeof m_end);
    if (array.kind() != Kind::Array)
        return;
    const auto a = NodeAccess::element(array).get_array().value_unsafe();
    NodeAccess::put(m_at, a.begin());
    NodeAccess::put(m_end, a.end());
    m_size = qsizetype(a.size());
}

bool Node::Elements::next(Node &out)
{
    auto at = NodeAccess::get<simdjson::dom::array::iterator>(m_at);
    const auto end = NodeAccess::get<simdjson::dom::array::iterator>(m_end);
    if (!(at != end))
        return false;
    out = NodeAccess::make(*at);
    ++at;
    NodeAccess::put(m_at, at);
    return true;
}

Node::Members::Members(const Node &object)
{
    std::memset(m_at, 0, sizeof m_at);
    std::memset(m_end, 0, sizeof m_end);
    if (object.kind() != Kind::Object)
        return;
    const auto o = NodeAccess::element(object).get_object().value_unsafe();
    NodeAccess::put(m_at, o.begin());
    NodeAccess::put(m_end, o.end());
}

bool Node::Members::next(std::string_view &key, Node &out)
{
    auto at = NodeAccess::get<simdjson::dom::object::iterator>(m_at);
    const auto end = NodeAccess::get<simdjson::dom::object::iterator>(m_end);
    if (!(at != end))
        return false;
    key = at.key();
    out = NodeAccess::make(at.value());
    ++at;
    NodeAccess::put(m_at, at);
    return true;
}

FastDocument::FastDocument(const QByteArray &data)
{
    simdjson::dom::parser *parser = nullptr;
    if (!threadParser.busy) {
        if (!threadParser.parser)
            threadParser.parser = newParser();
        parser = threadParser.parser.get();
        threadParser.busy = m_leased = parser != nullptr;
    } else {
        // A decode inside a decode on this thread: the outer document still needs its parser.
        auto own = newParser();
        parser = own.get();
        m_ownParser = own.release();
    }
    if (!parser)
        return;
    // Bytes with room for the parser's read-ahead are read in place; others are copied once.
    const bool padded = data.capacity() - data.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    const auto result = parser->parse(data.constData(), size_t(data.size()), !padded);
    if (result.error() != simdjson::SUCCESS)
        return;
    m_root = NodeAccess::make(result.value_unsafe());
    m_ok = true;
}

FastDocument::~FastDocument()
{
    if (m_ownParser) {
        delete static_cast<simdjson::dom::parser *>(m_ownParser);
    } else if (m_leased) {
        threadParser.busy = false;
        if (threadParser.parser->capacity() > fastKeptCapacity)
            threadParser.parser.reset();
    }
}

} // namespace lirra::json
