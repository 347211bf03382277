#pragma once

#include "core/home/globalsearch.h"

#include <QObject>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tavelo {

class Database;

// The top bar's search: a mode list (students or teachers) and a box whose every keystroke
// narrows the shared table of that mode; Enter opens the file of the row it narrowed to.
class GlobalSearchBox final : public QObject
{
    Q_OBJECT

public:
    struct Controls
    {
        QLineEdit *edit = nullptr;
        QComboBox *modeList = nullptr;
        QLabel *studentIcon = nullptr;
        QLabel *teacherIcon = nullptr;
    };
    // `ready` says whether every table is open; the box does nothing until it is.
    GlobalSearchBox(Database &db, const Controls &controls, std::function<bool()> ready,
                    QObject *parent);

    SearchMode mode() const;
    // Back to the students, with an empty box.
    void reset();

    void setStudentFileOpener(std::function<void()> open) { m_openStudentFile = std::move(open); }
    void setTeacherFileOpener(std::function<void()> open) { m_openTeacherFile = std::move(open); }

Q_SIGNALS:
    // The shared tables were narrowed: the list panels show or hide their grids by it.
    void changed(tavelo::SearchMode mode, tavelo::GlobalSearchResult result);

private:
    void search();
    void openResult();
    void changeMode(int mode);

    Database &m_db;
    Controls m_controls;
    std::function<bool()> m_ready;
    std::function<void()> m_openStudentFile;
    std::function<void()> m_openTeacherFile;
};

} // namespace tavelo
