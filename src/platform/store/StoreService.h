#pragma once

// The app-store layer. This platform has no store: the history holds no purchases, no product
// is offered and a review request goes nowhere. Callers still go through it so that the
// donation restore and the review request keep one road.

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace lirra {

struct StoreTransaction {
    QString productID;
    bool verified = false;
};

struct StoreProduct {
    QString id;
    QString displayName;
    QString displayPrice;
};

// The two stored flags of the donation restore ("donationStateRestored", "hasDonated"); the
// application implements them on its user defaults.
class DonationFlags
{
public:
    virtual ~DonationFlags() = default;
    virtual bool donationStateRestored() const = 0;
    virtual void setDonationStateRestored(bool value) = 0;
    virtual void setHasDonated(bool value) = 0;
};

class StoreService
{
public:
    virtual ~StoreService() = default;

    // "com.orvane_works.lirra_player.donation_1" .. "_3".
    static const QSet<QString> &donationProductIDs();

    // Every transaction the store knows for this user, oldest first. None here.
    virtual QCoro::Task<QList<StoreTransaction>> transactionHistory();
    // The products for the given ids that the store offers. None here. The ids are taken by
    // value: a store that answers later must not hold a reference to the caller's list.
    virtual QCoro::Task<QList<StoreProduct>> products(QStringList ids);
    // Asks the store to show its review prompt. Nothing to show here: logged only.
    virtual void requestReview();

    // Once per installation: marks the restore as done before reading anything, then sets
    // "hasDonated" when the history holds a verified donation purchase. A failure while reading
    // leaves "hasDonated" as it was. The task keeps `flags` alive; the store itself is not used
    // after the history is asked for, so the caller may drop it meanwhile.
    QCoro::Task<void> restoreDonationState(std::shared_ptr<DonationFlags> flags);
};

} // namespace lirra
