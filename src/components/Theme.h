#pragma once

// The window's look: the dark appearance's colours, the accent colour chosen in the settings
// and the text sizes, all in logical pixels. One instance for the whole QML engine.

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The stored accent name ("purple", "pink", "red", "orange", "yellow", "green"); the
    // application binds it to the "accentColor" setting. An unknown name shows red.
    Q_PROPERTY(QString accentName READ accentName WRITE setAccentName NOTIFY accentChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY accentChanged)
    Q_PROPERTY(QStringList accentNames READ accentNames CONSTANT)

    Q_PROPERTY(QColor windowBackground MEMBER m_windowBackground CONSTANT)
    Q_PROPERTY(QColor sidebarBackground MEMBER m_sidebarBackground CONSTANT)
    Q_PROPERTY(QColor controlBackground MEMBER m_controlBackground CONSTANT)
    Q_PROPERTY(QColor primary MEMBER m_primary CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER m_secondary CONSTANT)
    Q_PROPERTY(QColor tertiary MEMBER m_tertiary CONSTANT)
    Q_PROPERTY(QColor quaternary MEMBER m_quaternary CONSTANT)
    Q_PROPERTY(QColor placeholder MEMBER m_placeholder CONSTANT)
    Q_PROPERTY(QColor separator MEMBER m_separator CONSTANT)
    Q_PROPERTY(QColor destructive MEMBER m_destructive CONSTANT)
    Q_PROPERTY(QColor fieldFill MEMBER m_fieldFill CONSTANT)
    Q_PROPERTY(QColor fieldBorder MEMBER m_fieldBorder CONSTANT)
    // Surfaces above the window: sheets and dialogs, menus, a highlighted menu-bar entry.
    Q_PROPERTY(QColor sheetBackground MEMBER m_sheetBackground CONSTANT)
    Q_PROPERTY(QColor menuBackground MEMBER m_menuBackground CONSTANT)
    Q_PROPERTY(QColor raisedHighlight MEMBER m_raisedHighlight CONSTANT)

    // Text styles.
    Q_PROPERTY(int largeTitleSize MEMBER m_largeTitle CONSTANT)
    Q_PROPERTY(int titleSize MEMBER m_title CONSTANT)
    Q_PROPERTY(int title2Size MEMBER m_title2 CONSTANT)
    Q_PROPERTY(int title3Size MEMBER m_title3 CONSTANT)
    Q_PROPERTY(int headlineSize MEMBER m_headline CONSTANT)
    Q_PROPERTY(int bodySize MEMBER m_body CONSTANT)
    Q_PROPERTY(int calloutSize MEMBER m_callout CONSTANT)
    Q_PROPERTY(int subheadlineSize MEMBER m_subheadline CONSTANT)
    Q_PROPERTY(int footnoteSize MEMBER m_footnote CONSTANT)
    Q_PROPERTY(int captionSize MEMBER m_caption CONSTANT)

    // The default spacing of stacks and the default padding around content.
    Q_PROPERTY(int spacing MEMBER m_spacing CONSTANT)
    Q_PROPERTY(int padding MEMBER m_padding CONSTANT)
    // The spacing scale around them, and the corner radii.
    Q_PROPERTY(int spacingXXS MEMBER m_spacingXXS CONSTANT)
    Q_PROPERTY(int spacingXS MEMBER m_spacingXS CONSTANT)
    Q_PROPERTY(int spacingS MEMBER m_spacingS CONSTANT)
    Q_PROPERTY(int spacingM MEMBER m_spacingM CONSTANT)
    Q_PROPERTY(int spacingL MEMBER m_spacingL CONSTANT)
    Q_PROPERTY(int spacingXL MEMBER m_spacingXL CONSTANT)
    Q_PROPERTY(int radiusXS MEMBER m_radiusXS CONSTANT)
    Q_PROPERTY(int radiusS MEMBER m_radiusS CONSTANT)
    Q_PROPERTY(int radiusM MEMBER m_radiusM CONSTANT)
    Q_PROPERTY(int radiusL MEMBER m_radiusL CONSTANT)
    Q_PROPERTY(int radiusXL MEMBER m_radiusXL CONSTANT)

public:
    explicit Theme(QObject *parent = nullptr);

    QString accentName() const { return m_accentName; }
    void setAccentName(const QString &name);
    QColor accent() const { return accentColorFor(m_accentName); }
    QStringList accentNames() const;

    // The system colour of an accent name; red for an unknown one.
    Q_INVOKABLE QColor accentColorFor(const QString &name) const;
    // The colour with its alpha multiplied by opacity (0..1).
    Q_INVOKABLE QColor withOpacity(const QColor &color, qreal opacity) const;

Q_SIGNALS:
    void accentChanged();

private:
    QString m_accentName = QStringLiteral("red");
    QColor m_windowBackground{0x1e, 0x1e, 0x1e};
    QColor m_sidebarBackground{0x26, 0x26, 0x28};
    QColor m_controlBackground{0x2c, 0x2c, 0x2e};
    QColor m_primary = QColor::fromRgbF(1, 1, 1, 0.85f);
    QColor m_secondary = QColor::fromRgbF(1, 1, 1, 0.55f);
    QColor m_tertiary = QColor::fromRgbF(1, 1, 1, 0.25f);
    QColor m_quaternary = QColor::fromRgbF(1, 1, 1, 0.10f);
    QColor m_placeholder = QColor::fromRgbF(1, 1, 1, 0.30f);
    QColor m_separator = QColor::fromRgbF(1, 1, 1, 0.10f);
    QColor m_destructive{0xff, 0x45, 0x3a};
    QColor m_fieldFill = QColor::fromRgbF(1, 1, 1, 0.08f);
    QColor m_fieldBorder = QColor::fromRgbF(1, 1, 1, 0.12f);
    QColor m_sheetBackground{0x1c, 0x1c, 0x1e};
    QColor m_menuBackground{0x2a, 0x2a, 0x2c};
    QColor m_raisedHighlight{0x3a, 0x3a, 0x3c};
    int m_largeTitle = 26;
    int m_title = 22;
    int m_title2 = 17;
    int m_title3 = 15;
    int m_headline = 13;
    int m_body = 13;
    int m_callout = 12;
    int m_subheadline = 11;
    int m_footnote = 10;
    int m_caption = 10;
    int m_spacing = 8;
    int m_padding = 16;
    int m_spacingXXS = 2;
    int m_spacingXS = 4;
    int m_spacingS = 6;
    int m_spacingM = 10;
    int m_spacingL = 12;
    int m_spacingXL = 20;
    int m_radiusXS = 4;
    int m_radiusS = 6;
    int m_radiusM = 8;
    int m_radiusL = 10;
    int m_radiusXL = 12;
};

} // namespace lirra
