/*
 * Runs one Work function on its own QThread and relays its progress and result to the job's thread
 * through queued calls. Each start() raises a generation number that the queued calls carry.
 * stopAndWait() raises it again, so calls queued by a stopped run see a newer number and emit
 * nothing. The work polls the atomic stop and permission flags through Control.
 */
#include "workerjob.h"

#include <algorithm>

namespace tavelo {

bool WorkerJob::Control::progress(double done)
{
    // int() truncates, so 0.456 gives 45; values below 0 or above 1 become 0 and 100.
    const int percent = std::clamp(int(done * 100), 0, 100);
    if (m_job.m_percent.exchange(percent) != percent) {
        QMetaObject::invokeMethod(
            &m_job,
            [job = &m_job, percent, generation = m_generation] {
                if (generation == job->m_generation)
                    Q_EMIT job->progressed(percent);
            },
            Qt::QueuedConnection);
    }
    return !m_job.m_stop;
}

bool WorkerJob::Control::waitForPermission()
{
    while (!m_job.m_allowed && !m_job.m_stop)
        QThread::msleep(10);
    return !m_job.m_stop;
}

WorkerJob::WorkerJob(QObject *parent)
    : QObject(parent)
{
}

WorkerJob::~WorkerJob()
{
    stopAndWait();
}

bool WorkerJob::start(Work work, bool finishWhenAllowed)
{
    if (m_thread)
        return false;
    m_stop = false;
    m_allowed = !finishWhenAllowed;
    m_percent = 0;
    const quint64 generation = ++m_generation;
    m_thread.reset(QThread::create([this, work = std::move(work), generation] {
        Control control(*this, generation);
        QString error;
        const bool ok = work(control, &error);
        QMetaObject::invokeMethod(
            this,
            [this, ok, error, generation] {
                if (generation != m_generation || !m_thread)
                    return;
                m_thread->wait();
                m_thread.reset();
                Q_EMIT finished(ok, error);
            },
            Qt::QueuedConnection);
    }));
    m_thread->start();
    return true;
}

void WorkerJob::stopAndWait()
{
    if (!m_thread)
        return;
    m_stop = true;
    m_thread->wait();
    m_thread.reset();
    ++m_generation;
}

} // namespace tavelo
