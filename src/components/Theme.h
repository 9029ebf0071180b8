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
};

} // namespace lirra
