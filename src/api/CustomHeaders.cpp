#include "CustomHeaders.h"

#include "Json.h"
#include "platform/secrets/SecretStore.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkRequest>
#include <optional>

namespace lirra {

namespace {

// The stored form of one header.
struct HeaderWire {
    QString id;
    QString name;
    QString value;

    static const json::Fields<HeaderWire> &jsonFields()
    {
        static const json::Fields<HeaderWire> f{
            {"id", &HeaderWire::id}, {"name", &HeaderWire::name}, {"value", &HeaderWire::value}};
        return f;
    }
    static void jsonValidate(const HeaderWire &h)
    {
        if (QUuid::fromString(h.id).isNull())
            throw json::JsonError(QStringLiteral("not a UUID"), QStringLiteral("id"));
    }
};

struct Cache {
    QMutex lock; // the one lock of the program; guards `state` only
    std::optional<CustomHeaders::Lists> state;
    // The last fill could not read the keyring (not merely "no item"): a write would replace the
    // lists of earlier runs with this run's partial copy, so it reads again first.
    bool readFailed = false;
};

Cache &cache()
{
    static Cache c;
    return c;
}

struct Loaded {
    CustomHeaders::Lists lists;
    bool readFailed = false;
};

Loaded fromResult(const secrets::SecretResult &r)
{
    if (r.notFound())
        return {};
    if (r.failed())
        return {{}, true};
    try {
        return {CustomHeaders::decodeLists(r.data), false};
    } catch (const json::JsonError &) {
        // An item that does not decode is replaced by the next change.
        return {};
    }
}

Loaded readKeyringBlocking()
{
    // The keyring answers from a thread of its own, so any thread may wait for it here.
    return fromResult(secrets::SecretStore::instance().readBlocking(CustomHeaders::keychainService,
                                                                     CustomHeaders::keychainAccount));
}

// Fills the state when absent and returns a copy. The keyring is read outside the lock, so
// lookups on other threads are not held up by the read; the first fill to finish wins.
CustomHeaders::Lists snapshot()
{
    Cache &c = cache();
    {
        QMutexLocker locker(&c.lock);
        if (c.state)
            return *c.state;
    }
    Loaded loaded = readKeyringBlocking();
    QMutexLocker locker(&c.lock);
    if (!c.state) {
        c.state = std::move(loaded.lists);
        c.readFailed = loaded.readFailed;
    }
    return *c.state;
}

QString trimSpacesAndTabs(const QString &s)
{
    qsizetype begin = 0, end = s.size();
    while (begin < end && (s.at(begin) == u' ' || s.at(begin) == u'\t'))
        ++begin;
    while (end > begin && (s.at(end - 1) == u' ' || s.at(end - 1) == u'\t'))
        --end;
    return s.mid(begin, end - begin);
}

bool isTokenChar(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
        return true;
    return QStringView(u"!#$%&'*+-.^_`|~").contains(c);
}

} // namespace

QString CustomHeaders::serverKey(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return {};
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return {};
    QString key = scheme + QStringLiteral("://") + host;
    if (url.port() != -1)
        key += u':' + QString::number(url.port());
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    return key + path;
}

bool CustomHeaders::isSendable(const QString &trimmedName, const QString &trimmedValue)
{
    if (trimmedName.isEmpty())
        return false;
    for (QChar c : trimmedName) {
        if (!isTokenChar(c))
            return false;
    }
    // No control character but the tab: CR and LF would split the header, and VT, ESC or DEL
    // have no place on the wire either.
    for (QChar c : trimmedValue) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || (u >= 0x7f && u <= 0x9f))
            return false;
    }
    return true;
}

QMap<QString, QString> CustomHeaders::resolvedHeaders(const QUrl &url)
{
    if (serverKey(url).isEmpty())
        return {};
    return resolvedHeaders(snapshot(), url);
}

QMap<QString, QString> CustomHeaders::resolvedHeaders(const Lists &lists, const QUrl &url)
{
    const QString urlKey = serverKey(url);
    if (urlKey.isEmpty())
        return {};
    const QString *chosen = nullptr;
    for (auto it = lists.constBegin(); it != lists.constEnd(); ++it) {
        const QString &k = it.key();
        const bool candidate = urlKey == k || (urlKey.startsWith(k) && urlKey.at(k.size()) == u'/');
        if (candidate && (!chosen || k.size() > chosen->size()))
            chosen = &it.key();
    }
    QMap<QString, QString> out;
    if (!chosen)
        return out;
    for (const Header &h : lists.value(*chosen)) {
        const QString name = trimSpacesAndTabs(h.name);
        if (name.isEmpty())
            continue;
        const QString value = trimSpacesAndTabs(h.value);
        if (!isSendable(name, value)) {
            // A later valid header of the same name still applies; an invalid one never does.
            continue;
        }
        out.insert(name, value);
    }
    return out;
}

