#pragma once

#include "ClientConfiguration.h"
#include "ItemRecords.h"
#include "Json.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class QSettings;

namespace lirra {

// Typed access to the small values kept in the user settings (QSettings, native format). The
// LocalStorage values are stored as their JSON bytes; the stored settings (the values the
// settings window binds) in the settings file's own forms: a Boolean as a Boolean, a text as
// text, an integer as an integer. A read that finds nothing usable gives the caller's default.
// Keys are stored with "%" and "/" escaped, so any key text (a "/" would otherwise open a
// QSettings group) round-trips exactly. Instances hold no state of their own: any number of them
// over the same file see the same values.
class LocalStorage
{
public:
    // One saved login. Identity in lists: serverURL + "_" + user.Id.
    struct LoginConfig {
        QString serverURL; // absolute text of the URL signed in to
        QString libraryId;
        User user;

        QString id() const { return serverURL + QLatin1Char('_') + user.Id; }
        static const json::Fields<LoginConfig> &jsonFields();
    };

    // Which saved login is in use.
    struct ActiveLogin {
        QString serverURL;
        QString userId;

        friend bool operator==(const ActiveLogin &, const ActiveLogin &) = default;
        static const json::Fields<ActiveLogin> &jsonFields();
    };

    enum class LoopMode { off = 0, playlist = 1, single = 2 };
    enum class ShuffleMode { off = 0, on = 1 };

    // "loginConfigs" as read element by element: one bad entry never hides the others.
    struct SavedLogins {
        QList<LoginConfig> logins; // the entries that decode, in stored order
        QJsonArray unreadable;     // entries that do not decode, kept so a rewrite does not lose them
        bool readFailed = false;   // a value is stored but is not a JSON array: it must not be rewritten
    };

    static inline const QString loginConfigsKey = QStringLiteral("loginConfigs");
    static inline const QString activeLoginKey = QStringLiteral("activeLogin");
    static inline const QString clientUUIDKey = QStringLiteral("clientUUID");
    static inline const QString volumeKey = QStringLiteral("playback.volume");
    static inline const QString loopModeKey = QStringLiteral("loopMode");
    static inline const QString shuffleModeKey = QStringLiteral("shuffleMode");
    static inline const QString songsListenedKey = QStringLiteral("songsListened");
    static inline const QString hasRequestedReviewKey = QStringLiteral("hasRequestedReview");
    // The names of the libraries signed in to, by library id, for showing while offline.
    static inline const QString libraryNamesKey = QStringLiteral("libraryNames");

    // Over the application's standard settings (QSettings() with the application's names).
    LocalStorage();
    // Over a settings file in native format (tests use one in the temporary home).
    explicit LocalStorage(const QString &settingsFile);
    ~LocalStorage();
    LocalStorage(const LocalStorage &) = delete;
    LocalStorage &operator=(const LocalStorage &) = delete;

    // The stored JSON bytes of `key`, or nothing when the key is missing or holds another kind of
    // value than bytes.
    std::optional<QByteArray> data(const QString &key) const;
    // Stores raw JSON bytes (callers normally use set).
    void setData(const QString &key, const QByteArray &bytes);
    bool contains(const QString &key) const;
    void remove(const QString &key);

    // The decoded value, or nothing when the key is missing, not bytes, or does not decode.
    template <typename T>
    std::optional<T> get(const QString &key) const
    {
        const auto bytes = data(key);
        if (!bytes)
            return std::nullopt;
        try {
            return json::decode<T>(*bytes);
        } catch (const json::JsonError &) {
            return std::nullopt;
        }
    }
    template <typename T>
    T get(const QString &key, T defaultValue) const
    {
        auto v = get<T>(key);
        return v ? std::move(*v) : std::move(defaultValue);
    }
    // Throws json::JsonError, before anything is stored, when the value cannot be encoded (for
    // instance a non-finite number); the key then keeps its previous value.
    template <typename T>
    void set(const QString &key, const T &value)
    {
        setData(key, json::encode(value));
    }

    // ---- stored settings, in the settings file's own forms ----------------------------------
    // Nothing when the key is missing or holds something else. Earlier builds stored these as
    // JSON bytes too; such a value is still read (the next write stores the plain form).
    std::optional<bool> settingBool(const QString &key) const;
    std::optional<QString> settingText(const QString &key) const;
    std::optional<qint64> settingInteger(const QString &key) const;
    void setSettingBool(const QString &key, bool value);
    void setSettingText(const QString &key, const QString &value);
    void setSettingInteger(const QString &key, qint64 value);

    // Saved logins (default: none).
    SavedLogins loginConfigs() const;
    // Writes the list, followed by any unreadable entries to keep.
    void setLoginConfigs(const QList<LoginConfig> &logins, const QJsonArray &keepUnreadable = {});

    std::optional<ActiveLogin> activeLogin() const;
    void setActiveLogin(const ActiveLogin &login);
    void removeActiveLogin();

    std::optional<QString> clientUUID() const;
    void setClientUUID(const QString &uuid);

    float volume() const; // 0.5 when unset
    void setVolume(float volume); // throws json::JsonError when not finite
    LoopMode loopMode() const; // off when unset
    void setLoopMode(LoopMode mode);
    ShuffleMode shuffleMode() const; // off when unset
    void setShuffleMode(ShuffleMode mode);
    qint64 songsListened() const; // 0 when unset
    void setSongsListened(qint64 count);
    bool hasRequestedReview() const; // false when unset
    void setHasRequestedReview(bool requested);
    // The name last seen for a library; nothing when it was never seen.
    std::optional<QString> libraryName(const QString &libraryId) const;
    void setLibraryName(const QString &libraryId, const QString &name);

    // "playbackState." + base64 of the URL's absolute text (UTF-8) + "." + userId.
    static QString playbackStateKey(const QUrl &serverURL, const QString &userId);

    // The connection identity of a client for `serverURL`: the URL without one trailing "/",
    // client "Lirra Player", the sanitised device name, the stored "clientUUID" (a new upper-case
    // UUID is stored first when there is none) and the application version ("0.0.0" when unset).
    static ClientConfiguration makeClientConfiguration(const QUrl &serverURL, const QString &deviceName,
                                                       LocalStorage &storage);
    ClientConfiguration makeClientConfiguration(const QUrl &serverURL, const QString &deviceName)
    {
        return makeClientConfiguration(serverURL, deviceName, *this);
    }
    // The device name without diacritics, reduced to characters a URL query allows unescaped
    // (no space, quote, percent sign or brackets); "apple-device" when nothing remains.
    static QString sanitizeDeviceName(const QString &deviceName);

    // The settings file in use (for diagnostics and tests).
    QString fileName() const;

private:
    static QString storedKey(const QString &key);
    std::unique_ptr<QSettings> m_settings;
};

} // namespace lirra

template <>
struct lirra::json::EnumTable<lirra::LocalStorage::LoopMode> {
    using E = lirra::LocalStorage::LoopMode;
    static constexpr std::array values{
        std::pair{E::off, std::string_view("off")},
        std::pair{E::playlist, std::string_view("playlist")},
        std::pair{E::single, std::string_view("single")},
    };
};

template <>
struct lirra::json::EnumTable<lirra::LocalStorage::ShuffleMode> {
    using E = lirra::LocalStorage::ShuffleMode;
    static constexpr std::array values{
        std::pair{E::off, std::string_view("off")},
        std::pair{E::on, std::string_view("on")},
    };
};
