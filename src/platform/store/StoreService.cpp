#include "StoreService.h"

#include <QLoggingCategory>
#include <exception>

namespace {
// File-local: the offline store has a category of the same name.
Q_LOGGING_CATEGORY(lcStore, "lirra.StoreService")
} // namespace

namespace lirra {

const QSet<QString> &StoreService::donationProductIDs()
{
    static const QSet<QString> ids = {
        QStringLiteral("com.orvane_works.lirra_player.donation_1"),
        QStringLiteral("com.orvane_works.lirra_player.donation_2"),
        QStringLiteral("com.orvane_works.lirra_player.donation_3"),
    };
    return ids;
}

QCoro::Task<QList<StoreTransaction>> StoreService::transactionHistory()
{
    co_return QList<StoreTransaction>{};
}

QCoro::Task<QList<StoreProduct>> StoreService::products(QStringList ids)
{
    qCDebug(lcStore, "no store on this platform: %lld product(s) asked, none offered",
            static_cast<long long>(ids.size()));
    co_return QList<StoreProduct>{};
}

void StoreService::requestReview()
{
    qCInfo(lcStore, "review request: no store on this platform, nothing shown");
}

QCoro::Task<void> StoreService::restoreDonationState(std::shared_ptr<DonationFlags> flags)
{
    if (!flags || flags->donationStateRestored())
        co_return;
    flags->setDonationStateRestored(true);
    QList<StoreTransaction> history;
    try {
        history = co_await transactionHistory();
    } catch (const std::exception &e) {
        qCWarning(lcStore, "purchase history could not be read: %s", e.what());
        co_return;
    }
    for (const auto &t : history) {
        if (!t.verified)
            continue;
        if (donationProductIDs().contains(t.productID)) {
            flags->setHasDonated(true);
            co_return;
        }
    }
}

} // namespace lirra
