#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

namespace tavelo {

// One long piece of work (a backup, the checks of a restore) on a thread of its own, so that the
// windows stay alive meanwhile. The work opens its own connections and touches no table and no
// widget; what it reports arrives on the thread that started it.
class WorkerJob final : public QObject
{
    Q_OBJECT

public:
    // What the work sees of the job, on its own thread.
    class Control
    {
    public:
        Control(WorkerJob &job, quint64 generation)
            : m_job(job)
            , m_generation(generation)
        {
        }
        // The share done (0 to 1); false once the job is asked to stop.
        bool progress(double done);
        // Waits until the starter lets the work finish (finishWhenAllowed) or stops it; false
        // when stopped.
        bool waitForPermission();
        bool stopped() const { return m_job.m_stop; }

    private:
        WorkerJob &m_job;
        quint64 m_generation;
    };
    using Work = std::function<bool(Control &control, QString *error)>;

    explicit WorkerJob(QObject *parent = nullptr);
    ~WorkerJob() override;
    Q_DISABLE_COPY_MOVE(WorkerJob)

    // Starts `work`; false when a work is running already. With `finishWhenAllowed`, the work's
    // waitForPermission() holds until allowFinish().
    bool start(Work work, bool finishWhenAllowed = false);
    void allowFinish() { m_allowed = true; }
    // Asks the work to stop and waits for it: nothing is reported for it afterwards.
    void stopAndWait();
    bool isRunning() const { return m_thread != nullptr; }
    // The last share the work reported, in percent.
    int percent() const { return m_percent; }

Q_SIGNALS:
    void progressed(int percent);
    void finished(bool ok, const QString &error);

private:
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_allowed = false;
    std::atomic<int> m_percent = 0;
    // Tells a stopped work's late report from the current one's.
    std::atomic<quint64> m_generation = 0;
};

} // namespace tavelo
