#pragma once

#include <QMetaType>
#include <QString>
#include <exception>

namespace lirra {

// The download state of one track. `failed` carries the error of the last attempt (or of a
// missing file). No equality: consumers look at the kind.
class DownloadStatus
{
public:
    enum class Kind { failed, notStarted, downloadingMetadata, downloadingArtwork, downloadingTrack, completed };

    DownloadStatus() = default; // notStarted
    static DownloadStatus failed(std::exception_ptr error);
    static DownloadStatus notStarted() { return DownloadStatus(Kind::notStarted); }
    static DownloadStatus downloadingMetadata() { return DownloadStatus(Kind::downloadingMetadata); }
    static DownloadStatus downloadingArtwork() { return DownloadStatus(Kind::downloadingArtwork); }
    static DownloadStatus downloadingTrack() { return DownloadStatus(Kind::downloadingTrack); }
    static DownloadStatus completed() { return DownloadStatus(Kind::completed); }

    Kind kind() const { return m_kind; }
    bool isDownloading() const
    {
        return m_kind == Kind::downloadingMetadata || m_kind == Kind::downloadingArtwork || m_kind == Kind::downloadingTrack;
    }
    // The error of `failed` (null otherwise); rethrow it to match on its type.
    std::exception_ptr error() const { return m_error; }
    // The user-facing text of that error: a lirra::Error's message, else a generic text.
    QString errorMessage() const;

private:
    explicit DownloadStatus(Kind kind) : m_kind(kind) {}

    Kind m_kind = Kind::notStarted;
    std::exception_ptr m_error;
};

} // namespace lirra

Q_DECLARE_METATYPE(lirra::DownloadStatus)
