#include "DevicePickerProbe.h"

#include "AppShell.h"

#include "nowplaying/OutputDevicePickerModel.h"

#include <QSocketNotifier>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace lirra {

void DevicePickerProbe::installIfAsked(AppShell *shell)
{
    if (qEnvironmentVariableIntValue("LIRRA_TEST_DEVICE_PICKER") == 1)
        new DevicePickerProbe(shell);
}

DevicePickerProbe::DevicePickerProbe(AppShell *shell)
    : QObject(shell), m_shell(shell), m_picker(new OutputDevicePickerModel(this)),
      m_input(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    const auto follow = [this] { m_picker->setUserContextObject(m_shell->userContextObject()); };
    connect(shell, &AppShell::userContextChanged, this, follow);
    connect(m_picker, &QAbstractItemModel::modelReset, this, &DevicePickerProbe::print);
    connect(m_picker, &OutputDevicePickerModel::selectionChanged, this, &DevicePickerProbe::print);
    connect(m_input, &QSocketNotifier::activated, this, &DevicePickerProbe::readChoice);
    follow();
}

void DevicePickerProbe::print() const
{
    QStringList rows;
    for (int row = 0; row < m_picker->rowCount(); ++row) {
        const QModelIndex index = m_picker->index(row);
        rows.append(index.data(OutputDevicePickerModel::NameRole).toString() + QLatin1Char('\t')
                    + index.data(OutputDevicePickerModel::DeviceIdRole).toString());
    }
    std::fprintf(stderr, "lirra-device-picker: %s\n", qUtf8Printable(rows.join(QLatin1Char('|'))));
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
        const bool chosen = m_picker->choose(id);
        std::fprintf(stderr, "lirra-device-picker: %s %s\n", chosen ? "chose" : "could not choose", qUtf8Printable(id));
        std::fflush(stderr);
    }
}

} // namespace lirra
