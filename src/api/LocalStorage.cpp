#include "LocalStorage.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSettings>
#include <QUuid>

namespace lirra {

const json::Fields<LocalStorage::LoginConfig> &LocalStorage::LoginConfig::jsonFields()
{
    static const json::Fields<LoginConfig> f{
        {"serverURL", &LoginConfig::serverURL}, {"libraryId", &LoginConfig::libraryId}, {"user", &LoginConfig::user}};
    return f;
}

const json::Fields<LocalStorage::ActiveLogin> &LocalStorage::ActiveLogin::jsonFields()
{
    static const json::Fields<ActiveLogin> f{{"serverURL", &ActiveLogin::serverURL}, {"userId", &ActiveLogin::userId}};
    return f;
}

LocalStorage::LocalStorage() : m_settings(std::make_unique<QSettings>()) {}

LocalStorage::LocalStorage(const QString &settingsFile)
    : m_settings(std::make_unique<QSettings>(settingsFile, QSettings::NativeFormat))
{
}

LocalStorage::~LocalStorage() = default;

QString LocalStorage::fileName() const
{
    return m_settings->fileName();
}

// QSettings reads "/" as a group separator (and folds repeated or trailing ones), so the key text
// is escaped to keep every key distinct and exact.
QString LocalStorage::storedKey(const QString &key)
{
    QString out = key;
    out.replace(u'%', QStringLiteral("%25"));
    out.replace(u'/', QStringLiteral("%2F"));
    out.replace(u'\\', QStringLiteral("%5C"));
    return out;
}

std::optional<QByteArray> LocalStorage::data(const QString &key) const
{
    const QVariant v = m_settings->value(storedKey(key));
    if (v.metaType().id() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toByteArray();
}

void LocalStorage::setData(const QString &key, const QByteArray &bytes)
{
    m_settings->setValue(storedKey(key), bytes);
    m_settings->sync();
}

bool LocalStorage::contains(const QString &key) const
{
    return m_settings->contains(storedKey(key));
}

void LocalStorage::remove(const QString &key)
{
    m_settings->remove(storedKey(key));
    m_settings->sync();
}

// A value the settings file holds natively comes back as text once the file has been read
// again (the INI form has no types), and as the written type before that.
std::optional<bool> LocalStorage::settingBool(const QString &key) const
{
    const QVariant v = m_settings->value(storedKey(key));
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString:
        if (v.toString() == QLatin1String("true"))
            return true;
        if (v.toString() == QLatin1String("false"))
            return false;
        return std::nullopt;
    case QMetaType::QByteArray:
        return get<bool>(key);
    default:
        return std::nullopt;
    }
}

std::optional<QString> LocalStorage::settingText(const QString &key) const
{
    const QVariant v = m_settings->value(storedKey(key));
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QByteArray:
        return get<QString>(key);
    default:
        return std::nullopt;
    }
}

std::optional<qint64> LocalStorage::settingInteger(const QString &key) const
{
    const QVariant v = m_settings->value(storedKey(key));
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    case QMetaType::QByteArray:
        return get<qint64>(key);
    default:
        return std::nullopt;
    }
}

void LocalStorage::setSettingBool(const QString &key, bool value)
{
    m_settings->setValue(storedKey(key), value);
    m_settings->sync();
}

void LocalStorage::setSettingText(const QString &key, const QString &value)
{
    m_settings->setValue(storedKey(key), value);
    m_settings->sync();
}

void LocalStorage::setSettingInteger(const QString &key, qint64 value)
{
    m_settings->setValue(storedKey(key), value);
    m_settings->sync();
}

LocalStorage::SavedLogins LocalStorage::loginConfigs() const
{
    SavedLogins out;
    if (!contains(loginConfigsKey))
        return out;
    const auto bytes = data(loginConfigsKey);
    QJsonValue value;
    if (bytes) {
        try {
            value = json::parse(*bytes);
        } catch (const json::JsonError &) {
        }
    }
    if (!value.isArray()) {
        out.readFailed = true;
        return out;
    }
    for (const QJsonValue &element : value.toArray()) {
        try {
            out.logins.append(json::fromValue<LoginConfig>(element));
        } catch (const json::JsonError &) {
            out.unreadable.append(element);
        }
    }
    return out;
}

void LocalStorage::setLoginConfigs(const QList<LoginConfig> &logins, const QJsonArray &keepUnreadable)
{
    QJsonArray array = json::toValue(logins).toArray();
    for (const QJsonValue &v : keepUnreadable)
        array.append(v);
    setData(loginConfigsKey, json::serialize(array));
}

