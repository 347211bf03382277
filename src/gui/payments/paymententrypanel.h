#pragma once

#include "core/payments/paymententry.h"

#include <QPushButton>
#include <QWidget>
#include <memory>
#include <vector>

namespace Ui {
class PaymentEntryPanel;
}

namespace tavelo {

class Database;
class OwedLabel;
class SessionsLabel;

// The body of the panel `Paiement`: find the student, choose one of his courses, the sessions,
// the period and the sum paid, and store the payment. The student and the course line are
// found by look-ups, so the lists other panels show keep their filters and current rows; the
// amount and the remainder being prepared are held here, not in the settings row.
class PaymentEntryPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit PaymentEntryPanel(Database &db, QWidget *parent = nullptr);
    ~PaymentEntryPanel() override;
    Q_DISABLE_COPY_MOVE(PaymentEntryPanel)

    void OpenPaymentEntry();
    void ChoosePaymentSearchMode();
    void FindPayingStudent();
    void FillPaidSubjects();
    void ChoosePaymentCourseType();
    // `subjectStep`: run for a change or an exit of the subject list, which also resets the
    // period to today … today + 28 days once the save button has been ruled on.
    void refreshFigures(bool subjectStep = false);
    void UpdatePaymentSaveButton();
    void keepPeriod(bool startChanged);
    // "Enregistrer le paiement": the form read, then the payment stored.
    void submitPayment();

    qint64 studentKey() const { return m_studentKey; }
    // The course line the payment would be for; 0 for none.
    qint64 lineKey() const;
    // The amount and remainder on view.
    PaymentFigures figures() const { return m_figures; }

Q_SIGNALS:
    // A payment landed in `Paiement`.
    void paymentSaved(qint64 key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *m_printReceipt = nullptr;
    qint64 m_savedPayment = 0;
    // Every control as at opening.
    void resetControls();
    PaymentSearchMode searchMode() const;
    void resetCoursePart();
    void fillSubjects(CourseOrder order);
    void setStudentShown(bool shown);
    void showRemainder(bool shown);
    // A refusal in red; a payment stored in green.
    void showMessage(const QString &text, bool done = false);

    std::unique_ptr<Ui::PaymentEntryPanel> m_ui;
    SessionsLabel *m_sessions = nullptr;
    OwedLabel *m_owed = nullptr;
    Database &m_db;
    qint64 m_studentKey = 0;
    std::optional<Where> m_studentCondition;
    std::vector<PaymentCourse> m_courses;
    PaymentFigures m_figures;
    bool m_lineFound = false;
    bool m_filling = false;
};

} // namespace tavelo
