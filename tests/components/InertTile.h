#pragma once

// A tile that can do nothing and has no artwork: the tests of the component folder derive the
// tile they need from it, overriding only what they look at.

#include "model/ItemViewData.h"

#include <QCoroTask>

namespace lirra::test {

struct InertTile : ItemViewData {
    QString subtitle() const override { return {}; }
    bool canShuffle() const override { return false; }
    bool canDownload() const override { return false; }
    bool canRemoveDownload() const override { return false; }
    bool canAddToPlaylist() const override { return false; }
    std::optional<QUrl> imageURL(const JellyfinClient &, int) const override { return std::nullopt; }
    void play(UserContext &) const override {}
    void shuffle(UserContext &) const override {}
    void playNext(UserContext &) const override {}
    void playLater(UserContext &) const override {}
    void download(UserContext &) const override {}
    void removeDownload(UserContext &) const override {}
    void didFavorite(UserContext &) const override {}
    QCoro::Task<QStringList> getTrackIds(UserContext &) const override { co_return {}; }
};

} // namespace lirra::test
