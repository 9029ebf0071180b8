#include "TabsSettingsPageViewModel.h"

#include "model/SortKeys.h"
#include "session/StoredSettings.h"

namespace lirra {

TabsSettingsPageViewModel::TabsSettingsPageViewModel(QObject *parent) : QObject(parent) {}

void TabsSettingsPageViewModel::setSettings(StoredSettings *settings)
{
    if (settings == m_settings)
        return;
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (settings)
        connect(settings, &StoredSettings::compactMiddleTabsChanged, this, &TabsSettingsPageViewModel::rowsChanged);
    Q_EMIT settingsChanged();
    Q_EMIT rowsChanged();
}

CompactMiddleTabsSelection TabsSettingsPageViewModel::setTabEnabled(CompactMiddleTabsSelection selection, CompactMiddleTab tab,
                                                                    bool enabled)
{
    if (enabled) {
        if (selection.tabs.size() < maxEnabledTabs && !selection.tabs.contains(tab))
            selection.tabs.append(tab);
    } else {
        selection.tabs.removeAll(tab);
    }
    return selection;
}

void TabsSettingsPageViewModel::setTabEnabled(const QString &tab, bool enabled)
{
    const std::optional<CompactMiddleTab> value = fromRawValue<CompactMiddleTab>(tab);
    if (!m_settings || !value)
        return;
    const CompactMiddleTabsSelection before = m_settings->compactMiddleTabs();
    const CompactMiddleTabsSelection after = setTabEnabled(before, *value, enabled);
    if (after == before) {
        Q_EMIT rowsChanged(); // the switch the user moved goes back to the stored state
        return;
    }
    m_settings->setCompactMiddleTabs(after);
}

QVariantList TabsSettingsPageViewModel::rows() const
{
    const CompactMiddleTabsSelection selection = m_settings ? m_settings->compactMiddleTabs() : CompactMiddleTabsSelection{};
    const bool full = selection.tabs.size() >= maxEnabledTabs;
    QVariantList out;
    for (CompactMiddleTab tab : allCases<CompactMiddleTab>()) {
        const bool on = selection.tabs.contains(tab);
        out << QVariantMap{{QStringLiteral("tab"), rawValue(tab)},
                           {QStringLiteral("label"), displayName(tab)},
                           {QStringLiteral("enabled"), on},
                           {QStringLiteral("canEnable"), on || !full}};
    }
    return out;
}

} // namespace lirra
