#pragma once

#include "core/catalogue/subjects.h"
#include "gui/widgets/recordeditor.h"

#include <memory>

namespace Ui {
class ImprovementSubjectEditor;
}

namespace tavelo {

class Database;

// "Modifier les informations de matiere" for an improvement subject, over the row current when
// it opens.
class ImprovementSubjectEditor final : public RecordEditor
{
    Q_OBJECT

public:
    explicit ImprovementSubjectEditor(Database &db, QWidget *parent = nullptr);
    ~ImprovementSubjectEditor() override;
    Q_DISABLE_COPY_MOVE(ImprovementSubjectEditor)

    // Makes the subject of that name current and shows the screen modally over it; a subject
    // not found leaves the current row where it was, and that row is shown.
    void OpenImprovementSubjectEditor(const QString &subject);

protected:
    QWidget *firstInput() override;
    Outcome saveRecord() override;
    QString noRecordText() const override { return subjecttexts::NoSubject; }

private:
    ImprovementSubjectInput input() const;

    std::unique_ptr<Ui::ImprovementSubjectEditor> m_ui;
};

} // namespace tavelo
