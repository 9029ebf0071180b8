// The saved logins: whatever the stored value holds, each entry is either read or kept as
// unreadable, and a rewrite of what was read loses nothing.

#include "FuzzSupport.h"

#include "api/Json.h"
#include "api/LocalStorage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace lirra;

namespace {

QByteArray encodedLogins(const LocalStorage::SavedLogins &saved)
{
    return json::encode(saved.logins) + "\n" + QJsonDocument(saved.unreadable).toJson(QJsonDocument::Compact);
}

} // namespace

LIRRA_FUZZ_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir home;
    static LocalStorage storage(home.filePath(QStringLiteral("settings.conf")));
    const QByteArray stored = lirra::fuzz::bytes(data, size);
    storage.setData(LocalStorage::loginConfigsKey, stored);

    const LocalStorage::SavedLogins first = storage.loginConfigs();
    if (first.readFailed) {
        LIRRA_FUZZ_RULE(first.logins.isEmpty() && first.unreadable.isEmpty(), "an unreadable value yields nothing", stored);
        LIRRA_FUZZ_RULE(storage.data(LocalStorage::loginConfigsKey) == stored, "an unreadable value stays as stored", stored);
        return 0;
    }
    const QJsonArray array = json::parse(stored).toArray();
    LIRRA_FUZZ_RULE(first.logins.size() + first.unreadable.size() == array.size(), "every entry is read or kept", stored);
    for (const LocalStorage::LoginConfig &login : first.logins)
        LIRRA_FUZZ_RULE(!login.serverURL.isNull() && !login.user.Id.isNull(), "a read login has its identity", stored);

    storage.setLoginConfigs(first.logins, first.unreadable);
    const LocalStorage::SavedLogins second = storage.loginConfigs();
    LIRRA_FUZZ_RULE(!second.readFailed, "a rewritten value reads", stored);
    LIRRA_FUZZ_RULE(encodedLogins(second) == encodedLogins(first), "a rewrite loses nothing", encodedLogins(first));
    return 0;
}
