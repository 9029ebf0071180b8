// The JSON codec with the server's and the store's records: whatever decodes must encode, and
// what it encodes to must decode to the same value again.

#include "FuzzSupport.h"

#include "api/AccountRecords.h"
#include "api/ItemRecords.h"
#include "api/Json.h"
#include "api/LocalStorage.h"
#include "api/ReportRecords.h"
#include "model/DownloadRecords.h"
#include "model/SettingsValues.h"

using namespace lirra;

namespace {

template <typename T>
void roundTrip(const QByteArray &data)
{
    T value;
    try {
        value = json::decode<T>(data);
    } catch (const json::JsonError &) {
        return;
    }
    QByteArray once;
    try {
        once = json::encode(value);
    } catch (const json::JsonError &e) {
        lirra::fuzz::ruleBroken("a decoded value encodes", e.message().toUtf8());
    }
    QByteArray twice;
    try {
        twice = json::encode(json::decode<T>(once));
    } catch (const json::JsonError &e) {
        lirra::fuzz::ruleBroken("an encoded value decodes", once + "\n" + e.message().toUtf8());
    }
    LIRRA_FUZZ_RULE(once == twice, "decode(encode(x)) gives x", once + "\n" + twice);
}

using RoundTrip = void (*)(const QByteArray &);
constexpr RoundTrip kTypes[] = {
    &roundTrip<BaseItemDtoQueryResult>,
    &roundTrip<BaseItemDto>,
    &roundTrip<User>,
    &roundTrip<AuthenticationResult>,
    &roundTrip<QuickConnectResult>,
    &roundTrip<PublicSystemInfo>,
    &roundTrip<LyricDto>,
    &roundTrip<PlaylistDto>,
    &roundTrip<PlaybackStopInfo>,
    &roundTrip<DownloadMetadataIndex>,
    &roundTrip<DownloadedTrack>,
    &roundTrip<DownloadedPlaylist>,
    &roundTrip<LocalStorage::LoginConfig>,
    &roundTrip<LocalStorage::ActiveLogin>,
    &roundTrip<QList<CompactMiddleTab>>,
    &roundTrip<VolumeNormalizationBoost>,
    &roundTrip<float>,
    &roundTrip<double>,
    &roundTrip<int>,
    &roundTrip<QDateTime>,
};

} // namespace

LIRRA_FUZZ_APPLICATION

// The first byte picks the record type; the rest is the document.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    constexpr size_t count = sizeof(kTypes) / sizeof(kTypes[0]);
    kTypes[data[0] % count](lirra::fuzz::bytes(data + 1, size - 1));
    return 0;
}
