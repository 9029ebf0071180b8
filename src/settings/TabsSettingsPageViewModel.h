#pragma once

// The compact layout's tab chooser: which of the seven middle tabs are on, in the stored order
// of "compactMiddleTabs". Turning a tab on appends it only while fewer than three are on and it
// is not on yet; turning it off removes it. It is the only writer of that setting.

#include "model/SettingsValues.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class StoredSettings;

class TabsSettingsPageViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::StoredSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    // [{tab, label, enabled, canEnable}] for every tab in declaration order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

public:
    static constexpr int maxEnabledTabs = 3;

    explicit TabsSettingsPageViewModel(QObject *parent = nullptr);

    StoredSettings *settings() const { return m_settings; }
    void setSettings(StoredSettings *settings);
    QVariantList rows() const;

    // `tab`: a tab's raw value ("albums"); an unknown name does nothing.
    Q_INVOKABLE void setTabEnabled(const QString &tab, bool enabled);

    // The selection after turning `tab` on or off.
    static CompactMiddleTabsSelection setTabEnabled(CompactMiddleTabsSelection selection, CompactMiddleTab tab, bool enabled);

Q_SIGNALS:
    void settingsChanged();
    void rowsChanged();

private:
    QPointer<StoredSettings> m_settings;
};

} // namespace lirra
