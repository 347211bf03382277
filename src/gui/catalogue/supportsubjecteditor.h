#pragma once

#include "core/catalogue/subjects.h"
#include "gui/widgets/recordeditor.h"

#include <memory>

namespace Ui {
class SupportSubjectEditor;
}

namespace tavelo {

class Database;

// "Modifier les informations de matiere" for a support subject, over the row current when
// it opens.
class SupportSubjectEditor final : public RecordEditor
{
    Q_OBJECT

public:
    explicit SupportSubjectEditor(Database &db, QWidget *parent = nullptr);
    ~SupportSubjectEditor() override;
    Q_DISABLE_COPY_MOVE(SupportSubjectEditor)

    // Makes the subject of that name and level current and shows the screen modally over it; a
    // subject not found leaves the current row where it was, and that row is shown.
    void OpenSupportSubjectEditor(const QString &subject, const QString &level);

protected:
    QWidget *firstInput() override;
    Outcome saveRecord() override;
    QString noRecordText() const override { return subjecttexts::NoSubject; }
    void showEvent(QShowEvent *event) override;

private:
    SupportSubjectInput input() const;

    std::unique_ptr<Ui::SupportSubjectEditor> m_ui;
};

} // namespace tavelo
