#pragma once

#include "core/catalogue/vocabulary.h"
#include "gui/widgets/listrefill.h"

#include <QObject>
#include <memory>

class QComboBox;
class QEvent;
class QWidget;

namespace tavelo {

class Database;
class ImprovementSubjectEditor;
class ImprovementSubjectWindow;
class SupportSubjectEditor;
class SupportSubjectWindow;

// The lists a course is chosen with, on the student registration, the student file and the
// teacher subjects: the support school level and subject, the improvement subject and level,
// and the groups. Entering a list refills it from its table; Enter in a subject list opens that
// subject's editor; "+" opens a new subject.
class CourseChoice final : public QObject
{
    Q_OBJECT

public:
    // A screen without groups leaves them null.
    struct Lists
    {
        QComboBox *supportLevel = nullptr;
        QComboBox *supportSubject = nullptr;
        QComboBox *improvementSubject = nullptr;
        QComboBox *improvementLevel = nullptr;
        QComboBox *supportGroup = nullptr;
        QComboBox *improvementGroup = nullptr;
    };

    // `notify` says whether a refill tells the screen, as a clerk's choice would.
    CourseChoice(Database &db, const Lists &lists, ListSignals notify, QWidget *parent);
    ~CourseChoice() override;
    Q_DISABLE_COPY_MOVE(CourseChoice)

    // Focus coming back from a list's own drop-down or from another window is no entry:
    // refilling then would drop the item just chosen.
    static bool isEntry(const QEvent *event);
    // Refills one of the lists from its table; false for any other list. A support subject list
    // waits for its school level; a group list is left alone while the booking has no group.
    bool fillOnEntry(QComboBox *list);
    QStringList improvementLevels() const;
    QStringList groups() const;
    // Opens the editor of the subject a subject list shows; nothing while it shows none.
    void openSubjectEditor(QComboBox *list);
    void openNewSubject(vocabulary::CourseType type);

private:
    Database &m_db;
    Lists m_lists;
    ListSignals m_notify;
    QWidget *m_parent;
    std::unique_ptr<SupportSubjectWindow> m_newSupportSubject;
    std::unique_ptr<ImprovementSubjectWindow> m_newImprovementSubject;
    std::unique_ptr<SupportSubjectEditor> m_supportEditor;
    std::unique_ptr<ImprovementSubjectEditor> m_improvementEditor;
};

} // namespace tavelo
