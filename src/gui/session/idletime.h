#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <functional>

namespace tavelo {

// Milliseconds since the last keyboard or mouse input. On X11 the X server answers for the whole
// desktop session (the screen saver extension); elsewhere only this program's own input counts.
class IdleTime final : public QObject
{
    Q_OBJECT

public:
    explicit IdleTime(QObject *parent = nullptr);
    ~IdleTime() override;
    Q_DISABLE_COPY_MOVE(IdleTime)

    qint64 milliseconds();
    bool watchesWholeSession() const { return m_x11; }
    // Tests set the idle time.
    void setSource(std::function<qint64()> source) { m_source = std::move(source); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_x11 = false;
    // Monotonic: a step of the wall clock neither locks nor delays the lock.
    QElapsedTimer m_sinceInput;
    std::function<qint64()> m_source;
};

} // namespace tavelo
