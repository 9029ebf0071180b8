#include "DevicePickerProbe.h"

#include "nowplaying/OutputDevicePickerModel.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace lirra {

void DevicePickerProbe::installIfAsked(QObject *parent)
{
    if (qEnvironmentVariableIntValue("LIRRA_TEST_DEVICE_PICKER") == 1)
        new DevicePickerProbe(parent);
}

DevicePickerProbe::DevicePickerProbe(QObject *parent)
    : QObject(parent), m_input(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    // The pickers come and go with the pages that hold them.
    m_scan.setInterval(200);
    connect(&m_scan, &QTimer::timeout, this, &DevicePickerProbe::findPickers);
    m_scan.start();
    connect(m_input, &QSocketNotifier::activated, this, &DevicePickerProbe::readChoice);
}

void DevicePickerProbe::findPickers()
{
    m_pickers.removeAll(QPointer<OutputDevicePickerModel>());
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (!quick)
            continue;
        for (OutputDevicePickerModel *picker : quick->findChildren<OutputDevicePickerModel *>()) {
            if (m_pickers.contains(QPointer<OutputDevicePickerModel>(picker)))
                continue;
            m_pickers.append(picker);
            connect(picker, &QAbstractItemModel::modelReset, this, [this, picker] { print(picker); });
            connect(picker, &OutputDevicePickerModel::selectionChanged, this, [this, picker] { print(picker); });
            print(picker);
        }
    }
}

void DevicePickerProbe::print(OutputDevicePickerModel *picker) const
{
    QStringList rows;
    for (int row = 0; row < picker->rowCount(); ++row) {
        const QModelIndex index = picker->index(row);
        rows.append(index.data(OutputDevicePickerModel::NameRole).toString() + QLatin1Char('\t')
                    + index.data(OutputDevicePickerModel::DeviceIdRole).toString());
    }
    const QString name = picker->parent() ? picker->parent()->objectName() : QString();
    std::fprintf(stderr, "lirra-device-picker %s: %s\n", qUtf8Printable(name), qUtf8Printable(rows.join(QLatin1Char('|'))));
    std::fflush(stderr);
}

void DevicePickerProbe::readChoice()
{
    char buffer[512];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof(buffer));
    if (n <= 0) {
        m_input->setEnabled(false); // the other end closed
        return;
    }
    for (const QString &line : QString::fromUtf8(buffer, int(n)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString id = line.trimmed();
        const bool chosen = !m_pickers.isEmpty() && m_pickers.first() && m_pickers.first()->choose(id);
        std::fprintf(stderr, "lirra-device-picker: %s %s\n", chosen ? "chose" : "could not choose", qUtf8Printable(id));
        std::fflush(stderr);
    }
}

} // namespace lirra
