#include "DownloadStatusPublisher.h"

#include "api/LirraError.h"

#include <QCoreApplication>
#include <QThread>

namespace lirra {

namespace {
const int statusType = qRegisterMetaType<lirra::DownloadStatus>();
}

DownloadStatus DownloadStatus::failed(std::exception_ptr error)
{
    DownloadStatus s(Kind::failed);
    s.m_error = std::move(error);
    return s;
}

QString DownloadStatus::errorMessage() const
{
    if (!m_error)
        return {};
    return errorText(m_error, QCoreApplication::translate("DownloadStatus", "The download failed."));
}

DownloadStatusPublisher::DownloadStatusPublisher(QObject *parent) : QObject(parent)
{
    Q_UNUSED(statusType);
    // Delivery is on the main thread, wherever the store made its publisher.
    if (!parent && QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
}

void DownloadStatusPublisher::publish(const QString &trackId, const DownloadStatus &status)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        Q_EMIT statusPublished(trackId, status);
        return;
    }
    // Events posted from one thread to one receiver run in posting order. A pair still queued
    // when the publisher goes away is dropped with it.
    QMetaObject::invokeMethod(
        this, [this, trackId, status] { Q_EMIT statusPublished(trackId, status); }, Qt::QueuedConnection);
}

} // namespace lirra
