#include "PersistedPlaybackState.h"

namespace lirra {

const json::Fields<PersistedPlaybackState> &PersistedPlaybackState::jsonFields()
{
    static const json::Fields<PersistedPlaybackState> f{{"tracks", &PersistedPlaybackState::tracks},
                                                        {"index", &PersistedPlaybackState::index},
                                                        {"positionSeconds", &PersistedPlaybackState::positionSeconds}};
    return f;
}

} // namespace lirra
