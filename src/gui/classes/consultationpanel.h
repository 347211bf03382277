#pragma once

#include "core/catalogue/vocabulary.h"

#include <QWidget>
#include <memory>
#include <optional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;

namespace tavelo {

class AttendanceSheetDialog;
class ClassView;
class Database;
class TableModel;

// `ConsultationAvencé`: who sits in a class and group (the presence view) and which classes a
// course type, level and subject has (the class view), with their lists and attendance sheets.
// It writes nothing: the presence view filters the enrolments, the class view shows classes
// computed for it alone.
class ConsultationPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit ConsultationPanel(Database &db, QWidget *parent = nullptr);
    ~ConsultationPanel() override;
    Q_DISABLE_COPY_MOVE(ConsultationPanel)

    void OpenConsultation();
    void SelectConsultationView(bool classes);

    // Presence view.
    void ChoosePresenceType();
    void ChoosePresenceLevel();
    void FillGroupList();
    void ApplyPresenceFilter();
    void CancelPresenceFilter();
    void SelectPresenceRow(int row);

    // Class view.
    void ChooseClassType();
    void ChooseClassLevel();
    void ChooseClassSubject();
    void CancelClassFilter();
    void FilterClassesByStatus(std::optional<int> statusCode);
    void FilterClassesByDay(const QString &day);

    void PrintConsultationList();
    void PrintClassList();
    void OpenAttendanceSheetDialog();

    ClassView &classView() { return *m_classView; }
    QMenu *studentMenu() const { return m_studentMenu; }
    QMenu *classMenu() const { return m_classMenu; }
    AttendanceSheetDialog &attendanceDialog();
    // The class of the student chosen in the presence view, or of the class chosen in the class
    // view; empty for none.
    QString chosenClass(bool classes) const;

Q_SIGNALS:
    // "Faire l'appel . . ." on a class: its session of that date.
    void rollCallRequested(const QString &classCode, const QDate &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Lists
    {
        QComboBox *type = nullptr;
        QGroupBox *levelBox = nullptr;
        QComboBox *level = nullptr;
        QComboBox *subject = nullptr;
        QComboBox *group = nullptr; // presence view only
        QGroupBox *result = nullptr;
        QTableView *grid = nullptr;
    };

    QWidget *buildView(Lists &lists, bool classes);
    std::optional<vocabulary::CourseType> typeOf(const Lists &lists) const;
    void fillLevels(Lists &lists);
    void fillSubjects(Lists &lists);
    void resetViews();
    void hidePresenceResult();
    void hideClassResult();
    void rebuildClasses(const QString &level, const QString &subject);
    void ShowClassResult();
    bool presenceShown() const;

    Database &m_db;
    std::unique_ptr<ClassView> m_classView;
    TableModel *m_presenceModel = nullptr;
    TableModel *m_classModel = nullptr;
    QButtonGroup *m_options = nullptr;
    QRadioButton *m_presenceOption = nullptr;
    QRadioButton *m_classOption = nullptr;
    QLabel *m_count = nullptr;
    QStackedWidget *m_views = nullptr;
    Lists m_presence;
    Lists m_classes;
    QMenu *m_studentMenu = nullptr;
    QMenu *m_classMenu = nullptr;
    AttendanceSheetDialog *m_attendance = nullptr;
};

} // namespace tavelo
