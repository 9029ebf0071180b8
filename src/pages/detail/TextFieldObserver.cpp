#include "TextFieldObserver.h"

#include <QTimer>

namespace lirra {

namespace {

class RealDebounceTimer : public DebounceTimer
{
public:
    RealDebounceTimer()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_onTimeout)
                m_onTimeout();
        });
    }
    void start(int ms, std::function<void()> onTimeout) override
    {
        m_onTimeout = std::move(onTimeout);
        m_timer.start(ms);
    }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
    std::function<void()> m_onTimeout;
};

} // namespace

std::unique_ptr<DebounceTimer> DebounceTimer::makeReal()
{
    return std::make_unique<RealDebounceTimer>();
}

TextFieldObserver::TextFieldObserver(QObject *parent) : TextFieldObserver(DebounceTimer::makeReal(), parent) {}

TextFieldObserver::TextFieldObserver(std::unique_ptr<DebounceTimer> timer, QObject *parent)
    : QObject(parent), m_timer(std::move(timer))
{
    // The starting text goes through the wait like any other.
    restart();
}

TextFieldObserver::~TextFieldObserver()
{
    m_timer->stop();
}

void TextFieldObserver::setSearchTerm(const QString &term)
{
    const bool changed = term != m_searchTerm;
    m_searchTerm = term;
    if (changed)
        Q_EMIT searchTermChanged();
    restart();
}

void TextFieldObserver::restart()
{
    m_timer->start(debounceMs, [this] { deliver(); });
}

void TextFieldObserver::deliver()
{
    const bool changed = m_searchTerm != m_debounced;
    m_debounced = m_searchTerm;
    if (changed)
        Q_EMIT debouncedSearchTextChanged();
    Q_EMIT delivered(m_debounced);
}

} // namespace lirra
