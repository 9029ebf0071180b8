// Custom headers: the stored item decodes and encodes back to the same lists, and whatever the
// lists hold, a request gets only headers that are safe on the wire, from its own server's list.

#include "FuzzSupport.h"

#include "api/CustomHeaders.h"
#include "api/Json.h"

using namespace lirra;

namespace {

bool isToken(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool alnum = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (!alnum && !QStringView(u"!#$%&'*+-.^_`|~").contains(c))
            return false;
    }
    return true;
}

bool isWireValue(const QString &value)
{
    for (QChar c : value) {
        if ((c.unicode() < 0x20 && c != u'\t') || (c.unicode() >= 0x7f && c.unicode() <= 0x9f))
            return false;
    }
    return !value.startsWith(u' ') && !value.startsWith(u'\t') && !value.endsWith(u' ') && !value.endsWith(u'\t');
}

} // namespace

LIRRA_FUZZ_APPLICATION

// Input: a request address on the first line, then the stored item's JSON.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = lirra::fuzz::bytes(data, size);
    const qsizetype newline = input.indexOf('\n');
    const QUrl url(QString::fromUtf8(newline < 0 ? input : input.left(newline)));
    const QByteArray item = newline < 0 ? QByteArray() : input.mid(newline + 1);

    CustomHeaders::Lists lists;
    try {
        lists = CustomHeaders::decodeLists(item);
    } catch (const json::JsonError &) {
        return 0;
    }
    const QByteArray encoded = CustomHeaders::encodeLists(lists);
    CustomHeaders::Lists again;
    try {
        again = CustomHeaders::decodeLists(encoded);
    } catch (const json::JsonError &e) {
        lirra::fuzz::ruleBroken("the encoded item decodes", encoded + "\n" + e.message().toUtf8());
    }
    LIRRA_FUZZ_RULE(again == lists, "the stored item round-trips", encoded);

    const QString key = CustomHeaders::serverKey(url);
    const QMap<QString, QString> sent = CustomHeaders::resolvedHeaders(lists, url);
    if (key.isEmpty())
        LIRRA_FUZZ_RULE(sent.isEmpty(), "an address without a server key gets no headers", url.toEncoded());
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
        LIRRA_FUZZ_RULE(isToken(it.key()), "a sent name is an HTTP token", it.key().toUtf8());
        LIRRA_FUZZ_RULE(isWireValue(it.value()), "a sent value has no control characters", it.value().toUtf8());
        // The header comes from a list whose key is this server's, or a "/"-bounded start of it.
        bool fromOwnList = false;
        for (auto l = lists.constBegin(); l != lists.constEnd() && !fromOwnList; ++l) {
            const bool covers = key == l.key() || (key.startsWith(l.key()) && key.at(l.key().size()) == u'/');
            if (!covers || l.key().isEmpty())
                continue;
            for (const CustomHeaders::Header &h : l.value())
                fromOwnList = fromOwnList || h.name.trimmed() == it.key() || h.name.contains(it.key());
        }
        LIRRA_FUZZ_RULE(fromOwnList, "a sent header comes from the server's own list", url.toEncoded());
    }
    return 0;
}
