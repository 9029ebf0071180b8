#pragma once

// Small helpers for the views: time texts, grid columns, the ordering of optional values, the
// stock artwork of "HIDE_IMAGE" and shortcut texts.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class Utils : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Utils(QObject *parent = nullptr);

    // lirra::formatTime for QML.
    Q_INVOKABLE QString formatTime(double seconds) const;

    // The grid's column descriptions: a list of {kind: "flexible"|"adaptive", minimum,
    // maximum (absent: unbounded), spacing (absent: default)}.
    Q_INVOKABLE QVariantList gridColumns(bool narrow) const;
    // {columns, itemWidth, spacing} for a grid of the given width.
    Q_INVOKABLE QVariantMap gridMetrics(bool narrow, double availableWidth) const;

    // Ordering with absent values (undefined or null) first: -1, 0 or 1.
    Q_INVOKABLE int compareOptional(const QVariant &left, const QVariant &right) const;

    // True when the environment variable "HIDE_IMAGE" is "1"; read on every call.
    Q_INVOKABLE bool hideImages() const;
    // One of the thirteen stock album images, drawn at random on every call.
    Q_INVOKABLE QUrl mockedAlbumImageUrl() const;

    // A menu entry's shortcut as the desktop writes it ("Ctrl+,", "F11"): a key-sequence text
    // or a QKeySequence::StandardKey number; empty for none.
    Q_INVOKABLE QString shortcutText(const QVariant &shortcut) const;

    static QString mockedAlbumImageBase();

    // One bar of the playing mark at `time` seconds: it swings from minHeight to maxHeight and
    // back along a sine once every 0.8 seconds, shifted by `phase` (a fraction of the period).
    Q_INVOKABLE double playingBarHeight(double minHeight, double maxHeight, double phase, double time) const;
    // The playing marks' clock: seconds since 1 January 2001 UTC, read now, so every mark on
    // screen moves in step.
    Q_INVOKABLE double animationClock() const;
};

} // namespace lirra
