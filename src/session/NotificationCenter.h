#pragma once

// The application's broadcast of named events (such as "appLoginStateChanged"): anyone may
// listen; nothing is carried but the name. Posting is synchronous, on the main thread.

#include <QObject>
#include <QString>

namespace lirra {

class NotificationCenter : public QObject
{
    Q_OBJECT
public:
    static NotificationCenter &defaultCenter();

    void post(const QString &name) { Q_EMIT posted(name); }

Q_SIGNALS:
    void posted(const QString &name);

private:
    using QObject::QObject;
};

} // namespace lirra
