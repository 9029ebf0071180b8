#pragma once

// For the tests that start the real binary (LIRRA_TEST_DEVICE_PICKER=1): the output-device
// pickers of the running window, readable and usable without clicking. Each time the rows of a
// picker change it prints them on standard error, one line:
//   lirra-device-picker <picker's objectName>: <name>\t<id>|<name>\t<id>|...
// (the first row is the system default), and a line on standard input that names a row's id
// chooses that row in the first picker, as a click on it would; the outcome is printed as
// "lirra-device-picker: chose <id>" or "lirra-device-picker: could not choose <id>". Without
// the variable nothing of this is made.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QSocketNotifier;

namespace lirra {

class OutputDevicePickerModel;

class DevicePickerProbe : public QObject
{
    Q_OBJECT

public:
    // Made only when the environment asks for it; it lives as long as `parent`.
    static void installIfAsked(QObject *parent);

private:
    explicit DevicePickerProbe(QObject *parent);
    void findPickers();
    void print(OutputDevicePickerModel *picker) const;
    void readChoice();

    QList<QPointer<OutputDevicePickerModel>> m_pickers;
    QTimer m_scan;
    QSocketNotifier *m_input;
};

} // namespace lirra
