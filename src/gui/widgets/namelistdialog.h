#pragma once

#include <QDialog>
#include <QString>
#include <map>
#include <memory>

class QComboBox;

namespace Ui {
class NameListDialog;
}

namespace tavelo {

class Database;

// "Ajouter un nouveau . . .": adds one name to a lookup table (expense categories, suppliers,
// groups, improvement levels), refuses a name already there, then refills the list of the screen
// that opened it.
class NameListDialog final : public QDialog
{
    Q_OBJECT

public:
    enum Kind {
        None = 0,
        ExpenseCategory = 1,
        Supplier = 2,
        ImprovementGroup = 3,
        SupportGroup = 4,
        ImprovementLevel = 5
    };

    explicit NameListDialog(Database &db, QWidget *parent = nullptr);
    ~NameListDialog() override;
    Q_DISABLE_COPY_MOVE(NameListDialog)

    // The list a kind refills once a name is added; screens plug theirs in when they are built.
    void setTargetList(Kind kind, QComboBox *list);

    // Sets the kind and shows the dialog, modal, centred.
    void OpenNameListDialog(Kind kind);
    // Sets the kind without showing, for callers that show it themselves.
    void setKind(Kind kind) { m_kind = kind; }
    Kind kind() const { return m_kind; }

    void CheckNameExists();
    bool nameExists() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Target
    {
        QStringView table;
        QStringView field;
    };
    static Target targetOf(Kind kind);
    int maxLength() const;
    void addName();
    void reset();

    std::unique_ptr<Ui::NameListDialog> m_ui;
    Database &m_db;
    Kind m_kind = None;
    std::map<Kind, QComboBox *> m_lists;
};

} // namespace tavelo
