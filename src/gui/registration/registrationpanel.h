#pragma once

#include "core/registration/draftcourses.h"
#include "core/registration/registrationrules.h"
#include "core/session/deletion.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;

namespace Ui {
class RegistrationPanel;
class StudentCourseBlocks;
} // namespace Ui

namespace tavelo {

class CourseChoice;
class Database;
class DraftCourseModel;
class NameListDialog;

// "Inscription des étudiants": the student's inputs, the two course blocks, the draft course list
// and the picture, all held by this desk until "Enregistrer l'étudiant" writes them at once.
class RegistrationPanel final : public QWidget
{
    Q_OBJECT

public:
    using ConfirmDeletion = std::function<DeletionOutcome(const DeletionRequest &)>;

    RegistrationPanel(Database &db, NameListDialog &nameList, ConfirmDeletion confirm,
                      QWidget *parent = nullptr);
    ~RegistrationPanel() override;
    Q_DISABLE_COPY_MOVE(RegistrationPanel)

    void OpenRegistration();
    void ResetRegistration();
    void checkRegistration();
    void CheckSupportLineReady();
    void CheckImprovementLineReady();
    void AddSupportLine();
    void AddImprovementLine();
    void RemoveDraftLine();
    // The picture file chooser; the chosen picture waits here until the save.
    void LoadPictureIntoField();
    void submitRegistration();
    void CancelRegistration();
    // The desk's own file where the waiting lines and picture are kept across restarts; none
    // keeps nothing.
    void setDeskDraftPath(const QString &path) { m_deskDraftPath = path; }

    const DraftCourseList &draft() const { return m_draft; }
    QByteArray portrait() const { return m_portrait; }
    StudentInput studentInput() const;
    // Something typed or chosen for this student waits in the form.
    bool holdsInput() const;

Q_SIGNALS:
    // The student and its courses are in the file under this key.
    void saved(qint64 studentKey);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void changeCourseType(int index);
    void changeFamily();
    void changeLevel();
    void changeSupportBooking();
    void changeImprovementBooking();
    void checkDate(QWidget *edit);
    void showDraftGrid();
    void keepDeskDraft();
    void showPortrait();
    // The line of a block, with the student's school level and category.
    LineChoice lineChoice(vocabulary::CourseType type) const;
    void addLine(const LineChoice &choice, QWidget *addButton);
    void setUpInputs();
    void setUpMenus();
    void connectRules();
    void groupMenu(QComboBox *list, int nameListKind, DeletionKind deletion);

    std::unique_ptr<Ui::RegistrationPanel> m_ui;
    Ui::StudentCourseBlocks *m_course = nullptr;
    Database &m_db;
    NameListDialog &m_nameList;
    ConfirmDeletion m_confirm;
    DraftCourseList m_draft;
    QByteArray m_portrait;
    QString m_deskDraftPath;
    bool m_deskDraftRead = false;
    DraftCourseModel *m_draftModel = nullptr;
    CourseChoice *m_courseChoice = nullptr;
};

} // namespace tavelo
