#pragma once

#include "gui/backup/workerjob.h"

#include <QDialog>
#include <QTimer>
#include <memory>

namespace Ui {
class SaveWindow;
}

namespace tavelo {

// The backup's progress window "Save": borderless in the bottom right corner, a bar that
// advances by 1 every 18 ms, or as fast as the real work when that is slower, then the success
// picture for 3 seconds. The archive is put in place only once the bar is full, so that closing
// the window before then writes nothing.
class SaveWindow final : public QDialog
{
    Q_OBJECT

public:
    enum class State { Idle, Running, Succeeded, Failed };

    explicit SaveWindow(QWidget *parent = nullptr);
    ~SaveWindow() override;
    Q_DISABLE_COPY_MOVE(SaveWindow)

    // Starts the progress and the work; the work's waitForPermission() returns once the bar is
    // full.
    void start(WorkerJob::Work work);
    // The progress timer's tick.
    void advanceProgress();
    // The closing timer's tick, 3 seconds after success.
    void closeSave();

    State state() const { return m_state; }
    int progressValue() const;
    QString progressText() const;

Q_SIGNALS:
    // The archive is in place.
    void succeeded();
    void failed(const QString &error);

protected:
    void showEvent(QShowEvent *event) override;

public:
    // Every close, early or not, stops the work and puts the window back as it was.
    void done(int result) override;

private:
    void workFinished(bool ok, const QString &error);
    void showOutcome();
    void reset();

    std::unique_ptr<Ui::SaveWindow> m_ui;
    WorkerJob m_job;
    QTimer m_progress;
    QTimer m_close;
    State m_state = State::Idle;
    int m_animation = 0;
    bool m_workDone = false;
    bool m_workOk = false;
    QString m_error;
};

} // namespace tavelo
