#pragma once

#include "core/session/deletion.h"
#include "core/teachers/teacherrules.h"
#include "core/teachers/teachersubjects.h"
#include "gui/widgets/recordeditor.h"

#include <functional>
#include <memory>

namespace Ui {
class TeacherFileWindow;
}

namespace tavelo {

class Database;
class TableModel;
class TeacherSubjectEntry;

// "Détails", the teacher file: the current teacher's data, locked until "Modifier", and the
// teacher's subjects, which can be added and removed here.
class TeacherFileWindow final : public RecordEditor
{
    Q_OBJECT

public:
    using ConfirmDeletion = std::function<DeletionOutcome(const DeletionRequest &)>;

    TeacherFileWindow(Database &db, ConfirmDeletion confirm, QWidget *parent = nullptr);
    ~TeacherFileWindow() override;
    Q_DISABLE_COPY_MOVE(TeacherFileWindow)

    void LoadTeacherPicture();
    void ClearTeacherPicture();
    void addChosenSubject(const SubjectChoice &choice);
    void RemoveTeacherSubject();
    TeacherInput teacherInput() const;
    TeacherSubjectEntry *subjectEntry() const { return m_entry; }

Q_SIGNALS:
    // The subject grid's rows changed: the list panel shows or hides its grid by them.
    void subjectsChanged();

protected:
    QWidget *firstInput() override;
    Outcome saveRecord() override;
    QString noRecordText() const override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showExtras();
    void enableExtras();
    void showSubjectGrid();
    void storePicture(const QByteArray &picture);

    std::unique_ptr<Ui::TeacherFileWindow> m_ui;
    Database &m_db;
    ConfirmDeletion m_confirm;
    TeacherSubjectEntry *m_entry = nullptr;
    std::unique_ptr<TableModel> m_subjects;
    QByteArray m_portrait;
};

} // namespace tavelo
