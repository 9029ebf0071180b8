#pragma once

// For the tests that start the real binary (LIRRA_TEST_DEVICE_PICKER=1): the output-device
// picker of the running session, readable and usable without the window. Each time its rows
// change it prints them on standard error, one line:
//   lirra-device-picker: <name>\t<id>|<name>\t<id>|...   (the first row is the system default)
// and a line on standard input that names a row's id chooses that row, as a click on it would;
// the outcome is printed as "lirra-device-picker: chose <id>" or "... could not choose <id>".
// Without the variable nothing of this is made.

#include <QObject>

class QSocketNotifier;

namespace lirra {

class AppShell;
class OutputDevicePickerModel;

class DevicePickerProbe : public QObject
{
    Q_OBJECT

public:
    // Made only when the environment asks for it; the probe lives as long as the shell.
    static void installIfAsked(AppShell *shell);

private:
    explicit DevicePickerProbe(AppShell *shell);
    void print() const;
    void readChoice();

    AppShell *m_shell;
    OutputDevicePickerModel *m_picker;
    QSocketNotifier *m_input;
};

} // namespace lirra
