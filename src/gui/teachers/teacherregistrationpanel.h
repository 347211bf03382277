#pragma once

#include "core/session/deletion.h"
#include "core/teachers/teacherrules.h"
#include "core/teachers/teachersubjects.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TeacherRegistrationPanel;
}

namespace tavelo {

class Database;
class DraftSubjectModel;
class TeacherSubjectEntry;

// "Inscription des professeurs": the teacher's inputs, the subject entries, the draft subject list
// and the picture, held by this desk until "Enregistrer le professeur" writes them at once.
class TeacherRegistrationPanel final : public QWidget
{
    Q_OBJECT

public:
    using ConfirmDeletion = std::function<DeletionOutcome(const DeletionRequest &)>;

    TeacherRegistrationPanel(Database &db, ConfirmDeletion confirm, QWidget *parent = nullptr);
    ~TeacherRegistrationPanel() override;
    Q_DISABLE_COPY_MOVE(TeacherRegistrationPanel)

    void OpenTeacherRegistration();
    // Empties the panel; the recruitment date becomes today when `today`, else empty.
    void resetPanel(bool today);
    void addSubjectToDraft(const SubjectChoice &choice);
    void RemoveDraftSubject();
    void UpdateTeacherSaveButton();
    void LoadPictureIntoField();
    void submitTeacher();
    void CancelTeacherRegistration();

    const DraftSubjectList &draft() const { return m_draft; }
    TeacherInput teacherInput() const;
    // Something typed or chosen for this teacher waits in the form.
    bool holdsInput() const;
    TeacherSubjectEntry *subjectEntry() const { return m_entry; }

Q_SIGNALS:
    // The teacher and its subjects are in the file under this key.
    void saved(qint64 teacherKey);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpInputs();
    void checkDate();
    void showDraftGrid();
    void setHint(bool duplicate);

    std::unique_ptr<Ui::TeacherRegistrationPanel> m_ui;
    Database &m_db;
    ConfirmDeletion m_confirm;
    DraftSubjectList m_draft;
    QByteArray m_portrait;
    DraftSubjectModel *m_draftModel = nullptr;
    TeacherSubjectEntry *m_entry = nullptr;
};

} // namespace tavelo