QList<QPair<QByteArray, QByteArray>> CustomHeaders::headersFor(const QUrl &url)
{
    QList<QPair<QByteArray, QByteArray>> out;
    const auto map = resolvedHeaders(url);
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        out.append({it.key().toLatin1(), it.value().toUtf8()});
    return out;
}

void CustomHeaders::apply(QNetworkRequest &request)
{
    const QUrl url = request.url();
    if (url.isEmpty())
        return;
    for (const auto &[name, value] : headersFor(url))
        request.setRawHeader(name, value);
}

QList<CustomHeaders::Header> CustomHeaders::headers(const QUrl &url)
{
    const QString key = serverKey(url);
    if (key.isEmpty())
        return {};
    return snapshot().value(key);
}

QCoro::Task<void> CustomHeaders::load()
{
    Cache &c = cache();
    {
        QMutexLocker locker(&c.lock);
        if (c.state && !c.readFailed)
            co_return;
    }
    const auto result = co_await secrets::SecretStore::instance().read(keychainService, keychainAccount);
    Loaded loaded = fromResult(result);
    QMutexLocker locker(&c.lock);
    if (!c.state) {
        c.state = std::move(loaded.lists);
        c.readFailed = loaded.readFailed;
    } else if (c.readFailed && !loaded.readFailed) {
        // Earlier lookups saw an empty copy; merge what this run changed over what is stored.
        Lists merged = std::move(loaded.lists);
        for (auto it = c.state->constBegin(); it != c.state->constEnd(); ++it)
            merged.insert(it.key(), it.value());
        c.state = std::move(merged);
        c.readFailed = false;
    }
}

QCoro::Task<void> CustomHeaders::setHeaders(QList<Header> headers, QUrl url)
{
    const QString key = serverKey(url);
    if (key.isEmpty())
        co_return;
    Cache &c = cache();
    bool needsRead = false;
    {
        QMutexLocker locker(&c.lock);
        needsRead = !c.state || c.readFailed;
    }
    if (needsRead)
        co_await load();

    Lists lists;
    bool readFailed = false;
    {
        QMutexLocker locker(&c.lock);
        if (headers.isEmpty())
            c.state->remove(key);
        else
            c.state->insert(key, headers);
        lists = *c.state;
        readFailed = c.readFailed;
    }
    if (readFailed) {
        // Writing now would drop the lists stored by earlier runs.
        throw CustomHeadersError(QCoreApplication::translate(
            "CustomHeaders", "The custom headers could not be saved because the keyring could not be read."));
    }

    auto &store = secrets::SecretStore::instance();
    if (lists.isEmpty()) {
        const auto r = co_await store.remove(keychainService, keychainAccount);
        if (r.failed())
            throw CustomHeadersError(QCoreApplication::translate(
                "CustomHeaders", "The custom headers could not be removed from the keyring."));
        co_return;
    }
    const auto r = co_await store.write(keychainService, keychainAccount, encodeLists(lists));
    if (!r.ok())
        throw CustomHeadersError(QCoreApplication::translate(
            "CustomHeaders", "The custom headers could not be saved to the keyring."));
}

QByteArray CustomHeaders::encodeLists(const Lists &lists)
{
    QMap<QString, QList<HeaderWire>> wire;
    for (auto it = lists.constBegin(); it != lists.constEnd(); ++it) {
        QList<HeaderWire> list;
        for (const Header &h : it.value())
            list.append({h.id.toString(QUuid::WithoutBraces).toUpper(), h.name, h.value});
        wire.insert(it.key(), list);
    }
    return json::encode(wire);
}

CustomHeaders::Lists CustomHeaders::decodeLists(const QByteArray &data)
{
    const auto wire = json::decode<QMap<QString, QList<HeaderWire>>>(data);
    Lists lists;
    for (auto it = wire.constBegin(); it != wire.constEnd(); ++it) {
        QList<Header> list;
        for (const HeaderWire &h : it.value())
            list.append({QUuid::fromString(h.id), h.name, h.value});
        lists.insert(it.key(), list);
    }
    return lists;
}

void CustomHeaders::resetCacheForTesting()
{
    Cache &c = cache();
    QMutexLocker locker(&c.lock);
    c.state.reset();
    c.readFailed = false;
}

} // namespace lirra
