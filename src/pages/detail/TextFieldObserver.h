#pragma once

// The search field's text and a debounced copy of it: the copy takes the typed text once it has
// stood unchanged for 0.3 s, so the search panel starts one search per pause in typing rather
// than one per key. The starting empty text passes through the debounce too. The copy is
// assigned again even when the value is the same ("a" typed, "b" typed and deleted): `delivered`
// tells every assignment, `debouncedSearchTextChanged` only a new value. A pending value dies
// with the observer.
//
// The wait runs on a DebounceTimer: a real single-shot timer, or a test's virtual clock.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QTimer;

namespace lirra {

// A restartable single-shot wait.
class DebounceTimer
{
public:
    virtual ~DebounceTimer() = default;
    // Starts the wait again from now; `onTimeout` runs once when it ends.
    virtual void start(int ms, std::function<void()> onTimeout) = 0;
    virtual void stop() = 0;

    // A QTimer on the thread that makes it.
    static std::unique_ptr<DebounceTimer> makeReal();
};

class TextFieldObserver : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString searchTerm READ searchTerm WRITE setSearchTerm NOTIFY searchTermChanged)
    Q_PROPERTY(QString debouncedSearchText READ debouncedSearchText NOTIFY debouncedSearchTextChanged)

public:
    static constexpr int debounceMs = 300;

    explicit TextFieldObserver(QObject *parent = nullptr);
    // Tests: the wait on their own clock.
    explicit TextFieldObserver(std::unique_ptr<DebounceTimer> timer, QObject *parent = nullptr);
    ~TextFieldObserver() override;

    QString searchTerm() const { return m_searchTerm; }
    void setSearchTerm(const QString &term);
    QString debouncedSearchText() const { return m_debounced; }

Q_SIGNALS:
    void searchTermChanged();
    void debouncedSearchTextChanged();
    // Every assignment of the debounced copy, also of an unchanged value.
    void delivered(const QString &text);

private:
    void restart();
    void deliver();

    std::unique_ptr<DebounceTimer> m_timer;
    QString m_searchTerm;
    QString m_debounced;
};

} // namespace lirra