std::optional<LocalStorage::ActiveLogin> LocalStorage::activeLogin() const
{
    return get<ActiveLogin>(activeLoginKey);
}

void LocalStorage::setActiveLogin(const ActiveLogin &login)
{
    set(activeLoginKey, login);
}

void LocalStorage::removeActiveLogin()
{
    remove(activeLoginKey);
}

std::optional<QString> LocalStorage::clientUUID() const
{
    return get<QString>(clientUUIDKey);
}

void LocalStorage::setClientUUID(const QString &uuid)
{
    set(clientUUIDKey, uuid);
}

float LocalStorage::volume() const
{
    return get<float>(volumeKey, 0.5f);
}

void LocalStorage::setVolume(float volume)
{
    set(volumeKey, volume);
}

LocalStorage::LoopMode LocalStorage::loopMode() const
{
    return get<LoopMode>(loopModeKey, LoopMode::off);
}

void LocalStorage::setLoopMode(LoopMode mode)
{
    set(loopModeKey, mode);
}

LocalStorage::ShuffleMode LocalStorage::shuffleMode() const
{
    return get<ShuffleMode>(shuffleModeKey, ShuffleMode::off);
}

void LocalStorage::setShuffleMode(ShuffleMode mode)
{
    set(shuffleModeKey, mode);
}

qint64 LocalStorage::songsListened() const
{
    return get<qint64>(songsListenedKey, 0);
}

void LocalStorage::setSongsListened(qint64 count)
{
    set(songsListenedKey, count);
}

bool LocalStorage::hasRequestedReview() const
{
    return get<bool>(hasRequestedReviewKey, false);
}

void LocalStorage::setHasRequestedReview(bool requested)
{
    set(hasRequestedReviewKey, requested);
}

std::optional<QString> LocalStorage::libraryName(const QString &libraryId) const
{
    const QJsonValue name = get<QJsonObject>(libraryNamesKey, {}).value(libraryId);
    if (!name.isString())
        return std::nullopt;
    return name.toString();
}

void LocalStorage::setLibraryName(const QString &libraryId, const QString &name)
{
    QJsonObject names = get<QJsonObject>(libraryNamesKey, {});
    if (names.value(libraryId) == QJsonValue(name))
        return;
    names.insert(libraryId, name);
    set(libraryNamesKey, names);
}

QString LocalStorage::playbackStateKey(const QUrl &serverURL, const QString &userId)
{
    const QByteArray b64 = serverURL.toString().toUtf8().toBase64();
    return QStringLiteral("playbackState.") + QString::fromLatin1(b64) + u'.' + userId;
}

ClientConfiguration LocalStorage::makeClientConfiguration(const QUrl &serverURL, const QString &deviceName,
                                                          LocalStorage &storage)
{
    ClientConfiguration config;
    config.serverURL = serverURL;
    // The encoded form, so that escapes in the path (a space as %20) parse back.
    const QString text = serverURL.toString(QUrl::FullyEncoded);
    if (text.endsWith(u'/')) {
        const QUrl shorter(text.chopped(1), QUrl::StrictMode);
        if (shorter.isValid())
            config.serverURL = shorter;
    }
    config.client = QStringLiteral("Lirra Player");
    config.device = sanitizeDeviceName(deviceName);
    if (auto stored = storage.clientUUID(); stored && !stored->isEmpty()) {
        config.deviceId = *stored;
    } else {
        config.deviceId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        storage.setClientUUID(config.deviceId);
    }
    const QString version = QCoreApplication::applicationVersion();
    config.version = version.isEmpty() ? QStringLiteral("0.0.0") : version;
    return config;
}

QString LocalStorage::sanitizeDeviceName(const QString &deviceName)
{
    // Fold diacritics: decompose, then drop the combining marks. Letters whose stroke does not
    // decompose keep their base letter too, so "Bjørn" stays "Bjorn" rather than losing a letter.
    QString decomposed = deviceName.normalized(QString::NormalizationForm_D);
    static const QStringView stroked(u"øØłŁđĐħĦŧŦ"), bases(u"oOlLdDhHtT");
    for (QChar &c : decomposed) {
        if (const qsizetype i = stroked.indexOf(c); i >= 0)
            c = bases.at(i);
    }
    static const QStringView allowedPunctuation(u"!$&'()*+,-./:;=?@_~");
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        const char16_t u = c.unicode();
        const bool alnum = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (alnum || allowedPunctuation.contains(c))
            out.append(c);
    }
    return out.isEmpty() ? QStringLiteral("apple-device") : out;
}

} // namespace lirra
