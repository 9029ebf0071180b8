// The stream playlist parser: any body gives a playlist, and a playlist that is not marked as
// naming another origin holds only addresses on the playlist's own server.

#include "FuzzSupport.h"

#include "downloads/StreamPlaylist.h"

using namespace lirra;
using lirra::downloads::isSameOrigin;

LIRRA_FUZZ_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QUrl base(QStringLiteral("http://media.test:8096/Audio/abc/main.m3u8?ApiKey=t"));
    const QByteArray body = lirra::fuzz::bytes(data, size);
    const downloads::StreamPlaylist p = downloads::parseStreamPlaylist(body, base);
    LIRRA_FUZZ_RULE(p.segments.size() <= body.count('\n') + 1, "one segment at most per line", body);
    if (p.foreignOrigin)
        return 0;
    const auto onServer = [&](const QUrl &url) { return url.isValid() && isSameOrigin(url, base); };
    for (const QUrl &segment : p.segments)
        LIRRA_FUZZ_RULE(onServer(segment), "segments stay on the server", segment.toEncoded());
    if (p.init)
        LIRRA_FUZZ_RULE(onServer(*p.init), "the init segment stays on the server", p.init->toEncoded());
    if (p.variant)
        LIRRA_FUZZ_RULE(onServer(*p.variant), "the variant stays on the server", p.variant->toEncoded());
    return 0;
}
