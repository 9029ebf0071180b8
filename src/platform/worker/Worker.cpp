#include "Worker.h"

#include <QCoreApplication>
#include <QList>
#include <QThread>

namespace lirra {

namespace {

QMutex g_liveLock;
QList<WorkerThread *> g_live;

void stopAll()
{
    QList<WorkerThread *> live;
    {
        QMutexLocker locker(&g_liveLock);
        live = g_live;
    }
    for (WorkerThread *t : live)
        t->stop();
}

} // namespace

namespace worker_detail {
void releaseHome(QObject *home)
{
    QThread *thread = home->thread();
    if (!thread || thread == QThread::currentThread() || thread->isFinished())
        delete home;
    else
        home->deleteLater();
}
} // namespace worker_detail

WorkerThread::WorkerThread(QString name) : m_name(std::move(name))
{
    QMutexLocker locker(&g_liveLock);
    static bool routineAdded = false;
    if (!std::exchange(routineAdded, true))
        qAddPostRoutine(stopAll);
    g_live.append(this);
}

WorkerThread::~WorkerThread()
{
    {
        QMutexLocker locker(&g_liveLock);
        g_live.removeOne(this);
    }
    stop();
}

QObject *WorkerThread::context()
{
    QMutexLocker locker(&m_lock);
    if (!m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(m_name);
        m_context = new QObject;
        m_context->moveToThread(m_thread);
        m_thread->start();
    }
    return m_context;
}

void WorkerThread::stop()
{
    QMutexLocker locker(&m_lock);
    if (!m_thread)
        return;
    m_thread->quit();
    m_thread->wait();
    delete m_context; // its thread has ended: nothing else touches it
    delete m_thread;
    m_thread = nullptr;
    m_context = nullptr;
}

} // namespace lirra
