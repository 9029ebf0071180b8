#include "CustomHeadersPageViewModel.h"

#include <QPointer>

namespace lirra {

namespace {
QString trimmed(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && (text[begin] == QLatin1Char(' ') || text[begin] == QLatin1Char('\t')))
        ++begin;
    while (end > begin && (text[end - 1] == QLatin1Char(' ') || text[end - 1] == QLatin1Char('\t')))
        --end;
    return text.mid(begin, end - begin);
}
} // namespace

CustomHeadersPageViewModel::CustomHeadersPageViewModel(QObject *parent)
    : QObject(parent)
{
}

void CustomHeadersPageViewModel::setServerURLText(const QString &url)
{
    const QUrl parsed(url);
    if (parsed == m_url)
        return;
    m_url = parsed;
    m_headers = CustomHeaders::serverKey(m_url).isEmpty() ? QList<CustomHeaders::Header>{} : CustomHeaders::headers(m_url);
    m_lastStored = storableHeaders();
    setErrorMessage(QString());
    Q_EMIT serverURLChanged();
    Q_EMIT rowsChanged();
}

CustomHeadersPageViewModel::RowState CustomHeadersPageViewModel::stateOf(const CustomHeaders::Header &header)
{
    const QString name = trimmed(header.name);
    const QString value = trimmed(header.value);
    if (name.isEmpty() && value.isEmpty())
        return RowState::empty;
    return CustomHeaders::isSendable(name, value) ? RowState::valid : RowState::invalid;
}

QList<CustomHeaders::Header> CustomHeadersPageViewModel::storableHeaders() const
{
    QList<CustomHeaders::Header> list;
    for (const auto &header : m_headers)
        if (stateOf(header) == RowState::valid)
            list.append(header);
    return list;
}

QVariantList CustomHeadersPageViewModel::rows() const
{
    QVariantList list;
    for (const auto &header : m_headers) {
        const RowState state = stateOf(header);
        list.append(QVariantMap{
            {QStringLiteral("id"), header.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("name"), header.name},
            {QStringLiteral("value"), header.value},
            {QStringLiteral("state"), state == RowState::empty ? QStringLiteral("empty")
                                      : state == RowState::valid ? QStringLiteral("valid")
                                                                 : QStringLiteral("invalid")},
        });
    }
    return list;
}

void CustomHeadersPageViewModel::addHeader()
{
    m_headers.append(CustomHeaders::Header{});
    Q_EMIT rowsChanged();
}

void CustomHeadersPageViewModel::setName(int row, const QString &name)
{
    if (row < 0 || row >= m_headers.size() || m_headers[row].name == name)
        return;
    m_headers[row].name = name;
    changed();
}

void CustomHeadersPageViewModel::setValue(int row, const QString &value)
{
    if (row < 0 || row >= m_headers.size() || m_headers[row].value == value)
        return;
    m_headers[row].value = value;
    changed();
}

void CustomHeadersPageViewModel::removeHeader(int row)
{
    if (row < 0 || row >= m_headers.size())
        return;
    m_headers.removeAt(row);
    changed();
}

void CustomHeadersPageViewModel::changed()
{
    Q_EMIT rowsChanged();
    auto task = store();
    Q_UNUSED(task);
}

QCoro::Task<void> CustomHeadersPageViewModel::store()
{
    QPointer<CustomHeadersPageViewModel> self(this);
    const QList<CustomHeaders::Header> list = storableHeaders();
    if (list == m_lastStored || CustomHeaders::serverKey(m_url).isEmpty())
        co_return;
    m_lastStored = list;
    try {
        co_await CustomHeaders::setHeaders(list, m_url);
        if (self)
            setErrorMessage(QString());
    } catch (const lirra::Error &e) {
        if (self)
            setErrorMessage(e.message());
    }
}

void CustomHeadersPageViewModel::setErrorMessage(const QString &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

} // namespace lirra
