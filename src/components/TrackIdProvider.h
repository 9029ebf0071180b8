#pragma once

// Something that can name the tracks of one of its items when the add-to-playlist sheet needs
// them (a tile list fetches an album's tracks only when the user picks a target). The task must
// not need the provider once it has started.

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

namespace lirra {

class TrackIdProvider
{
public:
    virtual ~TrackIdProvider() = default;
    virtual QCoro::Task<QStringList> trackIdsFor(QString itemId) = 0;
};

} // namespace lirra

#define LirraTrackIdProvider_iid "lirra.TrackIdProvider"
Q_DECLARE_INTERFACE(lirra::TrackIdProvider, LirraTrackIdProvider_iid)
