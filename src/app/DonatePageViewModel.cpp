#include "DonatePageViewModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#ifndef LIRRA_DONATION_WALLET
#error "LIRRA_DONATION_WALLET must be set by the build"
#endif

namespace lirra {

QString DonatePageViewModel::walletAddress()
{
    return QStringLiteral(LIRRA_DONATION_WALLET);
}

void DonatePageViewModel::copyAddress()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        auto *data = new QMimeData;
        data->setText(walletAddress());
        clipboard->setMimeData(data);
    }
    if (!m_copied) {
        m_copied = true;
        Q_EMIT copiedChanged();
    }
}

} // namespace lirra
